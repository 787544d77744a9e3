#include "game/state/globals.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_server.h"
#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/core/scene_timers.h"
#include "engine/i18n/translation.h"
#include "engine/io/file_layer.h"
#include "engine/io/files.h"
#include "engine/io/record.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "game/island/island.h"
#include "game/state/loading_screen.h"
#include "game/state/save_folder_swap.h"
#include "game/state/saver.h"
#include "game/state/tutorial.h"
#include "game/ui/ui.h"

namespace fs = std::filesystem;

#ifndef POME_ANALYTICS_GAME_KEY
#define POME_ANALYTICS_GAME_KEY ""
#endif
#ifndef POME_ANALYTICS_SECRET_KEY
#define POME_ANALYTICS_SECRET_KEY ""
#endif

namespace {
Globals* g_globals = nullptr;
}

Globals::Globals(GameServices services) : Loadable("Globals"), services_(std::move(services)) {
    g_globals = this;
    connect_record_lookups();
    cloud_save_timer = add<eng::Timer>("CloudSaveTimer", 120.0, false);
    connect_games_service();
    saver_ = add<Saver>();
    if (services_.analytics) services_.analytics->set_enabled_event_submission(false);
}

Globals::~Globals() {
    if (g_globals == this) g_globals = nullptr;
}

Globals* Globals::get() { return g_globals; }

void Globals::_ready() {
    Loadable::_ready();
    if (has_games_service()) {
        eng::log_info("Globals: cloud save timer starts");
        cloud_save_timer->start(120.0);
    }
    eula_migration();
}

// --- version ---------------------------------------------------------------------------------

bool Globals::is_version_newer_than(const std::string& ver1, const std::string& ver2, bool accept_equal) {
    auto parts = [](const std::string& v) {
        int a[3] = {0, 0, 0};
        std::sscanf(v.c_str(), "%d.%d.%d", &a[0], &a[1], &a[2]);
        return std::vector<int>{a[0], a[1], a[2]};
    };
    auto a = parts(ver1), b = parts(ver2);
    for (int i = 0; i < 3; ++i) {
        if (a[size_t(i)] != b[size_t(i)]) return a[size_t(i)] > b[size_t(i)];
    }
    return accept_equal;
}

// --- records ---------------------------------------------------------------------------------

void Globals::set_settings(std::shared_ptr<Settings> s) {
    settings_ = std::move(s);
    if (settings_ && settings_->version_string.empty()) {
        settings_->version_string = version_string;
        settings_->build_string = build_string;
        request_save_settings();
    }
}

void Globals::request_save_settings() {
    // Loader threads ask too; the copy is taken on the main thread and the saver writes it.
    request_save("settings");
}

void Globals::load_timestamp() { save_timestamp = SaveFiles::read_timestamp(timestamp_path()); }

// --- modes -----------------------------------------------------------------------------------

void Globals::set_dragging_mode(bool on) {
    dragging_mode_ = on;
    mode_change.emit();
}

void Globals::set_construction_mode(bool on) {
    construction_mode_ = on;
    mode_change.emit();
}

void Globals::delete_tutorial_marker() {
    // On the saver, after the settings that store the tutorial's end.
    push_record_write([this, path = tutorial_marker_path()]() {
        std::string err;
        if (eng::remove_file(path, &err)) return true;
        // A marker left behind would wipe a finished game at the next start: keep trying.
        eng::log_error("Globals: could not delete the tutorial marker (" + err + "), trying again");
        eng::call_deferred(this, [this]() { eng::add_scene_timer(1.0, [this]() { delete_tutorial_marker(); }, life()); });
        return false;
    });
}

void Globals::record_tutorial_end() {
    if (!settings_) return;
    settings_->tutorial_completed = true;
    // Durable before the marker goes: a marker that outlives the tutorial then wipes nothing.
    push_record_write([write = settings_copy_writer()]() {
        if (write()) return true;
        eng::log_error("Globals: the tutorial's end could not be stored in the settings");
        return false;
    });
}

void Globals::set_tutorial_mode(bool on) {
    if (!on && tutorial_mode_) record_tutorial_end();
    if (!on) delete_tutorial_marker();
    tutorial_mode_ = on;
}

