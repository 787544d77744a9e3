/*
 * Builds the island scene, loads and saves what stands on it, and answers questions about it for
 * the rest of the game. The constructor creates the helpers for ground, grid, shores, buns,
 * placement and start, and many methods simply pass calls on to them. Loading makes the objects
 * from the save, marks SAVE_LOADED, seats the buns, marks SAVE_BUNS_LOADED, tells the loading
 * screen and then runs the start sequence. place_restored_objects later sets the objects on the
 * grid and counts their seats. While it lives, the island lends Globals callbacks that point back
 * into it, and the destructor takes them away.
 */
#include "game/island/island.h"

#include <algorithm>
#include <cmath>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"
#include "game/buns/bun.h"
#include "game/buns/npcs/npc_mako.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/item.h"
#include "game/interactables/ocean.h"
#include "game/interactables/ocean_interactable.h"
#include "game/interactables/structure.h"
#include "game/island/camera2d.h"
#include "game/island/canvas_preview.h"
#include "game/island/bun_debug_keys.h"
#include "game/island/island_buns.h"
#include "game/island/day_night_cycle.h"
#include "game/island/giant_carrot.h"
#include "game/island/island_refresh.h"
#include "game/island/island_start.h"
#include "game/island/prop_lamps.h"
#include "game/island/island_ground.h"
#include "game/island/island_placement.h"
#include "game/island/headwear.h"
#include "game/island/island_shores.h"
#include "game/island/prop.h"
#include "game/island/tile_map.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/loading_screen.h"
#include "game/state/wallet.h"
#include "game/ui/ui.h"

namespace {

// Without Globals the data comes from the default folder.
const IslandData& island_data() {
    Globals* g = Globals::get();
    return IslandData::shared(g ? g->services().data_dir : std::string("data/"));
}

// With y-sorting on, children lower on the screen draw in front of those higher up.
eng::Node2D* sorting_node(eng::Node* parent, const char* name) {
    auto* n = parent->add<eng::Node2D>(name);
    n->set_y_sort_enabled(true);
    return n;
}

// The tutorial's nine starter plants: (catalogue name, position, mirrored).
struct StarterPlant {
    const char* name;
    eng::Vec2 position;
    bool mirrored;
};
const StarterPlant STARTER_PLANTS[] = {
    {"Maple Tree", {-80, -80}, true},       {"Pine Tree", {680, -493}, false},
    {"Pine Tree", {840, -269}, false},      {"Pine Tree", {448, -473}, false},
    {"Lanky Pine Tree", {856, -549}, false}, {"Lanky Pine Tree", {1208, -365}, false},
    {"Lanky Pine Tree", {1032, -541}, false}, {"Bush", {1160, -301}, false},
    {"Palm Tree", {-1150, 720}, false},
};


}  // namespace

// The order of creation matters: children added earlier lie beneath later ones, so ground, grid
// and shores come before the sorted objects. The drag preview needs the grid, and the helpers that
// take the island come after the parts they work with.
Island::Island() : Loadable("Island"), data_(island_data()) {
    LEFT_BOUNDARY = data_.bounds.left;
    RIGHT_BOUNDARY = data_.bounds.right;
    TOP_BOUNDARY = data_.bounds.top;
    BOTTOM_BOUNDARY = data_.bounds.bottom;
    // A replaceable factory; spawn_mako places no seller while it is empty.
    make_mako = []() -> eng::Node2D* { return new NPC_Mako(); };
    ground = add<IslandGround>(data_);
    // Under the loading screen the ground is baked without holding up a frame.
    ground->covered = []() {
        const LoadingScreen* ls = LoadingScreen::get();
        return ls && !ls->load_finished;
    };
    tiles = add<Tile_Map>(data_.cell_size);
    tiles->set_painted_cells(data_.painted_cells);
    // Under the objects: the beaches lie on the ground.
    shores = add<IslandShores>(*this);
    ysort_main_scene = sorting_node(this, "YSort_Main_Scene");
    interactables_node = sorting_node(ysort_main_scene, "Interactables");
    plants_node = sorting_node(ysort_main_scene, "Plants");
    player_interactables_node = sorting_node(ysort_main_scene, "Player_Interactables");
    collectables_node = sorting_node(ysort_main_scene, "Collectables");
    canvas_preview = add<CanvasPreview>();
    canvas_preview->init_tilemap(tiles);
    // Owned by pointer and not as a node in the tree, so the destructor has to stop its loader
    // explicitly.
    buns_ = std::make_unique<IslandBuns>(*this);
#ifdef POME_DEBUG_HOOKS
    add<BunDebugKeys>(*buns_);
#endif
    buns_->loader().bun_loaded.connect([this](int id) { bun_loaded.emit(id); }, this);
    placement = add<IslandPlacement>(*this);
    day_night = add<DayNightCycle>();
    refresher = add<IslandRefresh>(*this);
    starter = add<IslandStart>(*this);
    set_process(true);
}

