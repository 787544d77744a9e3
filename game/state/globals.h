#pragma once
// The game's central state: the catalogue and player records (filled stage by stage on the
// loader threads), the game-wide modes and their signals, the island once it registers,
// shared constants and tables, the platform services, and small shared operations.
// One instance, created before any scene; every system reads it.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/analytics.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/timer.h"
#include "game/state/game_constants.h"
#include "game/state/loadable.h"
#include "game/state/save_files.h"
#include "game/state/settings.h"

class Island;
class Tutorial;
class IslandSave;
class Bun_Resource;
namespace eng {
class Record;
class GamesService;
}

// What Globals needs from outside: injected, so tests run in a temporary folder with a
// fixed clock and random source.
struct GameServices {
    eng::Clock* clock = nullptr;
    eng::Rng* rng = nullptr;
    // The island's own life (pickups, shells, clouds, music, the hat seller's spot) draws here,
    // so draws made whenever the loaders happen to finish never shift the others. Null: rng.
    eng::Rng* world_rng = nullptr;
    std::string user_dir;  // ends with '/'
    std::string data_dir;  // the game's data/ folder
    eng::AnalyticsService* analytics = nullptr;  // null: no analytics service on this platform
    eng::GamesService* games_service = nullptr;  // null: no games service (and no cloud save)
};

class Globals : public Loadable {
public:
    enum LoadingStage : int {
        START = 0,
        CLOUD_REQUEST_SHOW_SNAPSHOTS = 1,
        CLOUD_SHOWING_SNAPSHOTS = 2,
        CLOUD_LOAD_SNAPSHOT = 3,
        CLOUD_LOAD_SNAPSHOT_FINISHED = 4,
        TUTORIAL_MODE = 5,
        WALLET = 6,
        SHOP_STOCK = 7,
        SETTINGS = 8,
        INVENTORY = 9,
        PHOTO_ALBUM = 10,
        BUN_DATA = 11,
        ACHIEVEMENTS = 12,
        DONE = 13,
    };

    explicit Globals(GameServices services);
    ~Globals() override;
    static Globals* get();

    const GameServices& services() const { return services_; }
    // The games service's handle (sign-in, saved games), none on a machine without one.
    eng::GamesService* games_service() const { return services_.games_service; }
    bool has_games_service() const { return services_.games_service != nullptr; }
    eng::Clock& clock() const { return *services_.clock; }
    eng::Rng& rng() const { return *services_.rng; }
    eng::Rng& world_rng() const { return services_.world_rng ? *services_.world_rng : *services_.rng; }
    std::string loader_name() const override { return "Globals"; }

    // --- version -----------------------------------------------------------------------------
    static constexpr const char* version_string = "1.5.15";
    static constexpr const char* build_string = "160";
    static bool is_version_newer_than(const std::string& ver1, const std::string& ver2, bool accept_equal = false);
    static bool is_version_equal_or_newer_than(const std::string& ver1, const std::string& ver2) {
        return is_version_newer_than(ver1, ver2, true);
    }

    // ==== catalogue: lists and lookups (game/state/globals_catalogue.cpp) ====
    // Loads the catalogue lists and the bun catalogue from data/catalog/ (the pre-first stage)
    // and logs every problem the data check finds.
    void load_catalogue();
    // Whether an achievement is earned (by its key); false until the achievements record exists.
    bool has_achievement(const std::string& key) const;
    // Earns an achievement by its key unless it is earned already; true when it was earned now.
    bool unlock_achievement_once(const std::string& key);

    // Record types live in game/catalog/ (item_resource.h, bun_resource.h, bun_art.h, ...).
    using ItemPtr = std::shared_ptr<class Item_Resource>;
    using BunPtr = std::shared_ptr<class Bun_Resource>;
    using AlbumPtr = std::shared_ptr<class PhotoAlbum_Resource>;

