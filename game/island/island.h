#pragma once
// The island scene: the world the buns visit. Holds the ground, the placement grid, the
// sorting node "YSort_Main_Scene" with its four groups (placed objects, plants, characters,
// collectables) and the drag preview; registers itself with Globals; its first load stage puts
// the saved objects back; it answers the central state's island queries, counts the bun seats
// of the objects it holds, places, flips and drops objects, and writes the island save.

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/task.h"
#include <nlohmann/json.hpp>

#include "engine/io/record.h"
#include "game/island/island_data.h"
#include "game/state/loadable.h"

class Prop;
class Interactable;
class Tile_Map;
class CanvasPreview;
class IslandGround;
class IslandSave;
class Item_Resource;
class IslandBuns;
class Bun;
class IslandPlacement;
class IslandShores;
class Structure;
class DayNightCycle;
class IslandRefresh;
class IslandStart;

class Island : public Loadable {
public:
    enum LoadingStage : int { START = 0, SAVE_LOADED = 1, SAVE_BUNS_LOADED = 2, INITIALIZED = 3 };
    static constexpr int OCEAN_ID = 180;
    static constexpr double FORCE_RESPAWN_TIME = 3600;
    static constexpr double INF = std::numeric_limits<double>::infinity();

    Island();
    ~Island() override;
    std::string loader_name() const override { return "Island"; }

    // --- scene ----------------------------------------------------------------------------
    const IslandData& data() const { return data_; }
    eng::Node2D* ysort_main_scene = nullptr;
    eng::Node2D* interactables_node = nullptr;
    eng::Node2D* plants_node = nullptr;
    eng::Node2D* player_interactables_node = nullptr;
    eng::Node2D* collectables_node = nullptr;
    Tile_Map* tiles = nullptr;
    CanvasPreview* canvas_preview = nullptr;
    IslandGround* ground = nullptr;
    // Adding, dropping, putting back, mirroring and removing objects (island_placement.h).
    IslandPlacement* placement = nullptr;
    // The bounds, the upper extension, the beach strips and the oceans (island_shores.h).
    IslandShores* shores = nullptr;
    // The tint of the hour over the whole world; the refresh (carrots, shells, music,
    // clouds); the start sequence and the returns of focus.
    DayNightCycle* day_night = nullptr;
    IslandRefresh* refresher = nullptr;
    IslandStart* starter = nullptr;

    // --- state ---------------------------------------------------------------------------
    double next_bun_spawn_time = INF;
    eng::Vec2 island_origin;
    float max_x = 1500;
    float max_y = 1000;
    float LEFT_BOUNDARY, RIGHT_BOUNDARY, TOP_BOUNDARY, BOTTOM_BOUNDARY;
    int free_spots = 0;
    int max_occupancy = 0;

    // --- load ----------------------------------------------------------------------------
    void load_first_stage(LoadingScreen* caller) override;
    // The object made for the saved entry at this index of the saved interactables list
    // (none when it was not placed: an unconfirmed structure, an unknown record). Buns' and
    // oceans' saved references go through here.
    Prop* object_for_saved_index(int saved_index) const;
    // The bun visits: the saved buns' fate, spawn passes, offline tips and the bun loader
    // (game/island/island_buns.h).
    IslandBuns& bun_visits() { return *buns_; }
    bool spawn_in_progress() const;

    // Steps of the start: every restored object, plant and character back on the grid where
    // it was saved, the ready objects' seats counted and their signals connected.
    // Objects in `placed_already` (the oceans the shores have just added) are left as they are.
    void place_restored_objects(const std::set<const eng::Node*>& placed_already = {});
    // Tries one bun spawn pass (announced first, for watchers).
    void respawn_island();
    eng::Signal<> spawn_pass_tried;
    int spawn_passes_tried() const { return spawn_passes_tried_; }

    // --- save ----------------------------------------------------------------------------
    void save(IslandSave& savefile, const eng::Value& dict_to_append = eng::Value::object());

    // --- queries -------------------------------------------------------------------------
    std::vector<eng::Node*> get_interactables() const;
    std::vector<eng::Node*> get_plants() const;
    bool has_interactable(int id) const;
    bool has_plant(int id) const;
    bool is_bun_on_island(int bun_id) const;
    Bun* get_bun_on_island(int bun_id) const;
    std::vector<Bun*> get_buns_on_island() const;
    bool is_construction_ongoing() const;
    std::vector<eng::Node*> get_nodes_with_hiding_spots() const;
    std::vector<eng::Node*> get_hiding_spots() const;
    eng::Node* get_hiding_spot() const;
    bool is_position_outside_boundaries(eng::Vec2 target) const;
    bool is_position_outside_hide_and_seek_boundaries(eng::Vec2 target) const;
    float get_world_upper_bound() const { return TOP_BOUNDARY; }
    float get_world_upper_canvas_bound() const;
    float get_world_lower_canvas_bound() const;
    bool does_island_have_upper_beaches() const;

