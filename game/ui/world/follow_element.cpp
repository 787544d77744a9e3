/*
 * Moves a screen element toward a goal that subclasses recompute. Each frame _process calls
 * refresh_follow_position, covers part of the way to follow_position and clamps the result;
 * without a follow_position the element stays put. _ready only clamps the starting position, so an
 * element that should begin at its goal has to be placed there first.
 */
#include "game/ui/world/follow_element.h"

#include <algorithm>
#include <cmath>

#include "game/ui/ui.h"

using namespace eng;

FollowElement::FollowElement(std::string name) : Control(std::move(name)) {}

// At 1/60 s about 0.58 of the distance is left, so 0.42 is covered. Two half frames multiply to
// the same remainder, which makes the motion independent of frame rate.
float FollowElement::ease_fraction(double dt) { return float(1.0 - std::pow(10.0, -EASE_RATE * dt)); }

Vec2 FollowElement::canvas_position_of(const Node* node) {
    if (auto* c = dynamic_cast<const Control*>(node)) return c->get_screen_transform().origin;
    if (auto* item = dynamic_cast<const CanvasItem*>(node)) return item->get_screen_transform().origin;
    return {};
}

Vec2 FollowElement::clamp_position_to_world(Vec2 pos, Vec2 s) const {
    UI* ui = UI::get();
    std::optional<Rect2> bounds = ui ? ui->world_canvas_bounds() : std::nullopt;
    if (!bounds) return pos;
    float left = bounds->position.x + s.x * 0.5f, right = bounds->end().x - s.x * 0.5f;
    float top = bounds->position.y + s.y * 0.5f, bottom = bounds->end().y - s.y * 0.5f;
    // Bounds narrower than the element put left past right, where std::clamp is undefined, so that
    // axis is left alone.
    if (left <= right) pos.x = std::clamp(pos.x, left, right);
    if (top <= bottom) pos.y = std::clamp(pos.y, top, bottom);
    return pos;
}

void FollowElement::_ready() {
    Control::_ready();
    set_process(true);
    refresh_follow_position();
    set_position(clamp_position_to_world(position(), get_rect_size()));
}

void FollowElement::_process(double dt) {
    refresh_follow_position();
    if (!follow_position || !is_inside_tree()) return;
    target_position = *follow_position;
    Vec2 pos = position();
    if (pos == target_position) return;
    pos = pos + (target_position - pos) * ease_fraction(dt);
    set_position(clamp_position_to_world(pos, get_rect_size()));
}
