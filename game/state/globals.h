#pragma once
// The game's central state: the catalogue and player records (filled stage by stage on the
// loader threads), the game-wide modes and their signals, the island once it registers,
// shared constants and tables, the platform services, and small shared operations.
// One instance, created before any scene; every system reads it.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/analytics.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/timer.h"
#include "game/state/game_constants.h"
#include "game/state/loadable.h"
#include "game/state/settings.h"

class Island;
class Tutorial;

// What Globals needs from outside: injected, so tests run in a temporary folder with a
// fixed clock and random source.
struct GameServices {
    eng::Clock* clock = nullptr;
    eng::Rng* rng = nullptr;
    std::string user_dir;  // ends with '/'
    std::string data_dir;  // the game's data/ folder
    eng::AnalyticsService* analytics = nullptr;  // null: no analytics service on this platform
    bool has_games_service = false;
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
    eng::Clock& clock() const { return *services_.clock; }
    eng::Rng& rng() const { return *services_.rng; }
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
    // ==== end catalogue ====

    // ==== player records (game/state/globals_records.cpp) ====
    // Each record appears in its load stage and none exists before it (record classes in
    // game/state/). A record that changes asks for its own save through request_save.
    std::shared_ptr<class PostTutorial> post_tutorial() const { return post_tutorial_; }
    // None deletes "PostTutorial.res" (a missing file is no error), then stores.
    void set_post_tutorial(std::shared_ptr<PostTutorial> record);
    std::shared_ptr<class Wallet> wallet;
    std::shared_ptr<class ShopStock> shop_stock;
    std::shared_ptr<class Inventory_Resource> inventory;
    std::shared_ptr<class PhotoAlbum_Resource> photo_album;
    std::shared_ptr<class Achievements_Resource> achievements;
    std::shared_ptr<class RunGameSave> rungame_save;
    std::shared_ptr<class News> news_save;

    // Saves one record at the end of the frame; any thread may ask. Every request writes
    // once (requests are not merged). Records: "wallet", "shop_stock", "settings",
    // "inventory", "photo_album", "achievements", "rungame", "news", "post_tutorial".
    void request_save(const std::string& record);
    // Saves it now (main thread). Each save is noted in save_requests.
    void save_now(const std::string& record);
    std::string post_tutorial_path() const { return save_dir() + "PostTutorial.res"; }
    // Lets the catalogue's lookups answer from these records (set once, at creation).
    void connect_record_lookups();

private:
    std::shared_ptr<PostTutorial> post_tutorial_;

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
    eng::Node* canvas_preview = nullptr;

    // ==== focus, back and quit (game/state/globals_focus.cpp) ====
    // The loading screen has started its fade-out.
    bool load_finished() const;
    // Ends the game (the yes of the quit confirmation) after saving every record.
    eng::Task quit_game();
    // Seconds since the epoch of the last focus loss and return; infinity before the first.
    double focus_out_timestamp = std::numeric_limits<double>::infinity();
    double focus_in_timestamp = std::numeric_limits<double>::infinity();
    // The window is out of focus now.
    bool is_focus_out() const;
    // Out of focus now, or the last absence lasted more than 90 seconds.
    bool player_was_away() const;
    void on_focus_out();
    void on_focus_in();
    // The system's back and quit requests: the quit confirmation, once loading is over and
    // while no screen is open.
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

    // --- load stages ------------------------------------------------------------------------------------
    void load_pre_first_stage();
    void load_first_stage(LoadingScreen* caller) override;
    void load_second_stage(eng::Thread* thread) override;
    // Deferred save requests; the save operations fill these in.
    void request_save_settings();
    void save_settings();
    void load_timestamp();
    void save_timestamp_now();

    // Test seam: every deferred save request, by record name.
    std::vector<std::string> save_requests;

    eng::Signal<> island_set;
    eng::Signal<> mode_change;
    eng::Signal<> tutorial_completed;
    eng::Signal<> game_focus_in;
    eng::Signal<> cloud_load_finished;
    eng::Signal<> saver_thread_finished;

    eng::Timer* cloud_save_timer = nullptr;

protected:
    void _ready() override;

private:
    eng::Task eula_migration();
    void delete_tutorial_marker();

    GameServices services_;
    std::shared_ptr<Settings> settings_;
    bool dragging_mode_ = false;
    bool construction_mode_ = false;
    bool tutorial_mode_ = false;
    int tutorial_phase_ = -1;
    Island* island_ = nullptr;
    bool settings_save_queued_ = false;
};