    // The catalogue, shared records in catalogue order; read-only once loaded, so any thread
    // may read them.
    std::vector<ItemPtr> ItemResourceList;
    std::vector<ItemPtr> PlantResourceList;
    std::vector<ItemPtr> StructureResourceList;
    std::vector<ItemPtr> HeadwearResourceList;
    std::vector<ItemPtr> KeepsakeResourceList;
    std::vector<ItemPtr> TutorialStructuresResourceList;
    // The tutorial's stock of items and plants (the same shared records).
    std::vector<ItemPtr> TutorialItemsResourceList;
    std::vector<ItemPtr> TutorialPlantsResourceList;
    // The ocean's own record, in no list.
    ItemPtr OceanResource;
    std::shared_ptr<class BunData> BunData;
    // Templates that every bun save and inventory-slot save copies.
    std::shared_ptr<class BunSave> BunSave;
    std::shared_ptr<class ItemSave> ItemSave;
    // Item id -> the ids of the buns that count it among their favourites.
    std::map<int, std::vector<int>> bun_favorites;
    // What the data check reported at load (also logged).
    std::vector<std::string> catalogue_problems;
    // The buns' poses on the island (data/buns/poses.json), loaded with the catalogue.
    std::shared_ptr<const class BunPoses> bun_poses;

    // Item lookups (the shared records themselves, never copies).
    ItemPtr get_item_resource(int item_id) const;
    // The record's Item_Resource::Type, or -1; neither the ocean nor the tutorial lists count.
    int get_item_type(int item_id) const;
    bool is_ocean_item(int id) const;
    bool is_ocean(int id) const;
    bool player_has_item(int id) const;
    bool is_bun_keepsake(int id) const;

    // Bun lookups (bun ids run from 0 in catalogue order).
    const std::vector<BunPtr>& get_bun_resource_list() const;
    BunPtr get_bun_resource(int bun_id) const;
    bool is_bun_id_valid(int bun_id) const;
    bool is_bun_lop(int bun_id) const;
    std::string get_bun_name(int bun_id) const;
    // Portraits: drawn by CatalogArt; empty for an id that no bun has.
    struct BunPicture get_bun_avatar_head(int bun_id) const;
    struct BunPicture get_bun_avatar_head_alt(int bun_id) const;
    struct BunPicture get_bun_avatar_happy(int bun_id) const;
    struct BunPicture get_bun_avatar(int bun_id) const;
    std::vector<int> get_bun_favorites(int bun_id) const;
    bool is_bun_favorite(int bun_id, int item_id) const;
    std::vector<BunPtr> get_bun_residents() const;
    std::vector<BunPtr> get_bun_residents_not_on_island() const;
    // The bun's album for a bun id; the player's album for infinity or any other value.
    AlbumPtr get_photo_album(double bun_id) const;
    bool has_seen_all_buns() const;
    bool has_seen_all_special_buns() const;
    bool is_best_friends_with_all_buns() const;
    int get_bun_friends_count() const;

    // Answers from records other systems own; each owner connects its hook (unset: false,
    // or no album). Ids are item ids; the achievement hook takes the games-service id.
    std::function<bool(int)> inventory_has_item;
    std::function<bool(int)> island_has_item;
    std::function<bool(int)> island_has_bun;
    std::function<bool(const std::string&)> achievements_has;
    std::function<AlbumPtr()> player_photo_album;
    // The island's placed objects and plants, for the special buns' rules; none while no
    // island exists (game/state/island_queries.h).
    const class IslandQueries* island_queries = nullptr;
    // ==== end catalogue ====

    // ==== player records (game/state/globals_records.cpp) ====
    // Each record appears in its load stage and none exists before it (record classes in
    // game/state/). A record that changes asks for its own save through request_save.
    std::shared_ptr<class PostTutorial> post_tutorial() const { return post_tutorial_; }
    // None deletes "PostTutorial.res" (a missing file is no error), then stores.
    void set_post_tutorial(std::shared_ptr<PostTutorial> record);
    std::shared_ptr<class IslandSave> island_save;
    std::shared_ptr<class Wallet> wallet;
    std::shared_ptr<class ShopStock> shop_stock;
    std::shared_ptr<class Inventory_Resource> inventory;
    std::shared_ptr<class PhotoAlbum_Resource> photo_album;
    std::shared_ptr<class Achievements_Resource> achievements;
    std::shared_ptr<class RunGameSave> rungame_save;
    std::shared_ptr<class News> news_save;
    // The island fills its record here (`save` of the island) once it can; until then
    // save_island writes the record as it was loaded.
    std::function<void(IslandSave&)> island_save_filler;

