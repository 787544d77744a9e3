#pragma once
// A world picture: one texture drawn at the node's transform, centred on its position by
// default. Colour comes from modulate/self_modulate like any canvas item.

#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"

namespace eng {

class Sprite2D : public Node2D {
public:
    explicit Sprite2D(std::string name = {}, TexturePtr texture = nullptr)
        : Node2D(std::move(name)), texture_(std::move(texture)) {}

    const TexturePtr& texture() const { return texture_; }
    void set_texture(TexturePtr t) { texture_ = std::move(t); }
    bool centered() const { return centered_; }
    void set_centered(bool c) { centered_ = c; }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    bool flip_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }
    bool flip_v() const { return flip_v_; }
    void set_flip_v(bool f) { flip_v_ = f; }

    // The picture's rectangle in local coordinates (empty without a texture).
    Rect2 get_rect() const;

    void _draw(Painter& p) override;

private:
    TexturePtr texture_;
    bool centered_ = true;
    Vec2 offset_;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

}  // namespace eng
