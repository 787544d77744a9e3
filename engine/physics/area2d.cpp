/*
 * Keeps an area's membership of the tree's physics space in step with its place in the scene:
 * entering the tree registers it, leaving or destruction removes it. registered_ records that
 * membership and gates the overlap queries, while shape edits and the point test work on the
 * area's own list either way.
 */
#include "engine/physics/area2d.h"

#include "engine/core/log.h"
#include "engine/physics/physics_space.h"
#include "engine/scene/scene_tree.h"

namespace eng {

Area2D::~Area2D() {
    if (registered_ && tree()) tree()->physics_space().remove(this);
}

int Area2D::add_shape(CollisionShape shape) {
    shapes_.push_back(std::move(shape));
    return int(shapes_.size()) - 1;
}

void Area2D::set_shape_disabled(int index, bool disabled) {
    if (index < 0 || index >= int(shapes_.size())) {
        log_error("Area2D: no shape " + std::to_string(index) + " on " + name());
        return;
    }
    shapes_[size_t(index)].disabled = disabled;
}

void Area2D::set_collision_layer_bit(int bit, bool on) {
    if (bit < 0 || bit > 31) return;
    if (on)
        collision_layer_ |= (1u << bit);
    else
        collision_layer_ &= ~(1u << bit);
}

bool Area2D::has_point(Vec2 world_point) const {
    Vec2 local = get_global_transform().xform_inv(world_point);
    for (const CollisionShape& s : shapes_)
        if (!s.disabled && s.contains(local)) return true;
    return false;
}

std::vector<Area2D*> Area2D::get_overlapping_areas() const {
    if (!registered_ || !monitoring_) return {};
    return tree()->physics_space().overlapping_areas(*this);
}

// Looks at neither layers, masks nor monitoring, so it can be true for a pair that
// get_overlapping_areas leaves out.
bool Area2D::overlaps_area(const Area2D& other) const {
    return registered_ && other.registered_ && PhysicsSpace2D::shapes_overlap(*this, other);
}

void Area2D::_enter_tree() {
    Node2D::_enter_tree();
    // Areas under a screen layer live in that layer's space, not the world's.
    if (canvas_layer() || !tree()) return;
    tree()->physics_space().add(this);
    registered_ = true;
}

void Area2D::_exit_tree() {
    // The space keeps raw pointers, so a registered area must be taken out before it goes.
    if (registered_ && tree()) tree()->physics_space().remove(this);
    registered_ = false;
    Node2D::_exit_tree();
}

}  // namespace eng