    // Saves one record at the end of the frame; any thread may ask. Every request writes
    // once (requests are not merged). Records: "wallet", "shop_stock", "settings",
    // "inventory", "photo_album", "achievements", "rungame", "news", "post_tutorial",
    // "island", "timestamp", "bun_data".
    void request_save(const std::string& record);
    // Copies the record now (main thread) and leaves the write to the saver; the frame goes
    // on at once. What play saves goes this way. Each save is noted in save_requests.
    void queue_save(const std::string& record);
    // The same, waiting until the saver has written it (the quit's save, tests); false when it
    // could not be written (the reason in SaveFiles::last_error).
    bool save_now(const std::string& record);
    // Lets the catalogue's lookups answer from these records (set once, at creation).
    void connect_record_lookups();

    // Paths in the per-user data folder.
    std::string post_tutorial_path() const { return save_dir() + "PostTutorial.res"; }
    std::string island_save_path() const { return save_dir() + "Island.res"; }
    std::string wallet_save_path() const { return save_dir() + "Wallet.res"; }
    std::string shop_save_path() const { return save_dir() + "ShopStock.res"; }
    std::string achievements_save_path() const { return save_dir() + "Achievements.res"; }
    std::string rungame_save_path() const { return save_dir() + "RunGameSave.res"; }
    std::string news_save_path() const { return save_dir() + "News.res"; }
    std::string inventory_save_dir() const { return save_dir() + "Inventory/"; }
    std::string inventory_save_path() const { return inventory_save_dir() + "Inventory.res"; }
    std::string inventory_items_dir() const { return inventory_save_dir() + "Items/"; }
    std::string inventory_plants_dir() const { return inventory_save_dir() + "Plants/"; }
    std::string inventory_structures_dir() const { return inventory_save_dir() + "Structures/"; }
    std::string inventory_headwear_dir() const { return inventory_save_dir() + "Headwear/"; }
    // A complete copy of the inventory with its quantities, present only while a save of
    // the inventory's files is under way (or was cut short): the next start reads it first.
    std::string inventory_journal_path() const { return inventory_save_dir() + "Inventory.journal"; }
    std::string photo_album_dir_path() const { return save_dir() + "PhotoAlbum/"; }
    std::string photo_album_save_path() const { return photo_album_dir_path() + "PhotoAlbum.res"; }
    std::string photo_album_images_path() const { return photo_album_dir_path() + "Images/"; }
    std::string buns_save_dir() const { return save_dir() + "Buns/"; }
    std::string bun_dir(const Bun_Resource& bun) const;
    std::string bun_save_path(const Bun_Resource& bun) const;
    std::string pictures_dir() const { return services_.user_dir + "Pictures/"; }
    std::string tmp_dir() const { return services_.user_dir + "tmp/"; }
    // The game's default records ("Wallet.res" and so on, in data/defaults/).
    std::string default_record_path(const std::string& file) const { return services_.data_dir + "defaults/" + file; }

    // Reads a record file (see SaveFiles: what reads correctly is kept, damage is logged and
    // kept beside it); a failed load is also sent, with the analytics service, as a "Critical"
    // error "Unable to load: <path>" from the main thread. Any thread. True when it loaded.
    bool log_load(eng::Record& record, const std::string& path);
    // What stands at a save path and did not load is kept beside it ("Wallet.res.corrupt")
    // before a default takes its place. Returns the copy's path, or "" when nothing was moved.
    std::string keep_damaged_file(const std::string& path);

    // The saves: each writes through a temporary file in the same folder and renames it over
    // the old file, and does nothing when its record or its load stage is not there yet
    // (the request is dropped). A failed write is logged and leaves the old file; the result
    // says whether the file was written. Each waits for the saver, as save_now does.
    bool save_island();
    bool save_post_tutorial();
    bool save_inventory();
    bool save_wallet();
    bool save_shop_stock();
    bool save_achievements();
    bool save_rungame();
    bool save_news();
    // Every record in the fixed order (timestamp, island, buns, inventory, wallet, player
    // album, shop stock, settings, achievements), once Globals, the menu loader and the island
    // have loaded and older saver jobs have landed; nothing at all during the tutorial. What
    // could not be written is in save_game_failures afterwards ("Wallet.res: <why>").
    eng::Task save_game();
    std::vector<std::string> save_game_failures;
    // Text copies of the island, inventory, shop stock, achievements and wallet in "tmp/"
    // for problem reports; remove_text_saves deletes the folder.
    bool dump_text_saves();
    void remove_text_saves();

