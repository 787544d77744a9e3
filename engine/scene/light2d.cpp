/*
 * Keeps a light registered while it is in a tree, and derives its lit square from texture size,
 * scale and offset.
 */
#include "engine/scene/light2d.h"

#include "engine/scene/scene_tree.h"

namespace eng {

void Light2D::set_radius(float radius) {
    float size = texture_ ? float(texture_->width()) : BUILTIN_SIZE;
    // Only the scale is stored: radius 64 on the built-in 256 gives 0.5.
    texture_scale_ = size > 0 ? radius * 2.0f / size : 0.0f;
}

float Light2D::radius() const { return local_rect().size.x * 0.5f; }

Rect2 Light2D::local_rect() const {
    Vec2 size = texture_ ? texture_->size() : Vec2{BUILTIN_SIZE, BUILTIN_SIZE};
    size = size * texture_scale_;
    return Rect2(offset_ - size * 0.5f, size);
}

bool Light2D::is_lighting() const {
    // Written as !(x > 0) so that a NaN energy or scale also counts as unlit.
    if (!enabled_ || !(energy_ > 0) || !(texture_scale_ > 0)) return false;
    if (color_.r <= 0 && color_.g <= 0 && color_.b <= 0) return false;
    if (canvas_layer()) return false;
    return is_visible_in_tree();
}

void Light2D::_enter_tree() {
    Node2D::_enter_tree();
    if (tree()) tree()->register_light(this);
}

void Light2D::_exit_tree() {
    if (tree()) tree()->unregister_light(this);
    Node2D::_exit_tree();
}

}  // namespace eng
