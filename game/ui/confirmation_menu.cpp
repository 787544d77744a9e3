/*
 * Asks a question and runs at most one of two callbacks by the answer. The opener calls init
 * first, which only stores what it is given; _ready then sets the button texts, lets
 * update_content apply the stored icon and texts, and starts the bounce. Yes and No share the
 * answered_ flag, so the first answer counts. The cancel key and the back request both go through
 * the No path, and Ok closes the popup without a callback.
 */
#include "game/ui/confirmation_menu.h"

#include "engine/i18n/translation.h"
#include "engine/ui/containers.h"
#include "game/ui/item_texture.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
constexpr const char* DEFAULT_ICON = "\xF0\x9F\xA5\x95";  // a carrot
}

ConfirmationMenu::ConfirmationMenu(std::string name) : PopUpMenu(std::move(name)) {
    icon = menu_content->add<TextureRect>("Icon");
    icon->set_emoji(DEFAULT_ICON);
    // No icon has been given yet at this point; update_content sets the height again once a
    // texture or an emoji is known.
    icon->set_custom_minimum_size({0, float(get_icon_min_y_size(nullptr))});
    label = menu_content->add<Label>("Label", "", theme::body_text(30));
    label->set_autowrap(true);
    label->set_align(HAlign::CENTER);
    sub_label = menu_content->add<Label>("SubLabel", "", theme::body_text(22));
    sub_label->set_autowrap(true);
    sub_label->set_align(HAlign::CENTER);
    auto* row = menu_content->add<HBoxContainer>("Buttons");
    row->set_alignment(BoxAlign::CENTER);
    row->set_separation(24);
    buttons = row;
    yes_button = row->add<PillButton>("Yes", theme::yes_face());
    no_button = row->add<PillButton>("No", theme::no_face());
    ok_button = row->add<PillButton>("Ok", theme::ok_face());
    save_button = row->add<PillButton>("Save", theme::yes_face());
    cancel_button = row->add<PillButton>("Cancel", theme::no_face());
    ok_button->hide();
    save_button->hide();
    cancel_button->hide();
    yes_button->pressed.connect(this, &ConfirmationMenu::_on_Yes_pressed);
    no_button->pressed.connect(this, &ConfirmationMenu::_on_No_pressed);
    ok_button->pressed.connect(this, &ConfirmationMenu::_on_Ok_pressed);
}

void ConfirmationMenu::init(PopupIcon icon_in, std::optional<std::string> text, std::optional<std::string> subtext,
                            UiCallback yes_cb, UiCallback no_cb) {
    init_icon_ = std::move(icon_in);
    init_text_ = std::move(text);
    init_subtext_ = std::move(subtext);
    yes_callback = std::move(yes_cb);
    no_callback = std::move(no_cb);
}

void ConfirmationMenu::set_uses_balsamiq(bool on) {
    label->set_style(on ? theme::title_text(36) : theme::body_text(30));
}

void ConfirmationMenu::update_locale() {
    save_button->set_text(tr("UI_SAVE"));
    yes_button->set_text(tr("UI_YES"));
    no_button->set_text(tr("UI_NO"));
    cancel_button->set_text(tr("UI_CANCEL"));
    ok_button->set_text(tr("UI_OK"));
}

void ConfirmationMenu::update_content() {
    // An item wins over a texture, and a texture over an emoji; an empty icon leaves the current
    // one in place.
    if (init_icon_.item) {
        // A record's drawn picture takes the icon's place.
        if (!item_icon) {
            // The picture is added at the end of the column, so its parent is then moved to the
            // icon's place above the label. Later calls reuse it.
            item_icon = ItemTexture::add_centred(menu_content, PopupIcon::ITEM_SIZE);
            menu_content->move_child(item_icon->parent(), icon->index());
        }
        item_icon->set_item(init_icon_.item);
        item_icon->update_icon_size();
        icon->hide();
    } else if (!init_icon_.empty()) {
        if (init_icon_.texture)
            icon->set_texture(init_icon_.texture);
        else
            icon->set_emoji(init_icon_.emoji);
        icon->set_custom_minimum_size({0, float(get_icon_min_y_size(&init_icon_))});
    }
    // An unset text leaves the label as it is, while an empty one clears it.
    if (init_text_) label->set_text(*init_text_);
    if (init_subtext_) sub_label->set_text(*init_subtext_);
    // The line shows only for a subtext that was given and isn't empty; with none given it is
    // hidden even if the label already held text.
    sub_label->set_visible(init_subtext_.has_value() && !sub_label->text().empty());
}

void ConfirmationMenu::_ready() {
    PopUpMenu::_ready();
    update_locale();
    update_content();
    update_popup_menu_size_and_bounce_in();
}

void ConfirmationMenu::_on_Yes_pressed() {
    // One answer: a second press while it bounces out would do the work twice.
    if (answered_) return;
    // Set before the callback, so a callback that leads back here finds the question already
    // answered.
    answered_ = true;
    yes_callback.call();
    request_disable();
}

void ConfirmationMenu::_on_No_pressed() {
    if (answered_) return;
    answered_ = true;
    no_callback.call();
    request_disable();
}

void ConfirmationMenu::_on_Ok_pressed() { request_disable(); }

void ConfirmationMenu::_on_cancel_pressed() {
    // The state is claimed before the sound, so a repeated key press neither plays it again nor
    // answers again.
    if (menu_state >= GOING) return;
    menu_state = GOING;
    press_sound->play_effect();
    _on_No_pressed();
}

void ConfirmationMenu::_notification(int what) {
    // Back means No, whether or not this popup is in front.
    if (what == NOTIFICATION_WM_GO_BACK_REQUEST && is_inside_tree() && menu_state < GOING) _on_No_pressed();
    PopUpMenu::_notification(what);
}