void Globals::set_tutorial_phase(int phase) {
    tutorial_phase_ = phase;
    if (phase == Tutorial::TUTORIAL_DONE) tutorial_completed.emit();
}

void Globals::set_island(Island* island) {
    island_ = island;
    island_set.emit();
}

bool Globals::load_finished() const {
    LoadingScreen* ls = LoadingScreen::get();
    return ls && ls->load_finished;
}

// --- shared operations ---------------------------------------------------------------------------

eng::Vec2 Globals::event_position_to_global_world_position(eng::Vec2 screen_position) const {
    if (!tree()) return screen_position;
    return tree()->canvas_transform().xform_inv(screen_position);
}

bool Globals::is_en_locale() { return eng::Translations::get().locale().rfind("en", 0) == 0; }

void Globals::remove_recursive(const std::string& path) {
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (ec || !fs::is_directory(st)) {
        eng::log_error("Error removing " + path);
        return;
    }
    fs::directory_iterator it(path, ec);
    if (ec) {
        eng::log_error("Error removing " + path);
        return;
    }
    for (const auto& entry : it) {
        std::string child = path + "/" + entry.path().filename().string();
        auto cst = fs::symlink_status(child, ec);
        // A link is removed as a link: its target, maybe outside this folder, is left alone.
        if (fs::is_directory(cst) && !fs::is_symlink(cst))
            remove_recursive(child);
        else
            eng::file_layer().remove(child, nullptr);
    }
    std::string err;
    if (!eng::file_layer().remove(path, &err)) {
        eng::log_error("Error removing " + path + ": " + err);
        return;
    }
    eng::sync_dir(eng::parent_dir(path).empty() ? "." : eng::parent_dir(path));
}

bool Globals::discard_save_folder() {
    std::string folder = save_dir().substr(0, save_dir().size() - 1);
    std::string aside = discarded_save_dir();
    // All or nothing: once renamed, the folder is gone as a whole, whatever happens next.
    std::string err;
    if (eng::rename_path(folder, aside, &err)) {
        remove_recursive(aside);
        return true;
    }
    // In place, the marker last: a removal cut short leaves it, and the next start goes on.
    eng::log_error("Globals: could not set the unfinished tutorial's save aside (" + err + "); removing it in place");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string child = folder + "/" + entry.path().filename().string();
        if (child == tutorial_marker_path()) continue;
        auto st = fs::symlink_status(child, ec);
        if (fs::is_directory(st) && !fs::is_symlink(st))
            remove_recursive(child);
        else
            eng::file_layer().remove(child, nullptr);
    }
    eng::sync_dir(folder);
    remove_recursive(folder);
    return !eng::dir_exists(folder);
}

void Globals::settle_unfinished_tutorial() {
    // A wipe cut short earlier left this behind.
    if (eng::path_kind(discarded_save_dir()) != eng::PathKind::NOTHING) remove_recursive(discarded_save_dir());
    if (eng::path_kind(tutorial_marker_path()) == eng::PathKind::NOTHING) return;
    // The tutorial's end is stored in the settings before the marker goes: a marker that
    // outlived it (a failed delete, or a power cut before its removal reached the disk) must
    // not wipe a finished game.
    Settings s;
    SaveFiles::Result r = SaveFiles::read_only(s, settings_path());
    bool finished = r.loaded() && s.tutorial_completed;
    // Settings that do not say (they do not read, or that very field is damaged) keep the save.
    bool unreadable = r.outcome == SaveFiles::Outcome::FAILED;
    for (const auto& p : r.error.problems) unreadable = unreadable || p.find("\"tutorial_completed\"") != p.npos;
    if (finished || unreadable) {
        eng::log_warning(finished ? "Globals: the tutorial marker outlived the tutorial; the save is kept"
                                  : "Globals: a tutorial marker beside settings that do not read; the save is kept");
        std::string err;
        if (!eng::remove_file(tutorial_marker_path(), &err)) eng::log_error("Globals: " + err);
        return;
    }
    eng::log_info("Globals: the tutorial did not end last time, starting over");
    discard_save_folder();
}

void Globals::change_audio_bgm_volume(double linear) {
    eng::AudioServer::get().set_bus_volume_db("BGM", eng::linear_to_db(linear));
}

