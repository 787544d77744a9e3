// Globals' cloud save: the document (export, checks, the staged import), the periodic
// snapshots and the start-up restore from the games service's saved games. Nothing a
// document or a snapshot holds goes to the log.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_timers.h"
#include "engine/i18n/translation.h"
#include "engine/platform/games_service.h"
#include "engine/platform/os.h"
#include "game/catalog/bun_resource.h"
#include "game/island/island.h"
#include "game/state/cloud_save_document.h"
#include "game/state/globals.h"
#include "game/state/save_folder_swap.h"
#include "game/state/time.h"
#include "game/ui/ui.h"

namespace {
// Limits how often a sign-in is asked for again when the service reports success while
// is_signed_in() still says no. sign_in_retries does the counting and goes back to 0 once a
// sign-in holds.
constexpr int MAX_SIGN_IN_RETRIES = 3;
// Seconds cloud_focus_in() gives a picked snapshot to arrive once the window has the focus again,
// before it takes the list as left without a pick.
constexpr double FOCUS_BACK_WAIT = 3.0;
constexpr const char* CLOUD_PICTURE = "\xE2\x98\x81\xEF\xB8\x8F";  // ☁️
}  // namespace

// --- the document ----------------------------------------------------------------------------

eng::Value Globals::create_save_dict() const { return CloudSaveDocument(*this).create_save_dict(); }

// A check without side effects on Globals: save_to_cloud() runs it on the document it has just
// made, and the restore runs it before anything on disk is touched.
bool Globals::validate_save_dict(const eng::Value& save_dict, std::string* why) const {
    return CloudSaveDocument(*this).validate(save_dict, why);
}

// Replaces the local save in two steps: stage() first prepares the complete set of new files, and
// only when that worked does the swap touch the folder. On a false return save_timestamp, the buns
// and the settings in memory are as before, so the caller can go on with the old state.
bool Globals::import_save_dict(const eng::Value& save_dict, std::string* why) {
    // Only before the first load stage reads the save folder.
    if (is_load_stage_finished(TUTORIAL_MODE)) {
        if (why) *why = "the save folder is in use";
        return false;
    }
    auto staged = CloudSaveDocument(*this).stage(save_dict, why);
    if (!staged) return false;
    const std::int64_t now = clock().unix_seconds();
    // The timestamp goes in with the same swap as the records, so a restored folder has one from
    // the start.
    staged->files.emplace_back("save_timestamp", std::to_string(now));
    SaveFolderSwap swap(services_.user_dir);
    // The swap asks which existing paths stay; the answer is the reverse of replaced_by_import(),
    // so a path the import does not claim survives.
    auto keep = [](const std::string& path) { return !CloudSaveDocument::replaced_by_import(path); };
    if (!swap.replace(staged->files, staged->folders, keep, why)) return false;
    // A local save exists now; the buns and the settings take their new state at once.
    save_timestamp = now;
    // Live objects change only after the swap succeeded. Loading the buns earlier would leave them
    // in a state the disk does not have if replace() failed.
    for (const auto& [bun, state] : staged->buns) bun->load(state);
    // load_settings_file() leaves the current settings alone when the file is missing or does not
    // load. They are dropped first, so that load_settings_record() then finds none and takes the
    // defaults instead of keeping settings from before the import.
    set_settings(nullptr);
    load_settings_file();
    return true;
}

// --- snapshots ---------------------------------------------------------------------------------

void Globals::connect_games_service() {
    cloud_save_timer->timeout.connect(this, &Globals::_on_CloudSaveTimer_timeout);
    eng::GamesService* gs = games_service();
    if (!gs) return;
    gs->sign_in_success.connect(this, &Globals::_on_games_service_sign_in_success);
    gs->sign_in_failed.connect(this, &Globals::_on_games_service_sign_in_failed);
    gs->game_saved_success.connect(this, &Globals::_on_games_service_game_saved_success);
    gs->game_saved_fail.connect(this, &Globals::_on_games_service_game_saved_fail);
    gs->game_load_success.connect(this, &Globals::_on_games_service_game_load_success);
    gs->game_load_fail.connect(this, &Globals::_on_games_service_game_load_fail);
    gs->saved_games_closed.connect(this, &Globals::_on_games_service_saved_games_closed);
}

