/*
 * Turns the yes/no question into a notice whose No button signs the player out. The constructor
 * swaps that button's handler, and the two update methods replace the base class's texts. sign_out
 * clears the stored flag, signs out of the service, requests a save and closes the menu.
 */
#include "game/ui/cloud_save_error_menu.h"

#include "engine/i18n/translation.h"
#include "engine/platform/games_service.h"
#include "game/state/globals.h"

using namespace eng;

CloudSaveErrorMenu::CloudSaveErrorMenu() : ConfirmationMenu("CloudSaveErrorMenu") {
    icon->set_emoji("\xE2\x98\x81\xEF\xB8\x8F");  // a cloud
    // The base handler has to go, otherwise one press would also run no_callback and mark the
    // question answered.
    no_button->pressed.disconnect(static_cast<ConfirmationMenu*>(this), &ConfirmationMenu::_on_No_pressed);
    no_button->pressed.connect(this, &CloudSaveErrorMenu::sign_out);
}

void CloudSaveErrorMenu::update_locale() {
    yes_button->set_text(tr("UI_OK"));
    no_button->set_text(tr("GOOGLE_PLAY_SIGN_OUT"));
}

void CloudSaveErrorMenu::update_content() {
    Globals* g = Globals::get();
    // Missing globals or settings count as signed out, which gives the short text and hides the
    // sign-out button.
    bool signed_in = g && g->settings() && g->settings()->signed_in;
    label->set_text(tr("ERROR_GPS_CLOUDSAVE_UNAVAILABLE"));
    std::string sub = tr("ERROR_GPS_CLOUDSAVE_UNAVAILABLE_DESCR");
    if (signed_in)
        sub += "\n" + tr("ERROR_GPS_CLOUDSAVE_UNAVAILABLE_DESCR2") + "\n\n" + tr("ERROR_GPS_CLOUDSAVE_UNAVAILABLE_DESCR3") +
               "\n\n" + tr("ERROR_GPS_CLOUDSAVE_UNAVAILABLE_DESCR4");
    sub_label->set_text(sub);
    sub_label->show();
    no_button->set_visible(signed_in);
}

Task CloudSaveErrorMenu::sign_out() {
    // The state is claimed before the wait below, so a second press while the settings load
    // returns here.
    if (menu_state >= GOING) co_return;
    menu_state = GOING;
    Globals* g = Globals::get();
    if (g && !g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
    if (g && g->settings()) {
        g->settings()->signed_in = false;
        if (g->games_service()) g->games_service()->sign_out();
        g->request_save_settings();
    }
    request_disable();
}

void CloudSaveErrorMenu::_notification(int what) {
    // Back signs out too, also while the button is hidden.
    if (what == NOTIFICATION_WM_GO_BACK_REQUEST && is_inside_tree() && menu_state < GOING) {
        sign_out();
        return;
    }
    ConfirmationMenu::_notification(what);
}
