/*
 * Turns input and requests from other code into target_zoom and target_position, then moves zoom_
 * and position_ towards them in _process. As a last stage apply_view eases the view towards
 * position_, keeps it inside the limits and gives it to the tree. compute_range and
 * compute_box_range supply the bounds for the centre, which depend on target_zoom, so a new zoom
 * has to be set before they are called. During a glide started by lerp_to_target, touch, wheel and
 * key input is held off until _process reports the arrival.
 */
#include "game/island/camera2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_space.h"
#include "engine/scene/scene_tree.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/ui/screen.h"
#include "game/ui/ui.h"

namespace {
Camera2d* g_camera = nullptr;
// Within these distances a value is set equal to its target, because _process compares the two
// exactly to tell when a zoom or a glide has ended.
constexpr float ZOOM_EPSILON = 0.0005f;
constexpr float POSITION_EPSILON = 0.25f;
}  // namespace

Camera2d::Camera2d() : eng::Node("Camera2d") {
    g_camera = this;
    set_process(true);
    target_zoom = zoom_;
}

Camera2d::~Camera2d() {
    if (g_camera == this) g_camera = nullptr;
}

Camera2d* Camera2d::get() { return g_camera; }

void Camera2d::_ready() {
    eng::Node::_ready();
    multitouch_timer_ = add<eng::Timer>("MultitouchTimer", MULTITOUCH_WAIT, true);
    multitouch_timer_->timeout.connect(this, &Camera2d::_on_multitouch_timeout);
    if (Screen* s = Screen::get()) s->screen_orientation_change.connect(this, &Camera2d::_on_orientation_change);
    orientation_task();
    compute_range();
    apply_view(0);
}

bool Camera2d::touchscreen() const { return tree() && tree()->is_touchscreen(); }

bool Camera2d::blocked_by_ui() const {
    // The photo camera and the hide game let the camera move under their screens (they come
    // with their own issues); any other screen on the stack holds it still.
    UI* ui = UI::get();
    return ui && ui->UI_is_busy();
}

void Camera2d::set_view_limits(const eng::ViewLimits& limits) {
    limits_ = limits;
    compute_range();
}

eng::Vec2 Camera2d::clamp_to_view_limits(eng::Vec2 p) const {
    return {std::clamp(p.x, limits_.left, limits_.right), std::clamp(p.y, limits_.top, limits_.bottom)};
}

// The bounds are worked out for target_zoom, not for the zoom on screen, so a target set during a
// zoom already fits its end. Calling this also replaces a box range held in range_ and the CAMERA_
// fields.
eng::CenterRange Camera2d::compute_range() {
    eng::CameraView v = view_;
    if (tree()) v.viewport = tree()->visible_size();
    range_ = v.center_range(limits_, target_zoom);
    CAMERA_LEFT_LIMIT = range_.left;
    CAMERA_RIGHT_LIMIT = range_.right;
    CAMERA_TOP_LIMIT = range_.top;
    CAMERA_BOTTOM_LIMIT = range_.bottom;
    return range_;
}

eng::CenterRange Camera2d::compute_box_range() {
    eng::CenterRange r = compute_range();
    // The box reaches 100 units times the target zoom to each side, cut to the normal range. With
    // box x 200, zoom 1 and a range of -500 to 500, the centre may lie between 100 and 300. With
    // box x 900 both sides become 500, since right is clamped from left upward and cannot fall
    // below it.
    float d = 100 * target_zoom;
    float left = std::clamp(box_position_.x - d, r.left, r.right);
    float right = std::clamp(box_position_.x + d, left, r.right);
    float top = std::clamp(box_position_.y - d, r.top, r.bottom);
    float bottom = std::clamp(box_position_.y + d, top, r.bottom);
    range_ = {left, top, right, bottom};
    CAMERA_LEFT_LIMIT = left;
    CAMERA_RIGHT_LIMIT = right;
    CAMERA_TOP_LIMIT = top;
    CAMERA_BOTTOM_LIMIT = bottom;
    return range_;
}

void Camera2d::lerp_to_target(eng::Vec2 pos, std::optional<float> zoom_lvl, bool set_prev_zoom) {
    // Box mode refuses glides, which is why enable_box_mode calls this before it sets box_active_.
    if (box_active_) return;
    if (set_prev_zoom) prev_zoom_ = zoom_;
    if (zoom_lvl) target_zoom = *zoom_lvl;
    eng::CenterRange r = compute_range();
    target_position = r.clamp(pos);
    lerp_to_target_position_ = true;
}