// Sends one snapshot of the present state under the given name, or under one made from the local
// time. Before the DONE stage and in the tutorial it does nothing. The result comes later, through
// the game_saved_success and game_saved_fail signals.
void Globals::save_to_cloud(std::optional<std::string> snapshot_name) {
    if (!is_load_stage_finished(DONE) || tutorial_mode()) return;
    eng::GamesService* gs = games_service();
    if (!gs) {
        eng::log_error("Cloud save: no games service");
        return;
    }
    eng::Value document = create_save_dict();
    std::string why;
    // The game's own document passes the same check as a downloaded one, so a snapshot the restore
    // would refuse is not uploaded.
    if (!validate_save_dict(document, &why)) {
        eng::log_warning("Cloud save: the document did not pass validation (" + why + "); nothing is saved");
        return;
    }
    eng::LocalDateTime t = clock().local();
    char buffer[160];
    std::string name;
    if (snapshot_name) {
        name = *snapshot_name;
    } else {
        // Padded fields from the year down to the second make the names sort by time: year 2031,
        // month 3, day 9 at 07:05:02 gives "Pome-Lune-2031-03-09-07-05-02.png". Two saves within
        // the same second get the same name.
        std::snprintf(buffer, sizeof buffer, "Pome-Lune-%d-%02d-%02d-%02d-%02d-%02d.png", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        name = buffer;
    }
    // The buffer can be used again because `name` already holds its own copy of the first text.
    std::snprintf(buffer, sizeof buffer, "Pome Lune save from %s, %s %02d %d, %02d:%02d from device ",
                  Time::weekday_name(t.weekday), Time::month_name(t.month), t.day, t.year, t.hour, t.minute);
    eng::log_info("Cloud save: saving the snapshot " + name);
    gs->save_snapshot(name, CloudSaveDocument::to_text(document), buffer + eng::device_model());
}

void Globals::_on_CloudSaveTimer_timeout() {
    eng::log_info("Cloud Save Timer timeout");
    if (tutorial_mode() || !settings_) return;
    eng::GamesService* gs = games_service();
    if (!gs || !settings_->cloud_save()) return;
    // signed_in in the settings is the player's lasting choice, while is_signed_in() is the
    // service's state now. A player who chose not to sign in is not asked by a timer.
    if (!settings_->signed_in) {
        eng::log_info("Player chose not to sign in, bailing out");
        return;
    }
    // Signed out meanwhile: the sign-in's answer saves.
    if (gs->is_signed_in())
        save_to_cloud();
    else
        gs->sign_in();
}

void Globals::_on_games_service_game_saved_success() { eng::log_info("Cloud save: the snapshot was saved"); }

void Globals::_on_games_service_game_saved_fail() { eng::log_error("Cloud save: the snapshot could not be saved"); }

// --- the start-up restore ------------------------------------------------------------------------

void Globals::show_cloud_snapshots() {
    // The restore goes from NOT_STARTED through RUNNING to OVER, so a second call does nothing.
    if (cloud_restore_ != CloudRestore::NOT_STARTED) return;
    cloud_restore_ = CloudRestore::RUNNING;
    eng::GamesService* gs = games_service();
    if (!gs) {
        eng::log_error("Cloud load: no games service");
        // Ends the restore in the normal way, so that cloud_load_finished is emitted even without
        // a service.
        end_cloud_restore("no games service");
        return;
    }
    eng::log_info("Cloud load: signing in");
    // The wait is set before sign_in(): the success handler drops an answer that finds cloud_wait_
    // at anything but SIGN_IN, even one that comes while the call still runs.
    wait_for_cloud(CloudWait::SIGN_IN, SIGN_IN_TIMEOUT);
    gs->sign_in();
}

void Globals::wait_for_cloud(CloudWait what, double seconds) {
    cloud_wait_ = what;
    // Old timers are not cancelled, they are outdated by this number. A first sign-in wait gets
    // serial 1 and a retry serial 2; when the first timer fires, 1 is not 2 and it returns.
    // Comparing `what` alone would not do, since both waits are for SIGN_IN.
    const int serial = ++cloud_wait_serial_;
    eng::add_scene_timer(
        seconds,
        [this, what, serial]() {
            if (!cloud_restore_running() || cloud_wait_ != what || cloud_wait_serial_ != serial) return;
            if (what == CloudWait::LIST) {
                eng::log_warning("Cloud load: the saved games did not close; loading goes on without a snapshot");
                if (eng::GamesService* gs = games_service()) gs->hide_saved_games();
            } else {
                eng::log_warning("Cloud load: signing in did not answer; loading goes on without a snapshot");
            }
            end_cloud_restore("time-out");
        },
        life());
}

// Several events can end the same restore, such as a time-out and a late failure; the first one
// wins and cloud_load_finished is emitted once. The state changes before the signal, so listeners
// already see the restore as over.
void Globals::end_cloud_restore(const std::string& why) {
    if (cloud_restore_ == CloudRestore::OVER) return;
    cloud_restore_ = CloudRestore::OVER;
    cloud_wait_ = CloudWait::NOTHING;
    eng::log_info("Cloud load finished: " + why);
    cloud_load_finished.emit();
}

// Answers sign-ins of different origin: the start-up restore, the periodic timer and the return
// after a long absence. Once the island is initialised the answer leads to a save, before that to
// the list of saved games.
void Globals::_on_games_service_sign_in_success(std::string /*account_id*/) {
    eng::GamesService* gs = games_service();
    if (!gs) return;
    if (!gs->is_signed_in()) {
        // The service said yes without being signed in (stale sign-in data): ask again, a few times.
        eng::log_info("User is not signed in, retrying...");
        if (sign_in_retries < MAX_SIGN_IN_RETRIES) {
            ++sign_in_retries;
            // Each repeated request gets the full time again. Outside a restore's sign-in step no
            // time-out is started.
            if (cloud_restore_running() && cloud_wait_ == CloudWait::SIGN_IN)
                wait_for_cloud(CloudWait::SIGN_IN, SIGN_IN_TIMEOUT);
            gs->sign_in();
        }
        if (sign_in_retries >= MAX_SIGN_IN_RETRIES) {
            if (services_.analytics) {
                eng::log_info("User has failed sign in 3+ times, logging...");
                analytics_log_error("Warning",
                                    "Games service sign-in failed repeatedly; the stored sign-in data may have expired");
            }
            _on_games_service_sign_in_failed(-1);
        }
        return;
    }
    sign_in_retries = 0;
    // Returns before the restore branch, so a sign-in during play cannot open the saved games over
    // the running game.
    if (island_ && island_->is_load_stage_finished(Island::INITIALIZED)) {
        if (settings_ && settings_->cloud_save()) save_to_cloud();
        return;
    }
    if (!cloud_restore_running() || cloud_wait_ != CloudWait::SIGN_IN) {
        eng::log_info("Cloud load: a sign-in after the restore ended; nothing to restore");
        return;
    }
    if (!save_timestamp) {
        eng::log_info("Cloud load: no local save; offering the saved games");
        // Must be set before the list opens: on_focus_out() turns this stage into
        // CLOUD_SHOWING_SNAPSHOTS when the list takes the screen, and cloud_focus_in() watches for
        // that stage.
        set_load_stage(CLOUD_REQUEST_SHOW_SNAPSHOTS);
        wait_for_cloud(CloudWait::LIST, SAVED_GAMES_TIMEOUT);
        gs->show_saved_games(eng::tr("MSG_GPS_LOAD_CLOUDSAVE"), false, true, eng::GamesService::MAX_SNAPSHOTS);
        return;
    }
    eng::log_info("Cloud load: a local save exists; the saved games are not shown");
    end_cloud_restore("a local save exists");
}

// The restore ends at once, but the message has to wait for the SETTINGS stage, because
// cloud_save() is read from there. If loading is still going on after that wait, no message is
// opened.
eng::Task Globals::_on_games_service_sign_in_failed(int err) {
    eng::log_info("Games service: signing in failed with the error " + std::to_string(err));
    if (cloud_restore_running()) {
        if (cloud_wait_ == CloudWait::LIST)
            if (eng::GamesService* gs = games_service()) gs->hide_saved_games();
        end_cloud_restore("sign-in failed");
    }
    if (!is_load_stage_finished(SETTINGS)) co_await wait_for_load(SETTINGS);
    if (!load_finished()) co_return;
    if (!settings_ || !settings_->cloud_save()) co_return;
    if (UI* ui = UI::get()) ui->open_cloud_save_error_message();
}

void Globals::_on_games_service_game_load_success(std::string save_data) {
    // A time-out may have ended the restore already, and a second snapshot must not be imported
    // over the first; each case has its own test here.
    if (!cloud_restore_running() || load_stage() >= CLOUD_LOAD_SNAPSHOT) {
        eng::log_info("Cloud load: a snapshot arrived after loading went on without it; it is ignored");
        return;
    }
    // Takes the list's time-out and the closed-list handler out of play, as both act only while
    // the wait is LIST.
    cloud_wait_ = CloudWait::NOTHING;
    set_load_stage(CLOUD_LOAD_SNAPSHOT);
    std::string why;
    auto document = CloudSaveDocument::parse(save_data, &why);
    UI* ui = UI::get();
    // An unreadable text stops at the first test, so validation gets a parsed document. Whatever
    // the outcome, control reaches the two lines at the end and loading goes on.
    if (!document || !validate_save_dict(*document, &why)) {
        eng::log_warning("Cloud load: the snapshot did not pass validation (" + why + "); nothing was changed");
        if (ui)
            ui->open_long_notification(eng::tr("ERROR_GPS_CORRUPT_CLOUD"), eng::tr("ERROR_GPS_CORRUPT_CLOUD_DESCR"), false,
                                       PopupIcon(CLOUD_PICTURE));
    } else if (!import_save_dict(*document, &why)) {
        eng::log_error("Cloud load: the snapshot could not be written (" + why + "); the save folder is as it was");
        if (ui)
            ui->open_long_notification(eng::tr("ERROR_CLOUD_RESTORE_NOT_WRITTEN"), eng::tr("ERROR_CLOUD_RESTORE_NOT_WRITTEN_DESCR"),
                                       false, PopupIcon(CLOUD_PICTURE));
    } else {
        eng::log_info("Cloud load: the snapshot was restored");
    }
    set_load_stage(CLOUD_LOAD_SNAPSHOT_FINISHED);
    end_cloud_restore("snapshot loaded");
}

void Globals::_on_games_service_game_load_fail() {
    if (!cloud_restore_running() || load_stage() >= CLOUD_LOAD_SNAPSHOT) return;
    eng::log_warning("Cloud load: the snapshot could not be loaded");
    set_load_stage(CLOUD_LOAD_SNAPSHOT_FINISHED);
    end_cloud_restore("snapshot load failed");
}

void Globals::_on_games_service_saved_games_closed() {
    if (!cloud_restore_running() || cloud_wait_ != CloudWait::LIST) return;
    eng::log_info("Cloud load: the saved games were left without a pick; loading goes on without a snapshot");
    end_cloud_restore("no snapshot picked");
}

eng::Task Globals::cloud_focus_in() {
    eng::GamesService* gs = games_service();
    if (!gs) co_return;
    // Back after a long absence and not signed in: try again (its answer saves).
    if (island_ && island_->is_load_stage_finished(Island::INITIALIZED) && player_was_away() && settings_ &&
        settings_->signed_in && !gs->is_signed_in())
        gs->sign_in();
    // Back from a saved-games list that took the screen.
    if (load_stage() != CLOUD_SHOWING_SNAPSHOTS || !cloud_restore_running()) co_return;
    // The state is read again after this wait, since a snapshot may have raised the stage
    // meanwhile or a time-out may have ended the restore.
    co_await eng::wait_seconds(FOCUS_BACK_WAIT);
    if (load_stage() < CLOUD_LOAD_SNAPSHOT && cloud_restore_running()) {
        eng::log_info("Cloud load: back from the saved games without a snapshot; loading goes on");
        gs->hide_saved_games();
        end_cloud_restore("no snapshot picked");
    } else {
        eng::log_info("Cloud load: the snapshot load reported itself finished");
    }
}
