#pragma once
// A point light of the world canvas: a texture (the engine's soft round light unless one is
// given) centred on the node, times colour and energy, added into the light buffer that
// multiplies the tinted world (see SceneTree::draw). It lights only while enabled, shown and
// inside the tree's root canvas; lights under a CanvasLayer are ignored.

#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"

namespace eng {

class Light2D : public Node2D {
public:
    using Node2D::Node2D;

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    float energy() const { return energy_; }
    void set_energy(float e) { energy_ = e; }
    // Null: the engine's soft light (256 px across at scale 1).
    const TexturePtr& texture() const { return texture_; }
    void set_texture(TexturePtr t) { texture_ = std::move(t); }
    float texture_scale() const { return texture_scale_; }
    void set_texture_scale(float s) { texture_scale_ = s; }
    // The radius of the lit disc in local units, through the texture scale.
    void set_radius(float radius);
    float radius() const;
    // Moves the light's centre from the node's origin (local units).
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }

    // Adds light this frame: enabled, visible in the tree, with energy and some colour, and
    // in the root canvas.
    bool is_lighting() const;
    // The lit square in local units.
    Rect2 local_rect() const;

    static constexpr float BUILTIN_SIZE = 256;

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    bool enabled_ = true;
    Color color_ = Color::white();
    float energy_ = 1;
    TexturePtr texture_;
    float texture_scale_ = 1;
    Vec2 offset_;
};

}  // namespace eng