Island::~Island() {
    // The callbacks capture this island and would dangle after it. They are cleared only if
    // Globals still names this one, since a newer island may have registered its own already.
    if (Globals* g = Globals::get(); g && g->island() == this) {
        g->island_has_item = nullptr;
        g->island_has_bun = nullptr;
        g->island_save_filler = nullptr;
        g->canvas_preview = nullptr;
        g->island_queries = nullptr;
    }
    // Loader work still running must end before the members it may use are destroyed.
    if (buns_) buns_->loader().join_all();
    // A seller that found no spot is off the tree and kept for the next try: it is ours.
    if (eng::Node2D* seller = mako_.get(); seller && !seller->parent()) delete seller;
}

// Hands Globals the callbacks through which other code asks about objects and buns and fills the
// save. Without Globals only the camera limits are set.
void Island::_ready() {
    Loadable::_ready();
    if (Camera2d* cam = Camera2d::get()) cam->set_view_limits(data_.view_limits);
    Globals* g = Globals::get();
    if (!g) return;
    g->canvas_preview = canvas_preview;
    g->island_has_item = [this](int id) { return has_interactable(id) || has_plant(id); };
    g->island_has_bun = [this](int id) { return is_bun_on_island(id); };
    g->island_save_filler = [this](IslandSave& s) { save(s); };
    g->island_queries = buns_.get();
    g->set_island(this);
    watch_drag_out();
    prepare_pictures();
}

// The first frame on the island draws the emoji of every placed object: workers draw them
// while the loading screen still shows, as soon as the island's record is read.
eng::Task Island::prepare_pictures() {
    if (!Globals::get()->is_load_stage_finished(Globals::WALLET))
        co_await Globals::get()->wait_for_load(Globals::WALLET);
    Globals* g = Globals::get();
    eng::Fonts* fonts = eng::ui_fonts();
    const std::shared_ptr<IslandSave> save = g->island_save;
    // The tutorial places its own plants instead of those in the save, so there is nothing to
    // prepare for it.
    if (!g || !fonts || !save || g->tutorial_mode()) co_return;
    std::vector<std::string> emoji;
    // Objects and plants are gathered into one list and prepared in one call; an entry without a
    // catalogue record adds nothing.
    for (const auto* list : {&save->interactables, &save->plants})
        for (const eng::Value& entry : *list)
            if (auto record = IslandSave::item_of(entry))
                for (std::string& e : record->art.emojis()) emoji.push_back(std::move(e));
    fonts->prepare(emoji, CatalogArt::emoji_style());
}

void Island::_process(double) {
    Globals* g = Globals::get();
    if (ground && g) ground->show_grid = g->dragging_mode() || g->construction_mode() || g->dragging_in_progress;
}

// --- load ------------------------------------------------------------------------------------

void Island::load_first_stage(LoadingScreen* caller) {
    eng::log_info("island first stage");
    // The whole stage runs on the main loop: the inventory, the island's signals and every save
    // request it makes stay on the main thread.
    eng::call_deferred(this, [this, caller]() { load_on_main_loop(caller); });
}

