/*
 * Draws the texture into the same local rectangle that get_rect reports, so bounds and picture
 * agree.
 */
#include "engine/scene/sprite2d.h"

#include "engine/render/painter.h"

namespace eng {

Rect2 Sprite2D::get_rect() const {
    if (!texture_) return {};
    Vec2 size = texture_->size();
    Vec2 pos = offset_;
    // A 64x32 texture with zero offset starts at (-32, -16).
    if (centered_) pos -= size * 0.5f;
    return {pos, size};
}

void Sprite2D::_draw(Painter& p) {
    if (!texture_) return;
    p.texture_rect(*texture_, get_rect(), nullptr, flip_h_, flip_v_);
}

}  // namespace eng
