#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_map.h"
#include "engine/render/painter.h"

namespace eng {
namespace {
// The glide after a drag loses this share of its speed every second.
constexpr float GLIDE_FRICTION = 0.9f;
constexpr float GLIDE_MIN_SPEED = 30;
// Motion older than this when the finger lifts means the list was held still: no glide.
constexpr double GLIDE_WINDOW = 0.1;
}  // namespace

ScrollContainer::ScrollContainer(std::string name) : Control(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::PASS);
    set_process(true);
}

Control* ScrollContainer::content() const {
    for (Node* n : children())
        if (auto* c = as_control(n)) return c;
    return nullptr;
}

Vec2 ScrollContainer::_get_minimum_size() const {
    // Only as wide as its content needs; any height will do, that is what scrolling is for.
    Control* c = content();
    return c ? Vec2{c->combined_minimum_size().x + BAR_WIDTH + 6, 0} : Vec2{};
}

float ScrollContainer::max_scroll() const {
    Control* c = content();
    if (!c) return 0;
    return std::max(0.0f, c->combined_minimum_size().y - size().y);
}

void ScrollContainer::set_scroll_vertical(float y) {
    float clamped = std::clamp(y, 0.0f, max_scroll());
    if (clamped == scroll_) return;
    scroll_ = clamped;
    place_content();
    scrolled.emit(scroll_);
}

void ScrollContainer::place_content() {
    Control* c = content();
    if (!c) return;
    Vec2 min = c->combined_minimum_size();
    // The content leaves the right margin to the bar.
    float width = std::max(min.x, size().x - BAR_WIDTH - 6);
    fit_child_in_rect(c, Rect2({0, -std::round(scroll_)}, {width, std::max(min.y, size().y)}));
}

void ScrollContainer::_layout() {
    // The content may have shrunk: keep the scroll inside it.
    scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
    place_content();
}

void ScrollContainer::stop_motion() {
    velocity_ = 0;
    dragging_ = false;
    pressed_ = false;
}

void ScrollContainer::_gui_input(InputEvent& e) {
    if (e.type == InputType::WHEEL) {
        if (e.wheel.y == 0 || max_scroll() <= 0) return;
        velocity_ = 0;
        set_scroll_vertical(scroll_ - e.wheel.y * step_);
        accept_event();
        return;
    }
    if (e.is_action_pressed("ui_touch")) {
        pressed_ = true;
        dragging_ = false;
        drag_scrolled_ = false;
        velocity_ = 0;
        press_at_ = e.position;
        press_scroll_ = scroll_;
        return;
    }
    if (e.is_motion() && pressed_ && !InputMap::get().is_action_pressed("ui_touch")) {
        // The release went to someone else (a cell took the tap): the press is over.
        pressed_ = false;
        dragging_ = false;
    }
    if (e.is_motion() && pressed_) {
        float dy = e.position.y - press_at_.y;
        if (!dragging_ && std::abs(dy) >= DRAG_THRESHOLD && max_scroll() > 0) dragging_ = true;
        if (!dragging_) return;
        float before = scroll_;
        set_scroll_vertical(press_scroll_ - dy);
        if (scroll_ != before) drag_scrolled_ = true;
        double since = std::max(clock_ - last_motion_time_, 1.0 / 120.0);
        last_motion_time_ = clock_;
        if (e.relative.y != 0) velocity_ = float(-e.relative.y / since);
        accept_event();
        return;
    }
    if (e.is_action_released("ui_touch") && pressed_) {
        pressed_ = false;
        if (dragging_) {
            dragging_ = false;
            if (clock_ - last_motion_time_ > GLIDE_WINDOW) velocity_ = 0;
            accept_event();
        } else {
            velocity_ = 0;
        }
    }
}

void ScrollContainer::_process(double dt) {
    clock_ += dt;
    if (dragging_ || velocity_ == 0) return;
    float before = scroll_;
    set_scroll_vertical(scroll_ + velocity_ * float(dt));
    velocity_ *= std::pow(1.0f - GLIDE_FRICTION, float(dt));
    if (std::abs(velocity_) < GLIDE_MIN_SPEED || scroll_ == before) velocity_ = 0;
}

void ScrollContainer::_exit_tree() {
    stop_motion();
    Control::_exit_tree();
}

void ScrollContainer::_draw(Painter& p) {
    Control* c = content();
    float total = c ? std::max(c->combined_minimum_size().y, 1.0f) : 1.0f;
    if (total <= size().y + 0.5f) return;
    // The bar sits in the margin the content leaves at the right.
    float track = size().y - 8;
    float h = std::max(36.0f, track * size().y / total);
    float y = 4 + (track - h) * (scroll_ / std::max(1.0f, max_scroll()));
    Rect2 bar({size().x - BAR_WIDTH - 2, y}, {BAR_WIDTH, h});
    p.rounded_rect(Rect2({bar.position.x, 4}, {BAR_WIDTH, track}), BAR_WIDTH / 2, bar_color * Color(1, 1, 1, 0.35f));
    p.rounded_rect(bar, BAR_WIDTH / 2, bar_color);
}

}  // namespace eng
