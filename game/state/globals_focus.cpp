// Globals: focus changes, the system's back and quit requests, and quitting.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/games_service.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/ui/ui.h"

namespace {
constexpr double AWAY_SECONDS = 90.0;

// What the system said, each reason once ("No space left on device"): the files and paths are
// in the log, the player needs the why.
std::string failure_reasons(const std::vector<std::string>& failures) {
    std::vector<std::string> reasons;
    for (const auto& f : failures) {
        auto colon = f.rfind(": ");
        std::string why = colon == std::string::npos ? f : f.substr(colon + 2);
        if (std::find(reasons.begin(), reasons.end(), why) == reasons.end()) reasons.push_back(why);
    }
    std::string out;
    for (const auto& r : reasons) out += (out.empty() ? "" : "\n") + r;
    return out;
}

std::string stamp(double t) {
    if (std::isinf(t)) return "inf";
    return std::to_string(static_cast<long long>(t));
}
}  // namespace

void Globals::_notification(int what) {
    switch (what) {
        case eng::NOTIFICATION_WM_QUIT_REQUEST:
            // A desktop window must still close during start-up: on the first-start pages
            // nothing is saved yet, so it closes at once; while the loaders run, the game
            // saves and closes as soon as they are done.
            if (!load_finished()) {
                quit_during_start_up();
                break;
            }
            on_window_close();
            break;
        case eng::NOTIFICATION_WM_GO_BACK_REQUEST:
            // The request does not end the game by itself; the player confirms first.
            if (load_finished()) {
                eng::log_info("go back request");
                UI* ui = UI::get();
                // An open screen answers the back request itself.
                if (ui && !ui->UI_is_busy() && !quitting_) ui->open_quit_confirmation_menu();
            }
            break;
        case eng::NOTIFICATION_WM_TERMINATE_REQUEST:
            on_terminate_request();
            break;
        case eng::NOTIFICATION_WM_FOCUS_OUT:
            on_focus_out();
            break;
        case eng::NOTIFICATION_WM_FOCUS_IN:
            on_focus_in();
            break;
        default:
            break;
    }
    Loadable::_notification(what);
}

void Globals::on_window_close() {
    eng::log_info("window close request");
    if (quitting_) {
        eng::log_info("the game is saving to quit already");
        return;
    }
    // Over any screen: the quit confirmation, or its Yes when it is open.
    if (UI* ui = UI::get())
        ui->on_window_close();
    else
        quit_game();
}

void Globals::on_terminate_request() {
    eng::log_info("the system ends the game: saving everything, asking nothing");
    terminating_ = true;
    if (!load_finished() && LoadingScreen::get()) {
        quit_during_start_up();
        return;
    }
    if (!quitting_) quit_game(false);
}

bool Globals::is_focus_out() const {
    if (std::isinf(focus_out_timestamp)) return false;
    // Before the first return, a loss means out of focus now.
    if (std::isinf(focus_in_timestamp)) return true;
    return focus_out_timestamp > focus_in_timestamp;
}

bool Globals::player_was_away() const {
    if (is_focus_out()) return true;
    if (std::isinf(focus_out_timestamp) || std::isinf(focus_in_timestamp)) return false;
    return focus_in_timestamp - focus_out_timestamp > AWAY_SECONDS;
}

void Globals::on_focus_out() {
    focus_out_timestamp = clock().unix_time();
    eng::log_info("window focus out " + stamp(focus_out_timestamp));
    // The system's list of saved games takes the screen (a list drawn in the window does not).
    if (load_stage() == CLOUD_REQUEST_SHOW_SNAPSHOTS && (!games_service() || games_service()->saved_games_take_focus()))
        set_load_stage(CLOUD_SHOWING_SNAPSHOTS);
}

void Globals::on_focus_in() {
    focus_in_timestamp = clock().unix_time();
    eng::log_info("window focus in " + stamp(focus_in_timestamp));
    eng::log_info("focus out timestamp: " + stamp(focus_out_timestamp) +
                  " focus in timestamp: " + stamp(focus_in_timestamp));
    if (!std::isinf(focus_out_timestamp) && focus_in_timestamp < focus_out_timestamp) {
        eng::log_info("Player traveled back in time, focus out timestamp is farther ahead in time, resetting...");
        focus_out_timestamp = focus_in_timestamp;
    }
    game_focus_in.emit();
    cloud_focus_in();
}

eng::Task Globals::quit_during_start_up() {
    LoadingScreen* ls = LoadingScreen::get();
    if (quit_requested_during_start_up_ || !ls) co_return;
    quit_requested_during_start_up_ = true;
    if (!ls->current_page().empty() || cloud_restore_running()) {
        eng::log_info("window closed on the first-start pages: quitting");
        if (eng::SceneTree* t = tree()) t->quit(0);
        co_return;
    }
    eng::log_info("window closed while loading: saving once loading is done");
    if (!ls->finished()) co_await ls->load_finished_signal;
    co_await quit_game();
}

eng::Task Globals::quit_game(bool asked) {
    if (quitting_) co_return;
    quitting_ = true;
    eng::log_info("saving...");
    co_await save_game();
    if (!save_game_failures.empty()) {
        std::string all;
        for (const auto& f : save_game_failures) all += (all.empty() ? "" : "; ") + f;
        eng::log_error("The game could not be saved: " + all);
        UI* ui = UI::get();
        if (asked && !terminating_ && ui) {
            // Everything played since the last good save would be lost: the player decides.
            quitting_ = false;
            ui->open_save_failed_menu(failure_reasons(save_game_failures));
            co_return;
        }
        eng::log_info("quitting without a complete save");
        if (eng::SceneTree* t = tree()) t->quit(1);
        co_return;
    }
    eng::log_info("quitting");
    if (eng::SceneTree* t = tree()) t->quit(0);
}

void Globals::quit_without_saving() {
    eng::log_warning("quitting: the player chose to go without a complete save");
    if (eng::SceneTree* t = tree()) t->quit(1);
}