    // Writes on the saver thread: one worker takes the requests first in, first out, so the
    // file always ends with the newest state asked for. The job writes a copy taken now.
    enum class SaverOp : int {
        BUN_DATA_SINGLE = 0,
        BUN_DATA = 1,
        BUN_PHOTOS = 2,
        BUN_PHOTOS_SINGLE = 3,
        PHOTO_ALBUM = 4,
        ISLAND = 5,  // no job
    };
    void saver_thread_start(SaverOp op, std::optional<int> bun_id = std::nullopt);
    // The same jobs, waiting until the saver has written them.
    bool save_bun_data();
    bool save_bun_data_single(int bun_id);
    bool save_bun_photos();
    bool save_bun_photos_single(int bun_id);
    bool save_photo_album();
    // Saver jobs queued or being written.
    bool saves_pending() const;
    // Completes (main thread) once every queued saver job has been written.
    eng::Task wait_for_pending_saves();
    // The same, blocking the caller.
    void finish_pending_saves();
    std::mutex& saver_mutex();

private:
    std::shared_ptr<PostTutorial> post_tutorial_;
    class Saver* saver_ = nullptr;

    struct AlbumCopy;
    struct BunCopy;
    static bool write_buns(const std::vector<BunCopy>& buns);
    // The load stages' steps, in stage order (on the loader threads).
    void load_tutorial_records();
    void load_island_and_wallet();
    void load_shop_stock_record();
    void load_settings_record();
    // "Settings.res" into settings, when it loads (the pre-first stage and the first).
    void load_settings_file();
    void load_inventory_records();
    void load_slot_files(::Inventory_Resource& inventory, const ::ItemSave& prototype, bool rewrite);
    void load_photo_album_record();
    void load_bun_records();
    void load_achievements_record();
    void load_last_records();
    // Reads `record` from `path` (SaveFiles::read); a logged load that fails also sends its
    // analytics error.
    SaveFiles::Outcome load_record(eng::Record& record, const std::string& path, bool logged);
    // The shipped default of that file name into `record`.
    void load_default_record(eng::Record& record, const std::string& file);
    // Written at the end of the frame on the main thread (a default, or a repaired record).
    void request_default_write(std::shared_ptr<eng::Record> record, const std::string& path);
    // Fields of the bun and slot files that this version does not know, by file: they go
    // back into the file at its next write.
    void remember_kept_fields(const std::string& path, const eng::Record& record);
    void restore_kept_fields(const std::string& path, eng::Record& record) const;
    mutable std::mutex kept_fields_mutex_;
    std::map<std::string, std::shared_ptr<const eng::Value>> kept_fields_;
    template <class T>
    std::shared_ptr<T> load_or_default(const std::string& path, const std::string& file, bool logged);
    std::shared_ptr<AlbumCopy> copy_album(const PhotoAlbum_Resource& album, const std::string& dir, bool bun) const;
    std::vector<BunCopy> copy_buns(std::optional<int> bun_id) const;
    void push_saver_job(std::function<bool()> write);
    void saver_job_finished(bool written);
    // A save's write: it holds a copy taken on the main thread and touches nothing else, so
    // the saver runs it while the game goes on. Empty when there is nothing to save.
    using Writer = std::function<bool()>;
    Writer writer_for(const std::string& record);
    Writer record_writer_if(LoadingStage stage, const eng::Record& live, const std::string& path);
    Writer settings_writer();
    // The settings as they are, whatever the load stage.
    Writer settings_copy_writer();
    Writer island_writer();
    Writer post_tutorial_writer();
    Writer timestamp_writer();
    Writer inventory_writer();
    Writer photo_album_writer();
    Writer bun_data_writer(std::optional<int> bun_id);
    // Queued behind every earlier write; a failure is only logged.
    void push_record_write(Writer write);
    // Queued the same way; the caller waits for it. False for an empty writer.
    bool write_and_wait(Writer write);

public:
    // ==== end player records ====

    // --- records ------------------------------------------------------------------------------
    std::shared_ptr<Settings> settings() const { return settings_; }
    // Stores the record; a present record with an empty version gets the running one and a
    // deferred save. May run on a loader thread.
    void set_settings(std::shared_ptr<Settings> s);
    std::optional<std::int64_t> save_timestamp;