// Sets the target and waits for _process to land the zoom, forget prev_zoom_ and emit. With no
// zoom remembered it just waits for the next idle step.
eng::Task Camera2d::reset_to_prev_zoom() {
    if (prev_zoom_) {
        resetting_to_prev_zoom_ = true;
        target_zoom = *prev_zoom_;
        co_await reset_zoom_finished;
    }
    co_await eng::next_idle();
}

void Camera2d::set_position(eng::Vec2 pos) {
    smoothing_ = false;
    target_position = clamp_to_view_limits(pos);
    position_ = target_position;
    target_position = compute_range().clamp(target_position);
    // Inside a tree, the apply_view call below uses up one of these two frames and the next
    // _process the other, after which smoothing is on again.
    smoothing_off_frames_ = 2;
    apply_view(0);
}

eng::Task Camera2d::enable_box_mode(eng::Vec2 pos, const eng::Object* owner) {
    if (box_active_) _disable_box_mode();
    box_position_ = clamp_to_view_limits(pos);
    lerp_to_target(box_position_);
    box_owner_ = eng::Handle<eng::Object>(owner);
    box_active_ = true;
    co_await lerp_to_target_position_completed;
    // Box mode may have been switched off during the glide; applying the box range then would
    // confine a free camera.
    if (!box_active_) co_return;
    compute_box_range();
}

void Camera2d::disable_box_mode(const eng::Object* owner) {
    if (!box_active_ || box_owner_.get() != owner) return;
    _disable_box_mode();
}

void Camera2d::_disable_box_mode() {
    box_active_ = false;
    box_owner_.reset();
    box_position_ = {INF, INF};
    compute_range();
}

bool Camera2d::camera_allowed() const {
    if (!tree()) return true;
    eng::Vec2 world = view_.screen_to_world(tree()->pointer_position());
    const eng::PhysicsSpace2D& space = tree()->physics_space();
    Globals* g = Globals::get();
    bool mode = g && (g->construction_mode() || g->dragging_mode() || g->dragging_in_progress);
    if (mode && !space.intersect_point(world, constants::COLLISION_ITEM_LAYER).empty()) return false;
    unsigned refusing = constants::COLLISION_NPC_LAYER | constants::COLLISION_BUN_LAYER |
                        constants::COLLISION_COLLECTABLE_LAYER | constants::COLLISION_PLAYER_INTERACTIVE_LAYER |
                        constants::COLLISION_TRANSPARENT_STRUCTURE_LAYER;
    return space.intersect_point(world, refusing).empty();
}

void Camera2d::forget_touches() {
    can_drag_camera_ = false;
    events_.clear();
    last_drag_distance_ = 0;
}

// Ends the wait begun in _unhandled_input. The check uses where the pointer is now, not where the
// press began.
void Camera2d::_on_multitouch_timeout() {
    Globals* g = Globals::get();
    if (g && g->dragging_in_progress) return;
    if (!camera_allowed()) return;
    can_drag_camera_ = true;
    camera_dragging_active_ = true;
}