// The first match wins, so records with a class of their own are asked for before the general
// kinds: the two special ids before is_item, and the giant carrot before the plain plant it also
// is. The caller must add the result to the tree or delete it. A null record gives null.
Prop* Island::make_object(const std::shared_ptr<Item_Resource>& record) const {
    if (!record) return nullptr;
    Prop* p = nullptr;
    if (record->is_structure())
        p = Structure::make(*record);
    else if (record->id == OCEAN_ID)
        p = new Ocean(record->name);
    else if (record->id == Ocean_Interactable::MOON_JELLYFISH_ID)
        p = new Ocean_Interactable(record->name);
    else if (record->is_item())
        p = new Item(record->name);
    else if (record->is_headwear())
        p = new Headwear(record->name);
    else if (record->is_plant() && std::string(record->class_name()) == "GiantCarrot_Resource")
        p = new GiantCarrot(record->name);
    else if (record->is_plant())
        p = new Plant(record->name);
    else
        p = new Prop(record->name);
    // The object gets its record before the lamps are attached, so they see a finished object.
    p->init_prop(record);
    PropLamps::attach(*p);
    return p;
}

// Plants are looked up by catalogue name. A missing name is logged and skipped, and the others
// still appear.
eng::Task Island::add_tutorial_plants() {
    co_await eng::next_idle();
    Globals* g = Globals::get();
    for (const StarterPlant& s : STARTER_PLANTS) {
        std::shared_ptr<Item_Resource> record;
        if (g)
            for (auto& r : g->PlantResourceList)
                if (r->name == s.name) record = r;
        Prop* plant = make_object(record);
        if (!plant) {
            eng::log_error(std::string("Island: no plant called ") + s.name + " for the tutorial");
            continue;
        }
        plants_node->add_child(plant);
        plant->set_position(s.position);
        if (s.mirrored) plant->set_scale({-1, 1});
        // place_restored_objects moves objects to their saved position, so a starter plant needs
        // one as if it had been loaded. The orientation is the x scale: -1 for the mirrored maple,
        // 1 for the pines.
        plant->saved_position = s.position;
        plant->saved_orientation = plant->scale().x;
    }
    plants_loaded.emit();
}

