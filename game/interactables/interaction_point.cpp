/*
 * Holds the state of one seat and tells listeners when it is taken or freed. A seat goes from free
 * to reserved to taken through the two link_bun calls, and unlink_bun clears it; the record and
 * the node replace each other. It also builds the pose animation id and draws the seat's marker.
 */
#include "game/interactables/interaction_point.h"

#include <cmath>

#include "engine/render/painter.h"
#include "game/catalog/bun_resource.h"
#include "game/interactables/interactable.h"
#include "game/state/globals.h"

namespace {
const eng::Color REFUSED = eng::Color::html("#f67d7d");

std::int64_t draw_int(std::int64_t from, std::int64_t to) {
    // Both ends are inclusive, as callers pass a count less one. An empty range gives its start
    // without a draw.
    Globals* g = Globals::get();
    if (to <= from) return from;
    return g ? g->rng().randi_range(from, to) : from;
}
}  // namespace

Interaction_Point::Interaction_Point(std::string name) : eng::Node2D(std::move(name)) {}

void Interaction_Point::_ready() {
    eng::Node2D::_ready();
    occupied = false;  // no signal at start
}

void Interaction_Point::set_occupied(bool value) {
    occupied = value;
    occupied_changed.emit(value);
}

void Interaction_Point::link_bun(std::shared_ptr<Bun_Resource> record) {
    if (!occupied) set_occupied(true);
    bun_record_ = std::move(record);
    bun_node_.reset();
    bun_id_ = bun_record_ ? bun_record_->id : -1;
}

void Interaction_Point::link_bun(eng::Node* bun_node, int bun_id) {
    // A reserved seat is already occupied, so taking it sends no second signal and the free count
    // drops once. For a free seat the signal leaves before the new link is stored.
    if (!occupied) set_occupied(true);
    bun_record_.reset();
    bun_node_ = eng::Handle<eng::Node>(bun_node);
    bun_id_ = bun_id;
}

void Interaction_Point::unlink_bun() {
    set_occupied(false);
    bun_record_.reset();
    bun_node_.reset();
    bun_id_ = -1;
}

bool Interaction_Point::is_linked_to(int bun_id) const {
    // A slot held by a floating item is occupied with no bun and id -1; this test keeps it from
    // matching -1.
    if (!bun_record_ && !bun_node_) return false;
    return occupied && bun_id_ == bun_id;
}

std::string Interaction_Point::get_animation_id() const {
    if (!use_specific_anim_name.empty()) return use_specific_anim_name;
    std::string pose;
    // Index 2 on item 20 with poses_per_index 3 gives 20_2_0, 20_2_1 or 20_2_2 before the suffix.
    // The draw is random, so two calls may differ.
    if (use_index) {
        pose = std::to_string(index());
        if (poses_per_index > 1) pose += "_" + std::to_string(draw_int(0, poses_per_index - 1));
    } else if (!use_specific_anim_index.empty()) {
        // Normalises the text: 03 becomes 3, and text without a leading number becomes 0.
        pose = std::to_string(std::atoi(use_specific_anim_index.c_str()));
    } else {
        int n = parent_interactable ? parent_interactable->get_num_poses() : 1;
        pose = std::to_string(draw_int(0, std::max(1, n) - 1));
    }
    int item_id = parent_interactable ? parent_interactable->id : 0;
    std::string suffix = parent_interactable ? parent_interactable->get_special_animation_suffix() : "";
    return std::to_string(item_id) + "_" + pose + suffix;
}

void Interaction_Point::show_markers(bool tint) {
    markers_visible_ = true;
    marker_color_ = tint ? REFUSED : eng::Color::white();
}

void Interaction_Point::hide_markers() {
    markers_visible_ = false;
    marker_color_ = eng::Color::white();
}

void Interaction_Point::_draw(eng::Painter& p) {
    if (!markers_visible_) return;
    // A little paw print: where a bun could sit.
    eng::Color c = marker_color_;
    p.ellipse({0, 0}, {11, 9}, eng::Color(1, 1, 1, 0.9f) * c);
    p.ellipse({0, 1}, {8, 6}, eng::Color(0.96f, 0.55f, 0.62f, 0.95f) * c);
    // Three toes at x -6.5, 0 and 6.5, the middle one 2 units higher.
    for (int i = -1; i <= 1; ++i) p.circle({float(i) * 6.5f, -9.0f + std::abs(float(i)) * 2}, 3.2f, eng::Color(0.96f, 0.55f, 0.62f, 0.95f) * c);
}