void Camera2d::_unhandled_input(eng::InputEvent& e) {
    Globals* g = Globals::get();
    // Dropping the permission means that a pan has to wait out the timer again once the block is
    // over.
    if ((g && g->dragging_in_progress) || blocked_by_ui() || lerp_to_target_position_) {
        forget_touches();
        return;
    }
    auto clamp_zoom = [this](float z) { return std::clamp(z, min_zoom, max_zoom); };
    if (e.is_action_pressed("wheel_zoom_in")) {
        // A smaller zoom is closer. The step starts from zoom_, not from the target: from 1.0 one
        // notch in gives 0.85, and from 0.9 the result 0.765 is raised to min_zoom, 0.8 by
        // default.
        target_zoom = clamp_zoom(zoom_ * (1 - zoom_increment));
        e.handled = true;
        return;
    }
    if (e.is_action_pressed("wheel_zoom_out")) {
        target_zoom = clamp_zoom(zoom_ * (1 + zoom_increment));
        e.handled = true;
        return;
    }
    bool touch = touchscreen();
    if (e.type == eng::InputType::TOUCH) {
        if (e.pressed) {
            events_[e.finger] = e;
            if (events_.size() > 1) {
                can_drag_camera_ = false;
                camera_dragging_active_ = true;
                e.handled = true;
            }
        } else {
            events_.erase(e.finger);
            if (camera_dragging_active_) e.handled = true;
            if (events_.empty()) {
                can_drag_camera_ = false;
                camera_dragging_active_ = false;
                if (multitouch_timer_) multitouch_timer_->stop();
                last_drag_distance_ = 0;
            }
        }
        return;
    }
    if (e.type == eng::InputType::TOUCH_DRAG) {
        events_[e.finger] = e;
        if (events_.size() == 2 && events_.count(0) && events_.count(1)) {
            if (multitouch_timer_) multitouch_timer_->stop();
            e.handled = true;
            camera_dragging_active_ = true;
            can_drag_camera_ = false;
            float d = events_[0].position.distance_to(events_[1].position);
            if (last_drag_distance_ == 0) {
                last_drag_distance_ = d;
                return;
            }
            // Small changes in finger distance are ignored, and the baseline moves just when a
            // step is taken. From 200 with the default sensitivity of 10, a distance of 205 does
            // nothing; 215 multiplies the zoom by 0.85 and becomes the new baseline.
            if (std::abs(d - last_drag_distance_) > zoom_sensitivity) {
                float step = d < last_drag_distance_ ? 1 + zoom_increment : 1 - zoom_increment;
                float z = clamp_zoom(zoom_ * step);
                if (z == zoom_) return;
                target_zoom = z;
                last_drag_distance_ = d;
            }
            return;
        }
    }
    if (!touch && e.type == eng::InputType::MOUSE_BUTTON && e.is_action("ui_touch")) {
        if (e.pressed && !e.echo) {
            events_[e.button] = e;
        } else if (!e.pressed) {
            events_.erase(e.button);
            can_drag_camera_ = false;
            if (camera_dragging_active_) {
                camera_dragging_active_ = false;
                e.handled = true;
                if (multitouch_timer_) multitouch_timer_->stop();
            }
        }
        return;
    }
    bool primary_motion = (e.type == eng::InputType::MOUSE_MOTION && (e.buttons_held & 1)) ||
                          (touch && e.type == eng::InputType::TOUCH_DRAG);
    if (primary_motion && events_.size() == 1) {
        float factor = touch ? 3.0f : 1.3f;
        speed_multiplier = factor;
        // The first motion starts the timer instead of panning; motion before it runs out moves
        // nothing.
        if (multitouch_timer_ && multitouch_timer_->is_stopped() && !can_drag_camera_) {
            e.handled = true;
            multitouch_timer_->start();
        }
        if (can_drag_camera_) {
            camera_dragging_active_ = true;
            e.handled = true;
            eng::CenterRange r = box_active_ ? compute_box_range() : compute_range();
            // Subtracting moves the centre against the pointer, so the world goes with it, and
            // zoom_ turns screen units into world units. With a mouse, 10 units right at zoom 1
            // and setting 1 move the target 13 left.
            target_position = r.clamp(target_position - e.relative * zoom_ * factor * speed_multiplier_settings);
        }
    }
}