eng::Task Island::load_on_main_loop(LoadingScreen* caller) {
    Globals* g = Globals::get();
    // Deferred on the loading screen, so it hears of the end after the current step is over. A
    // load without a loading screen just skips this.
    auto finish = [this, caller]() {
        if (caller) eng::call_deferred(caller, [caller]() { caller->island_load_finished(); });
    };
    if (g && g->tutorial_mode()) {
        // The tutorial ends at once while it has no steps: its shopkeeper (add_tutorial_dango)
        // would stay with the tutorial's stock for the whole first session.
        eng::log_info("Island: the tutorial shopkeeper comes with the tutorial's own steps");
        co_await add_tutorial_plants();
        // No saved buns are coming in the tutorial, so the last stage is marked directly.
        set_load_stage(SAVE_BUNS_LOADED);
        finish();
        start_sequence();
        co_return;
    }
    std::shared_ptr<IslandSave> save = g ? g->island_save : nullptr;
    co_await eng::next_idle();
    if (save && g && !g->is_load_stage_finished(Globals::INVENTORY)) {
        // An object saved on its way to the inventory is settled against the inventory's record:
        // wait for it rather than guess.
        bool returning = false;
        for (const auto* list : {&save->interactables, &save->plants})
            for (const eng::Value& entry : *list) returning = returning || entry.contains("to_inventory");
        // One wait covers all entries. A save in which nothing was on its way to the inventory
        // goes ahead without it.
        if (returning) co_await g->wait_for_load(Globals::INVENTORY);
    }
    if (save) {
        // Objects in saved order; every saved index keeps its object (or none), so buns and
        // oceans find theirs even when an entry before them is not placed.
        for (std::size_t i = 0; i < save->interactables.size(); ++i) {
            const eng::Value& entry = save->interactables[i];
            auto record = IslandSave::item_of(entry);
            if (!record) {
                eng::log_error("Island: saved object " + std::to_string(i) + " names no catalogue record; left out");
                continue;
            }
            // True means the entry has been settled against the inventory and must not be placed
            // as well, or the object would exist twice.
            if (IslandPlacement::resolve_returning(entry, record, g->inventory.get())) continue;
            if (record->is_structure()) {
                auto ct = entry.find("creation_time");
                // An infinite creation time marks a structure whose placing was never confirmed.
                // It is not built; its record goes back to the inventory.
                bool unconfirmed = ct != entry.end() && ct->is_number() && std::isinf(ct->get<double>());
                if (unconfirmed) {
                    // The wait further up happens only when some entry was returning, so the
                    // inventory may still be missing here.
                    if (!g->inventory) co_await g->wait_for_load(Globals::INVENTORY);
                    if (g->inventory) g->inventory->insert_item(record);
                    eng::log_info("Island: unconfirmed structure " + record->name + " back to the inventory");
                    continue;
                }
            }
            Prop* object = make_object(record);
            interactables_node->add_child(object);
            object->load(entry);
            // The key is the place in the save, not a running count. If entry 1 of 0, 1 and 2 is
            // left out, the map holds 0 and 2, and object_for_saved_index(1) gives null.
            saved_index_objects_[int(i)] = eng::Handle<Prop>(object);
        }
        interactables_loaded.emit();
        for (const eng::Value& entry : save->plants) {
            auto record = IslandSave::item_of(entry);
            if (!record) {
                eng::log_error("Island: a saved plant names no catalogue record; left out");
                continue;
            }
            if (IslandPlacement::resolve_returning(entry, record, g->inventory.get())) continue;
            Prop* plant = make_object(record);
            plants_node->add_child(plant);
            plant->load(entry);
        }
        plants_loaded.emit();
        const eng::Value& isl = save->island();
        if (isl.is_object()) {
            auto it = isl.find("next_bun_spawn_time");
            // A missing entry, or one that is not a number, leaves the current value as it is.
            if (it != isl.end() && it->is_number()) next_bun_spawn_time = it->get<double>();
        }
    }
    // The saved buns left while the game was closed (with a tip) or are seated again at the
    // seat their entry names, through the saved index's object; the loader marks
    // SAVE_BUNS_LOADED when the last of them sits.
    const int seated = save ? buns_->restore_saved_buns(*save, [this](int i) { return object_for_saved_index(i); }) : 0;
    // Marked once the objects stand in the tree, while buns may still be on their way. Code that
    // waits for SAVE_LOADED, such as the giant carrot's regrowth, may run from here on.
    set_load_stage(SAVE_LOADED);
    put_npcs_after_load();
    // With nobody to seat, the loader has no last bun to mark this stage, and those waiting for it
    // would wait forever.
    if (seated == 0) set_load_stage(SAVE_BUNS_LOADED);
    finish();
    start_sequence();
}

// Gives null both for an index that was left out and for an object that has gone since.
Prop* Island::object_for_saved_index(int saved_index) const {
    auto it = saved_index_objects_.find(saved_index);
    return it == saved_index_objects_.end() ? nullptr : it->second.get();
}

eng::Task Island::start_sequence() { co_await starter->run(); }

