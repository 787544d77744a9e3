/*
 * Links the island scene to the code that decides, loads and seats visiting buns. At the start,
 * saved entries are split into buns that stay, whose seat is linked and whose load begins, and
 * buns that left, whose tip goes to the wallet. For new visits the spawner asks here about time,
 * seats and objects, and seat_bun turns a loaded arrival into a node. The shared state is the link
 * on an interaction point: it holds a seat for a record before any node exists, so seat_bun and
 * release_seat check it again. Random draws go through spawn_rng, so call order affects results.
 */
#include "game/island/island_buns.h"

#include <algorithm>
#include <cmath>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun.h"
#include "game/buns/npcs/maron.h"
#include "game/buns/bun_poses.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/interactable.h"
#include "game/interactables/interaction_point.h"
#include "game/interactables/structure.h"
#include "game/island/island.h"
#include "game/island/prop.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/island_save.h"
#include "game/state/wallet.h"

namespace {

// Without Globals the static generator keeps its state between calls, so successive draws still
// differ.
eng::Rng& spawn_rng() {
    if (Globals* g = Globals::get()) return g->rng();
    static eng::Rng fallback;
    return fallback;
}

// A missing key or a value that is not a JSON integer gives the fallback; 3.0 counts as a float
// and is refused.
int entry_int(const eng::Value& e, const char* key, int fallback) {
    auto it = e.find(key);
    return it != e.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

bool entry_bool(const eng::Value& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// The spawner gets the address of the island's next_bun_spawn_time, so the island has to outlive
// this object.
IslandBuns::IslandBuns(Island& island)
    : island_(island), spawner_(*this, spawn_rng(), &island.next_bun_spawn_time) {}

// Joins the loads while the members still exist, because their results come back to this object.
IslandBuns::~IslandBuns() { loader_.join_all(); }

// --- start -----------------------------------------------------------------------------------

int IslandBuns::restore_saved_buns(IslandSave& save, const std::function<Prop*(int)>& object_for_saved_index) {
    Globals* g = Globals::get();
    const double t = now();
    // The flags are matched to the entries by index, so save.buns must keep its order and length
    // until the loop ends; the new list is gathered in stays and assigned afterwards.
    std::vector<bool> left = SpawnRules::left_while_away(int(save.buns.size()), t, island_.next_bun_spawn_time, spawn_rng());
    std::vector<eng::Value> stays, gone;
    int started = 0;
    for (std::size_t i = 0; i < save.buns.size(); ++i) {
        const eng::Value& entry = save.buns[i];
        if (left[i]) {
            gone.push_back(entry);
            continue;
        }
        // Entered as staying before the checks; a branch that rejects the bun has to pop it again,
        // or it would both keep its entry and pay its tip.
        stays.push_back(entry);
        auto record = IslandSave::bun_of(entry);
        Prop* prop = object_for_saved_index(entry_int(entry, "interactable_idx", -1));
        auto* object = dynamic_cast<Interactable*>(prop);
        const int ip_idx = entry_int(entry, "ip_idx", -1);
        // The saved index alone is not trusted: the object there must also carry the saved id and
        // have the saved point. With interactable_id 12 and ip_idx 2, an object with id 15 fails,
        // and so does one with id 12 and two points, since 2 >= 2. Missing keys read as -1 and
        // fail too.
        if (!record || !object || object->id != entry_int(entry, "interactable_id", -1) || ip_idx < 0 ||
            ip_idx >= int(object->get_interaction_points().size())) {
            // Nothing to seat it at: it left while the game was closed.
            eng::log_warning("Island: a saved bun's seat is not on the island; it leaves with its tip");
            gone.push_back(entry);
            stays.pop_back();
            continue;
        }
        auto* structure = dynamic_cast<Structure*>(object);
        // An unready structure seats nobody, but the entry remains in stays: the bun keeps its
        // record, pays no tip and is not counted as started.
        if (structure && !structure->is_structure_ready()) {
            eng::log_info("Saved bun " + record->name + " could not be loaded, because structure " + object->prop_name +
                          " wasn't ready. Backwards time travel?");
            continue;
        }
        Interaction_Point* ip = object->get_interaction_points()[std::size_t(ip_idx)];
        // The first entry to name a seat links it below, so a later entry with the same seat is
        // caught here.
        if (ip->is_occupied()) {
            eng::log_warning("Island: two saved buns name one seat; " + record->name + " leaves with its tip");
            gone.push_back(entry);
            stays.pop_back();
            continue;
        }
        BunLoader::Request r(record);
        r.ip = ip;
        // The load gets its own copy, because save.buns is replaced below while loads may still be
        // running. A savedict that is set also tells seat_bun that this is a restored bun, not a
        // new visit.
        r.savedict = std::make_shared<eng::Value>(entry);
        // The seat is the bun's from now on, before its node exists.
        ip->link_bun(record);
        loader_.start_load_bun_thread(r);
        ++started;
    }
    // The tips of the buns that left, in order, and their entries gone from the record.
    for (const eng::Value& entry : gone) {
        auto record = IslandSave::bun_of(entry);
        // An entry whose record is unknown pays nothing, yet it is still dropped from the save.
        if (!record || !g || !g->wallet) continue;
        const int item_id = entry_int(entry, "interactable_id", 0);
        Tip tip = record->calculate_tip(item_id, entry_bool(entry, "interacted"), &spawn_rng());
        g->wallet->add_tip(record->id, item_id, tip.tip_type, tip.tip_amt);
    }
    save.buns = stays;
    if (!gone.empty() && g) g->request_save("wallet");
    // Counts loads begun, which can be fewer than the entries kept, as buns at unready structures
    // stay without a load.
    return started;
}

bool IslandBuns::restoring() const { return !island_.is_load_stage_finished(Island::SAVE_BUNS_LOADED); }

void IslandBuns::restore_finished() { island_.set_load_stage(Island::SAVE_BUNS_LOADED); }

// --- buns on the island ---------------------------------------------------------------------------

std::vector<Bun*> IslandBuns::get_buns_on_island() const {
    std::vector<Bun*> out;
    if (!island_.tree()) return out;
    // The group spans the whole tree, so the ancestor test keeps out buns that do not belong to
    // this island.
    for (eng::Node* n : island_.tree()->get_nodes_in_group(Bun::SAVE_GROUP))
        if (auto* b = dynamic_cast<Bun*>(n); b && island_.is_ancestor_of(b)) out.push_back(b);
    // In the order of their seats (object, then seat), not of their arrival: loads end in any
    // order, and a pass's draws must meet the buns in the same order every time.
    auto key = [](const Bun* b) {
        // A bun at point 1 of object 2 gets (2, 1), after (2, 0) and before (3, 0). A bun without
        // a seat gets (-1, -1) and comes first; equal keys keep their group order.
        const Interaction_Point* ip = b->interaction_point.get();
        const Interactable* o = ip ? ip->parent_interactable : nullptr;
        return std::make_pair(o ? o->index() : -1, ip ? ip->index() : -1);
    };
    std::stable_sort(out.begin(), out.end(), [&key](const Bun* a, const Bun* b) { return key(a) < key(b); });
    return out;
}

Bun* IslandBuns::get_bun_on_island(int bun_id) const {
    for (Bun* b : get_buns_on_island())
        if (b->id == bun_id) return b;
    return nullptr;
}

void IslandBuns::remove_bun_from_island(Bun* bun) {
    if (bun) bun->despawn(false);
}

void IslandBuns::add_bun_to_island(Bun* bun, Interaction_Point* ip, const std::string& anim_id, bool add_visit) {
    if (!bun) return;
    if (!ip) {
        eng::log_info("Island: there's no room to add " + bun->bun_name + " to the island!");
        return;
    }
    bun->spawn(ip, anim_id, add_visit);
}

// A seat's own animation is used when the seat exists and neither its type nor its flag asks for
// generic poses; otherwise one generic pose is drawn. The draw runs from 0 to size - 1, so the
// generic list must not be empty.
std::string IslandBuns::pose_for(Interaction_Point* ip) const {
    const auto& generic = constants::bun_generic_anims();
    auto random_generic = [&generic]() {
        return generic[std::size_t(spawn_rng().randi_range(0, std::int64_t(generic.size()) - 1))];
    };
    if (!ip) return random_generic();
    if (ip->get_pose_type() == Interaction_Point::GENERIC || ip->use_generic_poses) return random_generic();
    return ip->get_animation_id();
}

// --- SpawnWorld -----------------------------------------------------------------------------------

double IslandBuns::now() const {
    Globals* g = Globals::get();
    return g ? g->clock().unix_time() : 0.0;
}

bool IslandBuns::initialized() const { return island_.is_load_stage_finished(Island::INITIALIZED); }

int IslandBuns::saved_bun_entries() const {
    Globals* g = Globals::get();
    return g && g->island_save ? int(g->island_save->buns.size()) : 0;
}

int IslandBuns::free_spots() const { return island_.free_spots; }
int IslandBuns::max_occupancy() const { return island_.max_occupancy; }

std::vector<Interactable*> IslandBuns::interactables() const {
    std::vector<Interactable*> out;
    for (eng::Node* n : island_.get_interactables())
        if (auto* i = dynamic_cast<Interactable*>(n)) out.push_back(i);
    return out;
}

// Gives minus infinity for whatever is not being built, or has no finite creation time, so a test
// of "ends after t" is false for it without a special case.
double IslandBuns::construction_end(const Interactable& object) {
    auto* s = dynamic_cast<const Structure*>(&object);
    if (!s || !s->under_construction || !std::isfinite(s->creation_time)) return -INFINITY;
    return s->creation_time + CONSTRUCTION_SECONDS;
}

// Takes off the free seats of structures still being built at t. With 10 free spots and a
// structure holding 4 of them until 1300, t = 1200 gives 6 and t = 1300 gives 10, as the
// comparison is strict.
int IslandBuns::free_spots_until(double t) const {
    int n = island_.free_spots;
    for (Interactable* i : interactables())
        if (i->is_structure() && construction_end(*i) > t) n -= i->free_spots;
    return n;
}

bool IslandBuns::construction_ongoing() const { return island_.is_construction_ongoing(); }

// One id per object, so duplicates remain; unlike interactable_ids, inactive objects are included.
std::vector<int> IslandBuns::placed_interactable_ids() const {
    std::vector<int> out;
    for (Interactable* i : interactables()) out.push_back(i->id);
    return out;
}

std::vector<SeatObject> IslandBuns::seat_objects(const Bun_Resource& bun) const {
    Globals* g = Globals::get();
    std::vector<SeatObject> out;
    for (Interactable* i : interactables()) {
        SeatObject s;
        // The address serves as an identity: free_points and reserve look it up again among the
        // current objects.
        s.key = i;
        s.item_id = i->id;
        s.structure = i->is_structure();
        auto* st = dynamic_cast<Structure*>(i);
        const bool ready = !st || st->is_structure_ready();
        s.usable = i->active && ready && !i->interaction_points.empty() && i->free_spots > 0;
        // The favourite test depends on the bun asked about; the keepsake and ocean tests give the
        // same answer for every bun.
        s.priority = g && (g->is_bun_favorite(bun.id, i->id) || g->is_bun_keepsake(i->id) || g->is_ocean_item(i->id) ||
                           g->is_ocean(i->id));
        s.construction_end = construction_end(*i);
        out.push_back(s);
    }
    return out;
}

// The key is compared, never dereferenced, so an object that has since left gives an empty list.
// Three points with the middle one taken give 0 and 2.
std::vector<int> IslandBuns::free_points(const void* object) const {
    std::vector<int> out;
    for (Interactable* i : interactables()) {
        if (i != object) continue;
        for (std::size_t p = 0; p < i->interaction_points.size(); ++p)
            if (!i->interaction_points[p]->is_occupied()) out.push_back(int(p));
    }
    return out;
}

// Links the record alone, which takes the seat while the bun is still loading. An object no longer
// present or a point out of range changes nothing.
void IslandBuns::reserve(const void* object, int point, const BunPtr& bun) {
    for (Interactable* i : interactables()) {
        if (i != object || point < 0 || point >= int(i->interaction_points.size())) continue;
        i->interaction_points[std::size_t(point)]->link_bun(bun);
    }
}

std::vector<SpawnWorld::BunPtr> IslandBuns::catalogue() const {
    Globals* g = Globals::get();
    return g ? g->get_bun_resource_list() : std::vector<BunPtr>{};
}

std::vector<VisitingBun> IslandBuns::buns_on_island() const {
    std::vector<VisitingBun> out;
    for (Bun* b : get_buns_on_island()) {
        VisitingBun v;
        v.key = b;
        v.record = b->resource();
        v.in_game = b->in_game;
        v.interacted = b->interacted;
        if (Interaction_Point* ip = b->interaction_point.get(); ip && ip->parent_interactable)
            v.seat_item_id = ip->parent_interactable->id;
        out.push_back(v);
    }
    return out;
}

void IslandBuns::remove_bun(const VisitingBun& v) {
    // The list is a copy, so despawning a bun cannot disturb the loop; a bun already gone matches
    // nothing.
    for (Bun* b : get_buns_on_island())
        if (b == v.key) remove_bun_from_island(b);
}

Wallet* IslandBuns::wallet() const {
    Globals* g = Globals::get();
    return g ? g->wallet.get() : nullptr;
}

// Unlike a restore, the request names no seat and carries no savedict, so seat_bun treats the
// arrival as a new visit.
void IslandBuns::start_load_bun(const BunPtr& bun) { loader_.start_load_bun_thread(BunLoader::Request(bun)); }

void IslandBuns::request_save(const std::string& what) {
    if (Globals* g = Globals::get()) g->request_save(what);
}

void IslandBuns::save_bun_records(const std::vector<int>& bun_ids) {
    Globals* g = Globals::get();
    if (!g) return;
    // The ids are captured by value because the caller's vector may be gone when the deferred call
    // runs.
    eng::call_deferred(g, [g, bun_ids]() {
        for (int id : bun_ids) g->saver_thread_start(Globals::SaverOp::BUN_DATA_SINGLE, id);
    });
}

// --- BunLoaderHost ------------------------------------------------------------------------------------

eng::Node* IslandBuns::pick_seat(const std::shared_ptr<Bun_Resource>& bun) {
    auto seat = spawner_.pick_new_bun_position(bun);
    if (!seat) return nullptr;
    // The spawner's answer is an address and an index, so both are checked against the current
    // objects before the point is handed out.
    for (Interactable* i : interactables())
        if (i == seat->object && seat->point >= 0 && seat->point < int(i->interaction_points.size()))
            return i->interaction_points[std::size_t(seat->point)];
    return nullptr;
}

// A node that is not an interaction point casts to null, for which pose_for draws a generic pose.
std::string IslandBuns::choose_pose(eng::Node* seat) { return pose_for(dynamic_cast<Interaction_Point*>(seat)); }

double IslandBuns::pose_stagger() { return spawn_rng().randf_range(0.0, Bun::MAX_POSE_STAGGER); }

std::shared_ptr<const BunPoses> IslandBuns::poses() const {
    Globals* g = Globals::get();
    return g ? g->bun_poses : nullptr;
}

// Refusals come before the bun is created, so a false result leaves no node behind. Record, sheets
// and saved state are all set before add_bun_to_island, which spawns the bun.
bool IslandBuns::seat_bun(Arrival& a) {
    auto* ip = dynamic_cast<Interaction_Point*>(a.seat);
    if (!ip || !ip->parent_interactable || !a.record) return false;
    // The seat must still be this bun's (an object removed or dragged meanwhile frees it).
    if (ip->is_occupied() && !ip->is_linked_to(a.record->id)) return false;
    // The builder bun is a bun of its own kind: it goes off to work during a construction.
    Bun* bun = a.record->id == Bun::MARON_ID ? new Maron(a.record->name) : new Bun(a.record->name);
    bun->set_resource(a.record);
    // Moves the sheets out of the arrival, so they must not be read from it afterwards.
    bun->set_spritesheet_anim_maps(std::move(a.sheets));
    bun->pose_stagger = a.pose_stagger;
    // A seat reserved for this bun keeps its link; one that became free during the load is linked
    // again here.
    if (!ip->is_linked_to(a.record->id)) ip->link_bun(bun, a.record->id);
    const bool restore = a.savedict != nullptr;
    if (restore) bun->load(*a.savedict);
    // Seated at once, or as soon as Globals has finished loading (the bun waits for it).
    add_bun_to_island(bun, ip, a.anim_id, !restore);
    return true;
}

void IslandBuns::release_seat(eng::Node* seat, const std::shared_ptr<Bun_Resource>& bun) {
    auto* ip = dynamic_cast<Interaction_Point*>(seat);
    // Undoes a reservation only: a seat with a bun node on it, or one linked to another record, is
    // left alone, so a late release cannot take a seat from its present holder.
    if (ip && bun && !ip->get_bun() && ip->is_linked_to(bun->id)) ip->unlink_bun();
}

// --- IslandQueries ----------------------------------------------------------------------------------------

bool IslandBuns::has_interactable(int item_id) const { return island_.has_interactable(item_id); }
bool IslandBuns::has_plant(int item_id) const { return island_.has_plant(item_id); }

std::vector<int> IslandBuns::interactable_ids() const {
    std::vector<int> out;
    for (eng::Node* n : island_.get_interactables())
        if (auto* p = dynamic_cast<Prop*>(n); p && p->active && p->is_interactable()) out.push_back(p->id);
    return out;
}

// Like interactable_ids, this skips inactive objects and repeats an id for each copy placed.
std::vector<int> IslandBuns::plant_ids() const {
    std::vector<int> out;
    for (eng::Node* n : island_.get_plants())
        if (auto* p = dynamic_cast<Prop*>(n); p && p->active) out.push_back(p->id);
    return out;
}