    // --- modes ---------------------------------------------------------------------------------
    bool dragging_mode() const { return dragging_mode_; }
    void set_dragging_mode(bool on);
    bool construction_mode() const { return construction_mode_; }
    void set_construction_mode(bool on);
    bool dragging_in_progress = false;
    bool move_structure_in_progress = false;
    bool tutorial_mode() const { return tutorial_mode_; }
    // Turning it off deletes the tutorial marker (retried until it is gone).
    void set_tutorial_mode(bool on);
    int tutorial_phase() const { return tutorial_phase_; }
    void set_tutorial_phase(int phase);
    Island* island() const { return island_; }
    void set_island(Island* island);
    // The tutorial shopkeeper while it stands on the island (set by the island).
    eng::Handle<eng::Node> tutorial_dango;
    eng::Node* canvas_preview = nullptr;

    // ==== focus, back and quit (game/state/globals_focus.cpp) ====
    // The loading screen has started its fade-out.
    bool load_finished() const;
    // Ends the game (the yes of the quit confirmation) after saving every record. When a
    // record cannot be written the game stays and says why, offering to try again or to quit
    // anyway; when the system ends the game (`asked` false) it goes all the same.
    eng::Task quit_game(bool asked = true);
    // Saving to quit is under way.
    bool quitting() const { return quitting_; }
    // The system ends the program (SIGTERM, SIGINT): everything is saved, nothing is asked.
    void on_terminate_request();
    // "Quit anyway" after a failed save: ends the game with exit code 1.
    void quit_without_saving();
    // Seconds since the epoch of the last focus loss and return; infinity before the first.
    double focus_out_timestamp = std::numeric_limits<double>::infinity();
    double focus_in_timestamp = std::numeric_limits<double>::infinity();
    // The window is out of focus now.
    bool is_focus_out() const;
    // Out of focus now, or the last absence lasted more than 90 seconds.
    bool player_was_away() const;
    void on_focus_out();
    void on_focus_in();
    // The window was closed before start-up ended.
    eng::Task quit_during_start_up();
    bool quit_requested_during_start_up_ = false;
    // The system's back request: the quit confirmation, once loading is over and while no
    // screen is open. The window's close: the quit confirmation over any screen (or its Yes
    // when it is open), at every moment after start-up.
    void _notification(int what) override;
    // ==== end focus, back and quit ====

    // --- shared operations --------------------------------------------------------------------------
    static bool is_en_locale();
    // A screen position of an input event (canvas units) in the world (camera pan and zoom undone).
    eng::Vec2 event_position_to_global_world_position(eng::Vec2 screen_position) const;
    // Deletes a folder depth first; never follows a symbolic link out of it. Logs
    // "Error removing <path>" when the folder cannot be opened.
    static void remove_recursive(const std::string& path);
    void analytics_log_error(const std::string& severity, const std::string& message);
    // The game's design and resource events (no consent test here: the service's submission
    // switch decides whether they leave the device).
    void analytics_design_event(const std::string& event_id);
    void analytics_reward_event(const std::string& currency, int amount, const std::string& item_type,
                                const std::string& item_id);
    // A "Critical" error event sent from the main thread (loaders call this).
    void analytics_error_deferred(const std::string& message);
    // Sound-bus controls for music fades and the run game (linear volume in, decibels on the bus).
    static void change_audio_bgm_volume(double linear);
    static double get_audio_bgm_volume();
    static void mute_audio_sfx();
    static void unmute_audio_sfx();
    static void mute_audio_ambience();
    static void unmute_audio_ambience();
    void enable_analytics();
    void disable_analytics();
    bool analytics_enabled() const;

    // Paths of the save folder.
    std::string save_dir() const { return services_.user_dir + "SaveData/"; }
    std::string settings_path() const { return save_dir() + "Settings.res"; }
    std::string tutorial_marker_path() const { return save_dir() + "tutorial_mode"; }
    std::string timestamp_path() const { return save_dir() + "save_timestamp"; }
    // Where a discarded save folder goes while it is removed.
    std::string discarded_save_dir() const { return services_.user_dir + "SaveData.discarded"; }

