/*
 * Builds a popup with a title, two photo buttons side by side and a cancel button under them. The
 * constructor makes the controls and connects the presses; _ready fills in the translated texts
 * and then starts the sizing and the bounce. A photo button runs the callback its opener stored
 * and then asks the menu to close, while cancel only closes it.
 */
#include "game/ui/camera_selection_menu.h"

#include "engine/i18n/translation.h"
#include "engine/ui/containers.h"
#include "game/ui/theme.h"

using namespace eng;

CameraSelectionMenu::CameraSelectionMenu() : PopUpMenu("CameraSelectionMenu") {
    title = menu_content->add<Label>("Title", "", theme::title_text(34));
    title->set_align(HAlign::CENTER);
    title->set_autowrap(true);
    auto* row = menu_content->add<HBoxContainer>("Photos");
    row->set_alignment(BoxAlign::CENTER);
    row->set_separation(20);
    large_button = row->add<PillButton>("LargePhotoButton", theme::yes_face());
    large_button->set_icon("\xF0\x9F\x96\xBC\xEF\xB8\x8F");  // a framed picture
    small_button = row->add<PillButton>("SmallPhotoButton", theme::ok_face());
    small_button->set_icon("\xF0\x9F\x93\xB7");  // a camera
    cancel_button = menu_content->add<PillButton>("Cancel", theme::no_face());
    cancel_button->set_h_size_flags(SIZE_SHRINK_CENTER);
    large_button->pressed.connect(this, &CameraSelectionMenu::_on_LargePhotoButton_pressed);
    small_button->pressed.connect(this, &CameraSelectionMenu::_on_SmallPhotoButton_pressed);
    cancel_button->pressed.connect(this, &CameraSelectionMenu::_on_Cancel_pressed);
}

void CameraSelectionMenu::_ready() {
    PopUpMenu::_ready();
    title->set_text(tr("CAMERA_CHOOSE_PHOTO_SIZE"));
    large_button->set_text(tr("CAMERA_LARGE_PHOTO"));
    small_button->set_text(tr("CAMERA_SMALL_PHOTO"));
    cancel_button->set_text(tr("UI_CANCEL"));
    // Comes last so that the size is worked out with the translated texts in place.
    update_popup_menu_size_and_bounce_in();
}

// The camera goes on the stack first, so it is already above this popup as it leaves.
void CameraSelectionMenu::_on_LargePhotoButton_pressed() {
    open_big_camera.call();
    request_disable();
}

// Keeps the same order as the large photo: the camera opens before this popup starts to leave.
void CameraSelectionMenu::_on_SmallPhotoButton_pressed() {
    open_small_camera.call();
    request_disable();
}

void CameraSelectionMenu::_on_Cancel_pressed() { request_disable(); }