void Island::place_restored_objects(const std::set<const eng::Node*>& placed_already) {
    // Every restored object goes back on the grid where it was saved, and the seats of the
    // ready ones are counted.
    for (eng::Node2D* group : {interactables_node, plants_node}) {
        for (eng::Node* n : group->children()) {
            auto* p = dynamic_cast<Prop*>(n);
            // Objects in the given set already stand on the grid; going through them again would
            // count their seats twice.
            if (!p || placed_already.count(n)) continue;
            // Adds to the island's totals just the seats that can be used now. A structure still
            // being built is left out here, and its seats come later through
            // _on_structure_add_occupancy_spots.
            if (auto* i = dynamic_cast<Interactable*>(p); i && counts_seats(p)) {
                max_occupancy += i->max_occupancy;
                free_spots += i->free_spots;
            }
            connect_interactable_island_signals(p);
            // A saved position that is not finite means there is none, so the object stays where
            // it is.
            if (p->saved_position.is_finite()) p->set_global_position(p->saved_position);
            tiles->drag_and_snap(p, p->global_position(), true);
            // Snapping may shift the object, so the place it really got becomes the saved one.
            p->saved_position = p->global_position();
            if (!std::isfinite(p->saved_orientation)) p->saved_orientation = p->scale().x;
        }
    }
    // These need not be props: whatever the grid can place is snapped, but no seats are counted
    // and no island signals are connected.
    for (eng::Node* n : player_interactables_node->children()) {
        auto* c = dynamic_cast<eng::Node2D*>(n);
        if (!c || !dynamic_cast<GridPlaceable*>(c)) continue;
        tiles->drag_and_snap(c, c->global_position(), true);
        if (auto* p = dynamic_cast<Prop*>(c)) p->saved_position = p->global_position();
    }
}

void Island::respawn_island() {
    // Counted and announced before the pass runs, so listeners hear of a try even when no bun
    // comes of it.
    ++spawn_passes_tried_;
    spawn_pass_tried.emit();
    buns_->respawn_island();
}

bool Island::spawn_in_progress() const { return buns_->spawner().spawn_in_progress; }

void Island::_notification(int what) {
    Loadable::_notification(what);
    // Returns of focus are the start's (IslandStart): refresh, notice, then a pass.
    if (what == eng::NOTIFICATION_SHUTDOWN) buns_->loader().join_all();
}

// A structure is judged by whether it is ready and its active flag is not asked; any other
// interactable counts while it is active. Objects without seats, such as plain plants, do not
// count.
bool Island::counts_seats(const Prop* object) const {
    auto* s = dynamic_cast<const Structure*>(object);
    if (s) return s->is_structure_ready();
    return dynamic_cast<const Interactable*>(object) != nullptr && object->active;
}

// --- save ------------------------------------------------------------------------------------

void Island::save(IslandSave& savefile, const eng::Value&) {
    Globals* g = Globals::get();
    // The tutorial saves nothing but its own mark; its plants and buns are not written.
    if (g && g->tutorial_mode()) {
        savefile.save_island(eng::Value{{"tutorial_mode", true}});
        return;
    }
    // Objects are written in the order of the children, and loading refers to them by their index
    // in that list.
    for (eng::Node* n : interactables_node->children())
        if (auto* p = dynamic_cast<Prop*>(n)) p->save(savefile, eng::Value::object());
    for (eng::Node* n : plants_node->children())
        if (auto* p = dynamic_cast<Prop*>(n)) p->save(savefile, eng::Value::object());
    for (Bun* b : get_buns_on_island()) b->save(savefile);
    savefile.save_island(eng::Value{{"next_bun_spawn_time", next_bun_spawn_time}});
}

// --- queries ---------------------------------------------------------------------------------

std::vector<eng::Node*> Island::get_interactables() const { return interactables_node->children(); }
std::vector<eng::Node*> Island::get_plants() const { return plants_node->children(); }

// Inactive objects do not count as present, and the id alone is not enough: the object must also
// say it is interactable. has_plant asks for the active flag and the id only.
bool Island::has_interactable(int id) const {
    for (eng::Node* n : interactables_node->children())
        if (auto* p = dynamic_cast<Prop*>(n); p && p->active && p->id == id && p->is_interactable()) return true;
    return false;
}

bool Island::has_plant(int id) const {
    for (eng::Node* n : plants_node->children())
        if (auto* p = dynamic_cast<Prop*>(n); p && p->active && p->id == id) return true;
    return false;
}