    // --- load stages ------------------------------------------------------------------------------------
    void load_pre_first_stage();
    void load_first_stage(LoadingScreen* caller) override;
    void load_second_stage(eng::Thread* thread) override;
    // Deferred save requests; the save operations fill these in.
    void request_save_settings();
    bool save_settings();
    void load_timestamp();
    bool save_timestamp_now();

    // Test seam: every deferred save request, by record name.
    std::vector<std::string> save_requests;

    eng::Signal<> island_set;
    eng::Signal<> mode_change;
    eng::Signal<> tutorial_completed;
    eng::Signal<> game_focus_in;
    // A save of the inventory is about to be written: whatever is out of it only for a
    // moment (a unit being dragged onto the island) goes back first.
    eng::Signal<> inventory_saving;
    eng::Signal<> cloud_load_finished;
    eng::Signal<> saver_thread_finished;

    eng::Timer* cloud_save_timer = nullptr;
    // ==== cloud save (game/state/globals_cloud.cpp; the document: cloud_save_document.h) ====
    // The player state as one document; each part is empty while its record is not loaded.
    eng::Value create_save_dict() const;
    // Every part there, every value of the right type and range; *why names the first problem.
    bool validate_save_dict(const eng::Value& save_dict, std::string* why = nullptr) const;
    // Puts a checked document in place of the save folder in one swap and stamps the save
    // time; the records it does not carry keep their files. False, with nothing changed, when
    // any check or write fails.
    bool import_save_dict(const eng::Value& save_dict, std::string* why = nullptr);
    // The start-up restore: signs in and, without a local save, offers the saved games;
    // cloud_load_finished ends it, once, whatever happens (time-outs included).
    void show_cloud_snapshots();
    bool cloud_restore_running() const { return cloud_restore_ == CloudRestore::RUNNING; }
    // One snapshot of the state now (outside the tutorial, once everything is loaded).
    void save_to_cloud(std::optional<std::string> snapshot_name = std::nullopt);
    // The cloud-save tick (every 120 s, and right after the settings' cloud-save toggle).
    void _on_CloudSaveTimer_timeout();
    void _on_games_service_sign_in_success(std::string account_id);
    eng::Task _on_games_service_sign_in_failed(int err);
    void _on_games_service_game_saved_success();
    void _on_games_service_game_saved_fail();
    void _on_games_service_game_load_success(std::string save_data);
    void _on_games_service_game_load_fail();
    void _on_games_service_saved_games_closed();
    int sign_in_retries = 0;
    // A start-up sign-in that never answers, and a list of saved games that never closes,
    // end the restore after these (seconds of game time).
    static constexpr double SIGN_IN_TIMEOUT = 30.0;
    static constexpr double SAVED_GAMES_TIMEOUT = 600.0;
    // ==== end cloud save ====

protected:
    void _ready() override;

private:
    eng::Task eula_migration();
    void delete_tutorial_marker();
    // The marker rule of the pre-first stage: a tutorial that did not end discards the save
    // folder (renamed aside, then removed), one that ended keeps it.
    void settle_unfinished_tutorial();
    bool discard_save_folder();
    // Stores the tutorial's end in the settings record at once, before the marker goes.
    void record_tutorial_end();
    void on_window_close();
    bool quitting_ = false;
    bool terminating_ = false;

    enum class CloudRestore { NOT_STARTED, RUNNING, OVER };
    CloudRestore cloud_restore_ = CloudRestore::NOT_STARTED;
    // What the restore waits for; a time-out acts only while it still waits for that.
    enum class CloudWait { NOTHING, SIGN_IN, LIST };
    CloudWait cloud_wait_ = CloudWait::NOTHING;
    int cloud_wait_serial_ = 0;
    void wait_for_cloud(CloudWait what, double seconds);
    void end_cloud_restore(const std::string& why);
    void connect_games_service();
    // The focus steps of the games service: a sign-in after a long absence, and the way back
    // from a saved-games list that took the screen.
    eng::Task cloud_focus_in();

    GameServices services_;
    std::shared_ptr<Settings> settings_;
    bool dragging_mode_ = false;
    bool construction_mode_ = false;
    bool tutorial_mode_ = false;
    int tutorial_phase_ = -1;
    Island* island_ = nullptr;
    bool settings_save_queued_ = false;
};