double Globals::get_audio_bgm_volume() { return eng::AudioServer::get().bus_volume_db("BGM"); }
void Globals::mute_audio_sfx() { eng::AudioServer::get().set_bus_mute("SFX", true); }
void Globals::unmute_audio_sfx() { eng::AudioServer::get().set_bus_mute("SFX", false); }
void Globals::mute_audio_ambience() { eng::AudioServer::get().set_bus_mute("Ambience", true); }
void Globals::unmute_audio_ambience() { eng::AudioServer::get().set_bus_mute("Ambience", false); }

void Globals::analytics_log_error(const std::string& severity, const std::string& message) {
    if (!services_.analytics) return;
    eng::log_info("analytics error event: " + severity + ": " + message);
    services_.analytics->add_error_event(severity, message);
}

void Globals::analytics_design_event(const std::string& event_id) {
    if (services_.analytics) services_.analytics->add_design_event(event_id);
}

void Globals::analytics_reward_event(const std::string& currency, int amount, const std::string& item_type,
                                     const std::string& item_id) {
    if (services_.analytics)
        services_.analytics->add_resource_event(eng::ResourceFlow::SOURCE, currency, amount, item_type, item_id);
}

void Globals::analytics_error_deferred(const std::string& message) {
    eng::call_deferred(this, [this, message]() { analytics_log_error("Critical", message); });
}

void Globals::enable_analytics() {
    if (!services_.analytics) {
        eng::log_error("Analytics is not available on this device");
        return;
    }
    services_.analytics->set_enabled_event_submission(true);
    // The keys are build settings; they go to the service and nowhere else (not to the log).
    services_.analytics->configure(POME_ANALYTICS_GAME_KEY, POME_ANALYTICS_SECRET_KEY);
    eng::log_info("Analytics initialised");
}

void Globals::disable_analytics() {
    if (!services_.analytics) return;
    services_.analytics->set_enabled_event_submission(false);
    eng::log_info("Analytics disabled");
}

bool Globals::analytics_enabled() const {
    return services_.analytics && services_.analytics->event_submission_enabled();
}

// --- licence migration ---------------------------------------------------------------------------

eng::Task Globals::eula_migration() {
    if (!is_load_stage_finished(SETTINGS)) co_await wait_for_load(SETTINGS);
    if (!island_) co_await island_set;
    if (!island_->is_load_stage_finished(Island::SAVE_LOADED)) co_await island_->wait_for_load(Island::SAVE_LOADED);
    if (!settings_ || is_version_equal_or_newer_than(settings_->version_string, "1.2.0")) co_return;
    if (UI* ui = UI::get()) ui->show_new_eula();
    settings_->version_string = version_string;
    settings_->analytics_eligible = true;
    request_save_settings();
}

// --- load stages ---------------------------------------------------------------------------------

void Globals::load_pre_first_stage() {
    // The catalogue brings the BunSave and ItemSave templates with it.
    load_catalogue();
    // A cloud restore cut short is finished or dropped before anything reads the folder.
    SaveFolderSwap(services_.user_dir).recover();
    settle_unfinished_tutorial();
    // A damaged file is logged and kept aside here, before the first-start pages show.
    load_settings_file();
    load_timestamp();
}

void Globals::load_first_stage(LoadingScreen* caller) {
    eng::log_info("globals first stage");
    load_tutorial_records();
    set_load_stage(TUTORIAL_MODE);
    load_island_and_wallet();
    set_load_stage(WALLET);
    load_shop_stock_record();
    set_load_stage(SHOP_STOCK);
    load_settings_record();
    set_load_stage(SETTINGS);
    if (caller) eng::call_deferred(caller, [caller]() { caller->globals_first_stage_finished(); });
}

void Globals::load_second_stage(eng::Thread* thread) {
    eng::log_info("globals second stage");
    load_inventory_records();
    set_load_stage(INVENTORY);
    load_photo_album_record();
    set_load_stage(PHOTO_ALBUM);
    load_bun_records();
    set_load_stage(BUN_DATA);
    load_achievements_record();
    set_load_stage(ACHIEVEMENTS);
    eng::make_dirs(pictures_dir());
    load_last_records();
    set_load_stage(DONE);
    if (thread) eng::call_deferred(this, [this, thread]() { load_second_stage_finish(thread); });
    load_done.emit();
    eng::log_info("globals done loading");
}
