/*
 * Turns an object's seat list into seat nodes and keeps the count of the free ones. init_prop
 * creates the seats; _ready collects them, links them back and listens for their changes. From
 * then on each change adjusts free_spots and, while counted_by_island holds, goes out as a
 * difference. Buns hang under a node of their own, apart from the seats, so adding a bun does not
 * by itself occupy a seat.
 */
#include "game/interactables/interactable.h"

#include "engine/core/log.h"
#include "game/buns/bun.h"
#include "game/catalog/item_resource.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/ui/ui.h"

Interactable::Interactable(std::string name) : Prop(std::move(name)) {
    interaction_points_node = add<eng::Node2D>("Interaction_Points");
    buns = add<eng::Node2D>("Buns");
}

void Interactable::init_prop(std::shared_ptr<Item_Resource> res) {
    Prop::init_prop(std::move(res));
    // Seats that a subclass added before calling this are kept, as with Ocean and its own layout.
    if (points_taken_ || interaction_points_node->child_count() > 0) return;
    int i = 0;
    for (const SeatLook& seat : look().points) {
        auto* ip = interaction_points_node->add<Interaction_Point>("InteractionPoint" + std::to_string(i++));
        ip->set_position(seat.position);
        ip->flip_h = seat.flip_h;
    }
}

std::optional<eng::Rect2> Interactable::drawn_reach() const {
    std::optional<eng::Rect2> r = Prop::drawn_reach();
    if (!r) return r;
    const eng::Rect2 bun = Bun::seated_reach();
    // Reads the seat nodes, not interaction_points, which stays empty until _ready has run.
    for (eng::Node* n : interaction_points_node->children())
        if (auto* ip = dynamic_cast<Interaction_Point*>(n))
            r = r->merged(eng::Rect2(ip->position() + bun.position, bun.size));
    return r;
}

void Interactable::_ready() {
    Prop::_ready();
    // Connecting twice would count one change double, and resetting free_spots would forget the
    // seats already taken.
    if (points_taken_) return;
    points_taken_ = true;
    interaction_points = get_interaction_points();
    for (Interaction_Point* ip : interaction_points) {
        ip->link_interactable(this);
        ip->occupied_changed.connect([this](bool v) { _on_point_occupied(v); }, this);
    }
    max_occupancy = int(interaction_points.size());
    free_spots = max_occupancy;
}

void Interactable::_exit_tree() {
    hide_occupation_points();
    Prop::_exit_tree();
}

std::vector<Interaction_Point*> Interactable::get_interaction_points() const {
    std::vector<Interaction_Point*> out;
    for (eng::Node* n : interaction_points_node->children())
        if (auto* ip = dynamic_cast<Interaction_Point*>(n)) out.push_back(ip);
    return out;
}

int Interactable::get_num_poses() const { return resource ? resource->num_poses : 0; }

bool Interactable::is_pose_replaces_sprite_active() const {
    for (Interaction_Point* ip : interaction_points)
        if (ip->pose_replaces_sprite && ip->is_occupied()) return true;
    return false;
}

bool Interactable::is_pose_uses_mask_active() const {
    for (Interaction_Point* ip : interaction_points)
        if (ip->use_mask && ip->is_occupied()) return true;
    return false;
}

bool Interactable::counted_by_island() const {
    if (!active || is_under_construction()) return false;
    Island* island = Globals::get() ? Globals::get()->island() : nullptr;
    if (!island || !island->is_ancestor_of(this)) return false;
    // An object being carried is not counted; structures and other objects learn that from
    // different flags.
    if (is_structure()) return !is_structure_being_moved();
    return !is_being_dragged;
}

void Interactable::_on_point_occupied(bool value) {
    int delta = value ? -1 : 1;
    // The object's own count follows each change, even while the island does not count it. With 3
    // free seats, one taken gives a delta of -1 and leaves 2.
    free_spots += delta;
    if (counted_by_island()) free_spots_changed.emit(delta);
}

void Interactable::add_bun(eng::Node* bun) {
    if (!bun) return;
    if (bun->parent()) bun->reparent(buns);
    else buns->add_child(bun);
}

void Interactable::remove_bun(eng::Node* bun) {
    if (!bun || bun->parent() != buns) {
        eng::log_error("Interactable: remove_bun of a bun that does not sit on " + prop_name);
        return;
    }
    // Sent while the last bun is still a child, so listeners can still find it. One of them may
    // move it away, hence the parent test before the removal.
    if (buns->child_count() == 1) interactable_unoccupied.emit();
    if (bun->parent() == buns) buns->remove_child(bun);
}

void Interactable::despawn_buns(bool animate) {
    // A copy: a bun leaving without its poof is out of `buns` at once.
    const std::vector<eng::Node*> seated = buns->children();
    for (eng::Node* n : seated)
        if (auto* b = dynamic_cast<Bun*>(n)) b->despawn(animate);
}

eng::Task Interactable::animate_appear() {
    // The buns' animations are started but not awaited; this task ends with the object's own.
    for (eng::Node* n : buns->children())
        if (auto* b = dynamic_cast<Bun*>(n)) b->animate_appear();
    co_await Prop::animate_appear();
}

eng::Task Interactable::animate_disappear() {
    for (eng::Node* n : buns->children())
        if (auto* b = dynamic_cast<Bun*>(n)) b->animate_disappear();
    co_await Prop::animate_disappear();
}

void Interactable::show_occupation_points() {
    // An object with a plain white modulate gets tinted markers; one already coloured gets white
    // ones.
    bool tint = modulate().is_white_opaque();
    for (Interaction_Point* ip : interaction_points)
        if (!ip->is_occupied()) ip->show_markers(tint);
}

void Interactable::hide_occupation_points() {
    for (Interaction_Point* ip : interaction_points) ip->hide_markers();
}

void Interactable::on_drag_start() { interactable_remove_occupancy_spots.emit(this); }
