#pragma once
// A world region made of collision shapes on collision layers (bit masks). The tree's
// physics space answers point and overlap queries over every area in the world canvas, and
// hands pointer events to the areas under the pointer (picking), with enter and exit calls
// for hovering. Areas under a screen layer (the drag preview, the HUD) take no part.

#include <cstdint>
#include <vector>

#include "engine/physics/collision_shape.h"
#include "engine/scene/canvas_item.h"

namespace eng {

struct InputEvent;

class Area2D : public Node2D {
public:
    using Node2D::Node2D;
    ~Area2D() override;

    // Returns the shape's index.
    int add_shape(CollisionShape shape);
    std::vector<CollisionShape>& shapes() { return shapes_; }
    const std::vector<CollisionShape>& shapes() const { return shapes_; }
    void set_shape_disabled(int index, bool disabled);

    std::uint32_t collision_layer() const { return collision_layer_; }
    void set_collision_layer(std::uint32_t bits) { collision_layer_ = bits; }
    void set_collision_layer_bit(int bit, bool on);
    bool get_collision_layer_bit(int bit) const { return (collision_layer_ >> bit) & 1u; }
    // The layers this area looks at in its overlap lists.
    std::uint32_t collision_mask() const { return collision_mask_; }
    void set_collision_mask(std::uint32_t bits) { collision_mask_ = bits; }

    // Picking: pointer events reach `_input_event` only while this is on and the area shows.
    bool is_input_pickable() const { return input_pickable_; }
    void set_input_pickable(bool on) { input_pickable_ = on; }
    // Overlap lists are answered only while monitoring.
    bool is_monitoring() const { return monitoring_; }
    void set_monitoring(bool on) { monitoring_ = on; }

    // In the world canvas (not under a screen layer) and inside the tree.
    bool in_world() const { return registered_; }
    // Some enabled shape holds the world point.
    bool has_point(Vec2 world_point) const;
    // Areas whose layers meet this area's mask and whose shapes overlap this one's.
    std::vector<Area2D*> get_overlapping_areas() const;
    bool overlaps_area(const Area2D& other) const;

    // Called by the physics space for each pointer event over one of the area's shapes, front
    // areas first. Every area under the point gets the same event: one that sets `handled`
    // tells the ones behind that it was taken.
    virtual void _input_event(InputEvent& /*event*/, int /*shape_index*/) {}

    Signal<> mouse_entered;
    Signal<> mouse_exited;

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    friend class PhysicsSpace2D;
    std::vector<CollisionShape> shapes_;
    std::uint32_t collision_layer_ = 1;
    std::uint32_t collision_mask_ = 1;
    bool input_pickable_ = true;
    bool monitoring_ = true;
    bool registered_ = false;
};

}  // namespace eng
