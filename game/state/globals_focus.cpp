// Globals: the system's back and quit requests, and quitting.
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/ui/ui.h"

void Globals::_notification(int what) {
    if (what == eng::NOTIFICATION_WM_QUIT_REQUEST || what == eng::NOTIFICATION_WM_GO_BACK_REQUEST) {
        // Neither request ends the game by itself; the player confirms first.
        if (load_finished()) {
            eng::log_info("go back request");
            UI* ui = UI::get();
            // An open screen answers the back request itself.
            if (ui && !ui->UI_is_busy()) ui->open_quit_confirmation_menu();
        }
    }
    Loadable::_notification(what);
}

eng::Task Globals::quit_game() {
    eng::log_info("saving...");
    // Writing every record (save_game) belongs here, before the tree quits; it waits for the
    // loaders first, so quitting stays a coroutine.
    eng::log_info("quitting");
    if (eng::SceneTree* t = tree()) t->quit(0);
    co_return;
}