    // --- seats ---------------------------------------------------------------------------
    void connect_interactable_island_signals(Prop* object);
    void _on_free_spots_changed(int delta);
    void _on_structure_add_occupancy_spots(Interactable* structure);
    void _on_interactable_remove_occupancy_spots(Interactable* object);

    // --- placing -------------------------------------------------------------------------
    // Places the object on the grid near `pos` (in the plants or the objects group) and counts
    // an item's seats; false when no cell fits (the object is then not on the island).
    bool add_item_to_island(Prop* item, eng::Vec2 pos, std::optional<float> orientation = std::nullopt);
    void remove_item_from_island(Prop* item, bool remove_occupancy_spots = true);
    void _on_drag_item_start(Prop* item, eng::Vec2 screen_position);
    eng::Task _on_drag_item_release();
    void _on_flip_prop(Prop* prop);
    // A drag still under way ends now, the object back in its place (before a save, at quit).
    void settle_drag();
    // The hat seller: made by `make_mako` on first use (the seller's own class sets it) and
    // kept; taken off and placed again at a random free spot around the island's origin,
    // mirrored half the time. False (and off the island) when no spot is free or nothing
    // makes a seller yet.
    bool spawn_mako();
    std::function<eng::Node2D*()> make_mako;
    eng::Node2D* mako() const { return mako_.get(); }
    // The hat seller's arrival, once "friendly_hooman" is first earned: placed, the camera
    // glides to it at its closest zoom, it introduces itself and the hats, and when every
    // screen has closed the camera's zoom goes back; without a free spot a notice says so.
    eng::Task unlock_mako();
    // --- structures and characters (game/island/island_structures.cpp) -----------------------
    // A structure's placement or move was cancelled: back where it was, or to the inventory.
    eng::Task restore_structure_saved_position(Structure* structure, bool remove_from_island);
    // A dropped structure asks for its spot to be confirmed (its move menu; at once while the
    // game has no floating menus).
    void on_structure_dropped(Structure* structure);
    // The tutorial's shopkeeper at the world's origin (kept in Globals.tutorial_dango).
    eng::Task add_tutorial_dango(bool box_mode = false);
    // One unit of the record leaves the inventory and its new object stands at `world`, as the
    // inventory's drag-out will do; false (nothing changed) when it is not owned or does not fit.
    bool place_from_inventory(int item_id, eng::Vec2 world);

    // A new world object for a catalogue record (a structure, an item or a plant), not yet
    // on the island.
    Prop* make_object(const std::shared_ptr<Item_Resource>& record) const;

    // --- a new object dragged out of the inventory -----------------------------------------
    // The object being dragged came out of the inventory just now (it was never placed).
    bool is_drag_out(const Prop* item) const;
    // Ends a drag out of the inventory at once: the unit goes back into the inventory, the
    // object is freed, the HUD returns and the inventory menu leaves. Runs before every save
    // of the inventory, so a save never writes the inventory short of a unit in the air.
    // False when no such drag is under way.
    bool put_back_drag_out();

    // --- the tip jar ---------------------------------------------------------------------
    // The notice of a full jar, with its Collect All (once the stack is empty).
    void display_full_tipjar_notif();

    eng::Signal<> tut_dango_loaded;
    eng::Signal<> plants_loaded;
    eng::Signal<> interactables_loaded;
    eng::Signal<int> bun_loaded;

protected:
    void _ready() override;
    void _process(double dt) override;
    void _notification(int what) override;

private:
    eng::Task load_on_main_loop(LoadingScreen* caller);
    eng::Task prepare_pictures();
    eng::Task add_tutorial_plants();
    eng::Task start_sequence();
    bool counts_seats(const Prop* object) const;
    void watch_drag_out();
    void connect_structure_signals(Structure* structure);
    eng::Task put_npcs_after_load();

    const IslandData& data_;
    std::unique_ptr<IslandBuns> buns_;
    std::map<int, eng::Handle<Prop>> saved_index_objects_;
    eng::Handle<Prop> dragged_;
    eng::Handle<eng::Node2D> mako_;
    bool drag_out_watched_ = false;
    int spawn_passes_tried_ = 0;
};