std::vector<Bun*> Island::get_buns_on_island() const { return buns_->get_buns_on_island(); }

Bun* Island::get_bun_on_island(int bun_id) const { return buns_->get_bun_on_island(bun_id); }

bool Island::is_bun_on_island(int bun_id) const { return get_bun_on_island(bun_id) != nullptr; }

bool Island::is_construction_ongoing() const {
    for (eng::Node* n : interactables_node->children())
        if (auto* s = dynamic_cast<Structure*>(n); s && s->under_construction) return true;
    return false;
}

std::vector<eng::Node*> Island::get_nodes_with_hiding_spots() const {
    return tree() ? tree()->get_nodes_in_group("hide") : std::vector<eng::Node*>{};
}

std::vector<eng::Node*> Island::get_hiding_spots() const {
    std::vector<eng::Node*> out;
    for (eng::Node* n : get_nodes_with_hiding_spots()) {
        auto* p = dynamic_cast<Prop*>(n);
        if (!p) continue;
        // A structure still being built offers no hiding places, though it is already in the
        // group.
        if (auto* s = dynamic_cast<Structure*>(p); s && !s->is_structure_ready()) continue;
        for (eng::Node* spot : p->get_hiding_spots()) out.push_back(spot);
    }
    return out;
}

// Shuffles all spots, then takes the first one well inside the island, so each valid spot is
// equally likely. Gives null when none fits. Without Globals the order stays as found.
eng::Node* Island::get_hiding_spot() const {
    std::vector<eng::Node*> spots = get_hiding_spots();
    Globals* g = Globals::get();
    // Swaps from the back: with three spots, the last trades places with one of 0 to 2, then the
    // middle one with 0 or 1. A spot may be swapped with itself.
    for (std::size_t i = spots.size(); i > 1 && g; --i) std::swap(spots[i - 1], spots[size_t(g->rng().randi_range(0, std::int64_t(i) - 1))]);
    for (eng::Node* s : spots) {
        auto* n = dynamic_cast<eng::Node2D*>(s);
        if (n && !is_position_outside_hide_and_seek_boundaries(n->global_position())) return s;
        eng::log_info("Island: hiding spot out of bounds");
    }
    return nullptr;
}

// The top edge is pulled in by 100 units, the others are not. With a top of -1000, y = -950 is
// outside because it is less than -900. A point exactly on a limit still counts as inside.
bool Island::is_position_outside_boundaries(eng::Vec2 t) const {
    return t.x > RIGHT_BOUNDARY || t.x < LEFT_BOUNDARY || t.y < TOP_BOUNDARY + 100 || t.y > BOTTOM_BOUNDARY;
}

// Each side lies 100 units further in than in is_position_outside_boundaries, so the top is inset
// by 200 and the rest by 100.
bool Island::is_position_outside_hide_and_seek_boundaries(eng::Vec2 t) const {
    return t.x > RIGHT_BOUNDARY - 100 || t.x < LEFT_BOUNDARY + 100 || t.y < TOP_BOUNDARY + 200 ||
           t.y > BOTTOM_BOUNDARY - 100;
}

// Turns the world's top edge into a height on the screen, so the result changes as the camera
// moves or zooms. Outside the tree it is the plain world value.
float Island::get_world_upper_canvas_bound() const {
    return tree() ? tree()->canvas_transform().xform({0, TOP_BOUNDARY}).y : TOP_BOUNDARY;
}

float Island::get_world_lower_canvas_bound() const {
    return tree() ? tree()->canvas_transform().xform({0, BOTTOM_BOUNDARY}).y : BOTTOM_BOUNDARY;
}

// --- seats -----------------------------------------------------------------------------------

