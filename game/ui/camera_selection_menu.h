#pragma once
// The choice between the two photo sizes before the camera opens: the full-screen photo or
// the framed one for albums and the photo game. Made once and shown again at every use.

#include "game/ui/pill_button.h"
#include "game/ui/pop_up_menu.h"
#include "game/ui/ui_callback.h"

class CameraSelectionMenu : public PopUpMenu {
public:
    CameraSelectionMenu();

    eng::Label* title = nullptr;
    PillButton* large_button = nullptr;
    PillButton* small_button = nullptr;
    PillButton* cancel_button = nullptr;
    // What the photo buttons open (the camera, in its two sizes).
    UiCallback open_big_camera;
    UiCallback open_small_camera;

    void _on_LargePhotoButton_pressed();
    void _on_SmallPhotoButton_pressed();
    void _on_Cancel_pressed();

protected:
    void _ready() override;
};
