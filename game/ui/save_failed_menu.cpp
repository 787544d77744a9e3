/*
 * Relabels a yes/no confirmation as retry or quit anyway, and sends both cancel and the back
 * request to the Yes handler.
 */
#include "game/ui/save_failed_menu.h"

#include "engine/i18n/translation.h"

using namespace eng;

SaveFailedMenu::SaveFailedMenu() : ConfirmationMenu("SaveFailed") {}

void SaveFailedMenu::update_locale() {
    ConfirmationMenu::update_locale();
    yes_button->set_text(tr("UI_RETRY"));
    no_button->set_text(tr("UI_QUIT_ANYWAY"));
}

void SaveFailedMenu::_on_cancel_pressed() {
    if (menu_state < GOING) _on_Yes_pressed();
}

void SaveFailedMenu::_notification(int what) {
    // Back is Retry here, never a quit that loses the game.
    if (what == NOTIFICATION_WM_GO_BACK_REQUEST) {
        if (is_inside_tree() && menu_state < GOING) _on_Yes_pressed();
        // Goes straight to PopUpMenu, so ConfirmationMenu's own handling of the back request does
        // not run.
        PopUpMenu::_notification(what);
        return;
    }
    ConfirmationMenu::_notification(what);
}
