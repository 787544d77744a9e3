#pragma once
// Anything drawn: visibility, inherited colour (modulate) and own colour (self_modulate),
// draw order by z_index, optional y-sorting of children. Node2D (world objects) and Control
// (UI) derive from it. CanvasLayer groups items into a layer drawn in layer order.

#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace eng {

class Painter;
class CanvasLayer;

class CanvasItem : public Node {
public:
    using Node::Node;

    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every canvas ancestor up to its layer, and the layer shown.
    bool is_visible_in_tree() const;

    Color modulate() const { return modulate_; }
    void set_modulate(Color c) { modulate_ = c; }
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color c) { self_modulate_ = c; }
    // The colour this item is drawn with: its canvas tint x every ancestor's modulate (no
    // canvas tint when it or an ancestor is unshaded).
    Color inherited_modulate() const;
    // Unshaded: this item and everything below it take neither the canvas tint nor lights.
    // While a light is on they are drawn after the lit world, in their own order.
    bool is_unshaded() const { return unshaded_; }
    void set_unshaded(bool on) { unshaded_ = on; }

    int z_index() const { return z_index_; }
    void set_z_index(int z) { z_index_ = z; }
    // Children are drawn in order of their y position (lowest on screen last).
    bool y_sort_enabled() const { return y_sort_; }
    void set_y_sort_enabled(bool on) { y_sort_ = on; }

    // A promise that this item and everything below it draw only inside `local` (this item's
    // own space): the frame's walk skips the whole subtree while that lands off the window.
    // Keep it in step with what is drawn below (a label or a bubble reaching out must be in it).
    void set_draw_bounds(const Rect2& local) {
        draw_bounds_ = local;
        has_draw_bounds_ = true;
    }
    void clear_draw_bounds() { has_draw_bounds_ = false; }
    bool has_draw_bounds() const { return has_draw_bounds_; }
    const Rect2& draw_bounds() const { return draw_bounds_; }

    // Local transform relative to the parent canvas item (or the layer).
    virtual Transform2D get_transform() const { return {}; }
    // Layer space: the transform up to (not including) the layer's own transform. For the
    // world this is world space.
    Transform2D get_global_transform() const;
    // Canvas units on screen: includes the layer's transform (for the world, the camera).
    Transform2D get_screen_transform() const;
    // The transform of the layer this item is drawn in (canvas units).
    Transform2D layer_to_screen() const;
    // The position used for y-sorting.
    virtual float sort_y() const { return get_transform().origin.y; }

    CanvasLayer* canvas_layer() const;

    // The draw step: the painter already has this item's global transform and colour.
    virtual void _draw(Painter& /*p*/) {}
    // Asks for a redraw; drawing happens every frame anyway, so this only keeps the name.
    void queue_redraw() {}

    Signal<> visibility_changed;

protected:
    bool visible_ = true;
    Color modulate_;
    Color self_modulate_;
    int z_index_ = 0;
    bool y_sort_ = false;
    bool unshaded_ = false;
    bool has_draw_bounds_ = false;
    Rect2 draw_bounds_;
};

class Node2D : public CanvasItem {
public:
    using CanvasItem::CanvasItem;

    Vec2 position() const { return position_; }
    void set_position(Vec2 p) { position_ = p; }
    float rotation() const { return rotation_; }
    void set_rotation(float r) { rotation_ = r; }
    float rotation_degrees() const { return rad_to_deg(rotation_); }
    void set_rotation_degrees(float d) { rotation_ = deg_to_rad(d); }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }

    Vec2 global_position() const { return get_global_transform().origin; }
    void set_global_position(Vec2 p);
    Vec2 to_local(Vec2 layer_point) const { return get_global_transform().xform_inv(layer_point); }
    Vec2 to_global(Vec2 local_point) const { return get_global_transform().xform(local_point); }

    Transform2D get_transform() const override {
        if (rotation_ != 0) return Transform2D::make(position_, rotation_, scale_);
        // Unrotated (most of the world): the same numbers as make() with cos 1, sin 0, minus
        // two trig calls per node per frame.
        Transform2D t;
        t.x = Vec2{1.0f, 0.0f} * scale_.x;
        t.y = Vec2{-0.0f, 1.0f} * scale_.y;
        t.origin = position_;
        return t;
    }
    float sort_y() const override { return position_.y; }

protected:
    Vec2 position_;
    float rotation_ = 0;
    Vec2 scale_{1, 1};
};

// A separate drawing layer (HUD, menus, loading screen). Items below it draw in its space,
// which follows the canvas scaling but not the world camera unless follow_viewport is set.
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = {}, int layer = 1) : Node(std::move(name)), layer_(layer) {}

    int layer() const { return layer_; }
    void set_layer(int l) {
        if (l == layer_) return;
        layer_ = l;
        note_structure_change();
    }
    bool is_visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }
    // Multiplies everything drawn in this layer, with the CanvasModulates under it.
    Color tint() const { return tint_; }
    void set_tint(Color c) { tint_ = c; }
    // World layers follow the camera (the tree's canvas transform).
    bool follow_viewport() const { return follow_viewport_; }
    void set_follow_viewport(bool on) { follow_viewport_ = on; }

    Transform2D get_transform() const;  // includes the canvas scaling and, if following, the camera

private:
    int layer_;
    bool visible_ = true;
    Vec2 offset_;
    Vec2 scale_{1, 1};
    Color tint_;
    bool follow_viewport_ = false;
};

}  // namespace eng