void Camera2d::_process(double dt) {
    Globals* g = Globals::get();
    if (!settings_connected_ && g && g->settings()) {
        auto s = g->settings();
        speed_multiplier_settings = float(s->camera_speed());
        s->camera_speed_changed.connect([this](double v) { speed_multiplier_settings = float(v); }, this);
        settings_connected_ = true;
    }
    compute_range();
    eng::CenterRange last = range_;
    if (zoom_ != target_zoom) {
        if (box_active_) {
            // Zooming out in box mode clamps to the box range, zooming in to the full range; in
            // both cases the target is aimed at the box.
            if (zoom_ < target_zoom) last = compute_box_range();
            target_position = clamp_to_view_limits(box_position_);
        }
        zoom_ = eng::CameraView::approach(zoom_, target_zoom, zoom_speed, dt);
        if (std::abs(zoom_ - target_zoom) < ZOOM_EPSILON) zoom_ = target_zoom;
        target_position = last.clamp(target_position);
    } else if (box_active_ && !lerp_to_target_position_) {
        last = compute_box_range();
        target_position = last.clamp(target_position);
    }
    if (resetting_to_prev_zoom_ && zoom_ == target_zoom) {
        resetting_to_prev_zoom_ = false;
        prev_zoom_.reset();
        reset_zoom_finished.emit();
    }
    if (position_ != target_position) {
        // On a touchscreen a drag puts position_ straight on the target and leaves the easing to
        // apply_view. Glides, and other devices, ease here as well.
        if (lerp_to_target_position_ || !touchscreen()) {
            position_ = eng::CameraView::approach(position_, target_position, pan_speed, dt);
            if (position_.distance_to(target_position) < POSITION_EPSILON) position_ = target_position;
        } else {
            position_ = target_position;
        }
    } else if (box_active_ && !last.contains(position_)) {
        target_position = last.clamp(target_position);
    } else if (events_.empty()) {
        // Reached when position_ equals the target and no press is tracked. The glide flag drops
        // before the signal, so code resumed by it finds the glide over.
        camera_dragging_active_ = false;
        if (lerp_to_target_position_) {
            lerp_to_target_position_ = false;
            lerp_to_target_position_completed.emit();
        }
    }
    apply_view(dt);
    if (lerp_to_target_position_) return;
    bool dragging = g && g->dragging_in_progress;
    if (blocked_by_ui() && !dragging) return;
    if (box_active_) last = compute_box_range();
    eng::InputMap& map = eng::InputMap::get();
    eng::Vec2 pan;
    if (map.is_action_pressed("ui_right")) pan.x += 1;
    if (map.is_action_pressed("ui_left")) pan.x -= 1;
    if (map.is_action_pressed("ui_down")) pan.y += 1;
    if (map.is_action_pressed("ui_up")) pan.y -= 1;
    // Opposite keys cancel out. With the default pan_increment of 1000 and setting 1, a frame of
    // 0.016 s moves the target 16 units on each axis pressed.
    if (pan != eng::Vec2{}) target_position = last.clamp(target_position + pan * (pan_increment * float(dt) * speed_multiplier_settings));
    // Edge pan while something is carried: the camera-speed setting does not apply.
    if (map.is_action_pressed("ui_touch") && dragging && tree()) {
        eng::Vec2 p = tree()->pointer_position(), size = tree()->visible_size();
        eng::Vec2 edge;
        // The outer tenth of the screen pans: on a width of 1000, x from 900 up or from 100 down.
        if (p.x >= 0.9f * size.x) edge.x += 1;
        if (p.x <= 0.1f * size.x) edge.x -= 1;
        if (p.y <= 0.1f * size.y) edge.y -= 1;
        if (p.y >= 0.9f * size.y) edge.y += 1;
        if (edge != eng::Vec2{}) target_position = last.clamp(target_position + edge * (pan_increment * float(dt)));
    }
}

// Passing 0 for dt makes the view jump to position_. The final clamp uses zoom_, the zoom really
// shown, so the limits hold midway through a zoom too.
void Camera2d::apply_view(double dt) {
    if (!tree()) return;
    view_.viewport = tree()->visible_size();
    view_.zoom = zoom_;
    if (smoothing_ && dt > 0)
        view_.position = eng::CameraView::approach(view_.position, position_, VIEW_SMOOTHING_SPEED, dt);
    else
        view_.position = position_;
    if (view_.position.distance_to(position_) < POSITION_EPSILON) view_.position = position_;
    // The view never shows past the limits, whatever the position says.
    view_.position = view_.center_range(limits_, zoom_).clamp(view_.position);
    if (smoothing_off_frames_ > 0 && --smoothing_off_frames_ == 0) smoothing_ = true;
    tree()->set_canvas_transform(view_.canvas_transform());
}

void Camera2d::_on_orientation_change(int) { orientation_task(); }

eng::Task Camera2d::orientation_task() {
    co_await eng::wait_frames(2);
    Globals* g = Globals::get();
    if (g && !g->is_load_stage_finished(Globals::INVENTORY)) co_await g->wait_for_load(Globals::INVENTORY);
    Screen* s = Screen::get();
    max_zoom = (s && s->is_9_22_resolution()) ? 1.7f : 1.9f;
    if (box_active_) {
        compute_box_range();
        // The box centre is set unclamped here; _process clamps it to the box range once no glide
        // is running.
        target_position = box_position_;
    } else {
        target_position = compute_range().clamp(position_);
    }
}
