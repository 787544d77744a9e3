/*
 * Grows collectable carrots by chance on fixed spots among a plant's leaves. init_prop makes the
 * spots from the plant's life data; _ready and a return of focus after a long absence then call
 * spawn_carrots to fill empty ones. A carrot is a child of its spot, so the tree itself records
 * which spots are taken. Collecting one detaches it and frees the spot.
 */
#include "game/island/giant_carrot.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/item_resource.h"
#include "game/island/carrot_collectable.h"
#include "game/island/island.h"
#include "game/island/island_life_data.h"
#include "game/island/sway_pivot.h"
#include "game/state/globals.h"

namespace {
// The roll runs from 0 to 99 inclusive, so 80 succeeds on 0 to 79, 0 never does and 100 always
// does. Without Globals nothing succeeds.
bool chance(int in_100) {
    Globals* g = Globals::get();
    return g && g->world_rng().randi_range(0, 99) < in_100;
}
}  // namespace

GiantCarrot::GiantCarrot(std::string name) : Plant(std::move(name)) {
    // On the leaves, so the carrots bend with the wind.
    spots_ = sway_pivot()->add<eng::Node2D>("CarrotSpots");
}

void GiantCarrot::init_prop(std::shared_ptr<Item_Resource> res) {
    Plant::init_prop(std::move(res));
    // Spots are made once; a repeated init keeps those already there and any carrots on them.
    if (!resource || spots_->child_count() > 0) return;
    const PlantLife& life = IslandLifeData::get().plant(resource->id);
    for (std::size_t i = 0; i < life.carrot_spots.size(); ++i) {
        auto* s = spots_->add<eng::Node2D>(SPOT_PREFIX + std::to_string(i));
        s->set_position(life.carrot_spots[i]);
        s->set_scale({CARROT_SCALE, CARROT_SCALE});
    }
}

// Counts every spot, grown or bare, so the reach does not change as carrots come and go. Each
// carrot's box is carried from its spot through the holder and the sway pivot into the plant's
// space.
std::optional<eng::Rect2> GiantCarrot::drawn_reach() const {
    std::optional<eng::Rect2> r = Plant::drawn_reach();
    if (!r) return r;
    const eng::Transform2D to_pivot = sway_pivot()->get_transform() * spots_->get_transform();
    for (eng::Node* n : spots_->children())
        if (auto* s = dynamic_cast<eng::Node2D*>(n))
            r = r->merged(box_under(to_pivot * s->get_transform(), Carrot_Collectable::look_reach()));
    return r;
}

int GiantCarrot::spot_count() const { return int(spots_->child_count()); }

eng::Node2D* GiantCarrot::spot(int idx) const {
    return dynamic_cast<eng::Node2D*>(spots_->find_child(SPOT_PREFIX + std::to_string(idx), false));
}

Carrot_Collectable* GiantCarrot::carrot_at(int idx) const {
    eng::Node2D* s = spot(idx);
    if (!s) return nullptr;
    // A carrot already queued for deletion no longer holds its spot.
    for (eng::Node* c : s->children())
        if (auto* carrot = dynamic_cast<Carrot_Collectable*>(c); carrot && !carrot->is_queued_for_deletion())
            return carrot;
    return nullptr;
}

int GiantCarrot::carrot_count() const {
    int n = 0;
    for (int i = 0; i < spot_count(); ++i) n += carrot_at(i) ? 1 : 0;
    return n;
}

void GiantCarrot::_ready() {
    Plant::_ready();
    // One fresh from the inventory is already being dragged, so it starts bare.
    if (chance(READY_CHANCE)) spawn_carrots();
}

void GiantCarrot::spawn_carrots() {
    if (is_being_dragged) return;
    for (int i = 0; i < spot_count(); ++i)
        if (chance(SPOT_CHANCE) && !carrot_at(i)) spawn_carrot(i);
}

Carrot_Collectable* GiantCarrot::spawn_carrot(int idx) {
    eng::Node2D* s = spot(idx);
    if (!s) return nullptr;
    auto* carrot = new Carrot_Collectable();
    carrot->collect_carrot.connect(this, &GiantCarrot::_on_collect_carrot);
    s->add_child(carrot);
    return carrot;
}

void GiantCarrot::_on_collect_carrot(Carrot_Collectable* carrot) {
    if (!carrot) return;
    // Detached first, so carrot_at reports the spot empty at once, however long the carrot takes
    // to go.
    if (carrot->parent()) carrot->parent()->remove_child(carrot);
    carrot->free_collectable();
}

void GiantCarrot::_notification(int what) {
    Plant::_notification(what);
    if (what != eng::NOTIFICATION_WM_FOCUS_IN) return;
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    // Focus can return while the saved island is still loading; nothing grows before that stage is
    // done.
    if (!island || !island->is_load_stage_finished(Island::SAVE_LOADED)) return;
    if (g->player_was_away() && chance(RETURN_CHANCE)) spawn_carrots();
}