void Island::connect_interactable_island_signals(Prop* object) {
    // Connecting twice would make each drag, flip or seat change act twice, so an object is
    // connected once and then flagged.
    if (!object || object->connected_to_island) return;
    if (auto* i = dynamic_cast<Interactable*>(object)) {
        i->free_spots_changed.connect(this, &Island::_on_free_spots_changed);
        i->interactable_remove_occupancy_spots.connect(this, &Island::_on_interactable_remove_occupancy_spots);
    }
    // Structures get these on top of the connections for interactables, because they also report
    // when their seats become usable.
    if (auto* s = dynamic_cast<Structure*>(object)) connect_structure_signals(s);
    object->remove_item_from_island.connect(this, &Island::remove_item_from_island);
    object->drag_item_start.connect(this, &Island::_on_drag_item_start);
    // A new object from the inventory came with its release connected already.
    if (!object->drag_item_release.is_connected(this, &Island::_on_drag_item_release))
        object->drag_item_release.connect(this, &Island::_on_drag_item_release);
    object->flip_prop.connect(this, &Island::_on_flip_prop);
    object->connected_to_island = true;
}

void Island::_on_structure_add_occupancy_spots(Interactable* s) { placement->_on_structure_add_occupancy_spots(s); }

void Island::_on_interactable_remove_occupancy_spots(Interactable* i) {
    placement->_on_interactable_remove_occupancy_spots(i);
}

void Island::_on_free_spots_changed(int delta) { placement->_on_free_spots_changed(delta); }

// --- placing ---------------------------------------------------------------------------------

bool Island::add_item_to_island(Prop* item, eng::Vec2 pos, std::optional<float> orientation) {
    return placement->add_item_to_island(item, pos, orientation);
}

void Island::remove_item_from_island(Prop* item, bool remove_occupancy_spots) {
    placement->remove_item_from_island(item, remove_occupancy_spots);
}

void Island::_on_drag_item_start(Prop* item, eng::Vec2 screen_position) {
    placement->_on_drag_item_start(item, screen_position);
}

eng::Task Island::_on_drag_item_release() { co_await placement->_on_drag_item_release(); }

void Island::settle_drag() { placement->settle_drag_now(); }

bool Island::does_island_have_upper_beaches() const { return shores->does_island_have_upper_beaches(); }

// Makes the hat seller at most once while it lives and moves the same one on later calls. Returns
// whether it found a spot.
bool Island::spawn_mako() {
    eng::Node2D* seller = mako_.get();
    if (!seller) {
        if (!make_mako) {
            eng::log_info("Island: no hat seller to place yet");
            return false;
        }
        seller = make_mako();
        if (!seller) return false;
        mako_ = eng::Handle<eng::Node2D>(seller);
    }
    if (seller->parent()) {
        // Its old cells are released before the search, or the seller would stand in its own way.
        tiles->remove_from_tilemap(seller);
        seller->parent()->remove_child(seller);
    }
    // Hidden while the search tries places, and shown only when one fits.
    seller->hide();
    player_interactables_node->add_child(seller);
    Globals* g = Globals::get();
    // The roll runs from 0 to 99, so 0 to 49 mirror it: half of the time.
    bool mirrored = g && g->world_rng().randi_range(0, 99) < 50;
    // Turned before the search, because the footprint cells follow the mirroring and the cells
    // tested must be those it will really cover.
    seller->set_scale({mirrored ? -1.0f : 1.0f, 1.0f});
    if (tiles->drag_and_snap_random(seller, island_origin, max_x, max_y, 200)) {
        seller->show();
        if (auto* p = dynamic_cast<Prop*>(seller)) p->animate_appear();
        if (auto* m = dynamic_cast<NPC_Mako*>(seller)) m->animate_appear();
        return true;
    }
    // A failed search leaves nothing behind on the grid or in the tree. The handle still knows the
    // seller, so the next call tries again with it, and the destructor deletes one that is still
    // without a parent.
    tiles->remove_from_tilemap(seller);
    player_interactables_node->remove_child(seller);
    return false;
}

void Island::_on_flip_prop(Prop* prop) { placement->flip_prop(prop); }
