#pragma once
// The single world camera, made before any scene: pans with one finger or the mouse, zooms
// with two fingers, the wheel or +/-, pans with the arrow keys and, while something is dragged,
// at the screen edges. Others make it glide to a point, jump, return to the zoom it had, or keep
// near one object (box mode). Its view (centre and zoom, in world units per screen unit) is the
// tree's canvas transform.

#include <limits>
#include <map>
#include <optional>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/input/input_event.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/node.h"
#include "engine/scene/timer.h"

class Camera2d : public eng::Node {
public:
    static constexpr float LEFT_LIMIT = -1500, RIGHT_LIMIT = 1500, TOP_LIMIT = -1000, BOTTOM_LIMIT = 1000;
    static constexpr double MULTITOUCH_WAIT = 0.1;  // a press must rest this long before it pans
    static constexpr float VIEW_SMOOTHING_SPEED = 18;
    static constexpr float INF = std::numeric_limits<float>::infinity();

    Camera2d();
    ~Camera2d() override;
    static Camera2d* get();

    // --- tuning, read and set by others -----------------------------------------------------
    float min_zoom = 0.8f;
    float max_zoom = 1.7f;
    float default_zoom = 1.0f;
    float zoom_increment = 0.15f;
    float pan_increment = 1000;
    float zoom_speed = 10;
    float pan_speed = 10;
    float zoom_sensitivity = 10;
    float speed_multiplier = 1.3f;
    float speed_multiplier_settings = 1.0f;
    float target_zoom = 1.0f;
    eng::Vec2 target_position;

    // The centre range (recomputed as described in the operations).
    float CAMERA_LEFT_LIMIT = 0, CAMERA_RIGHT_LIMIT = 0, CAMERA_TOP_LIMIT = 0, CAMERA_BOTTOM_LIMIT = 0;

    // --- the view ---------------------------------------------------------------------------
    eng::Vec2 position() const { return position_; }
    float zoom() const { return zoom_; }
    // What is on screen (the smoothed view).
    const eng::CameraView& view() const { return view_; }
    eng::Vec2 screen_to_world(eng::Vec2 screen) const { return view_.screen_to_world(screen); }
    eng::Vec2 world_to_screen(eng::Vec2 world) const { return view_.world_to_screen(world); }
    // The four world coordinates beyond which the view never shows anything.
    void set_view_limits(const eng::ViewLimits& limits);
    const eng::ViewLimits& view_limits() const { return limits_; }

    // --- operations -------------------------------------------------------------------------
    void lerp_to_target(eng::Vec2 pos, std::optional<float> zoom_lvl = std::nullopt, bool set_prev_zoom = true);
    eng::Task reset_to_prev_zoom();
    void set_position(eng::Vec2 pos);
    eng::Task enable_box_mode(eng::Vec2 pos, const eng::Object* owner);
    void disable_box_mode(const eng::Object* owner);
    void _disable_box_mode();
    void refresh_camera_limits() { compute_range(); }
    bool camera_zoom_is_active() const { return events_.size() >= 2; }
    bool camera_dragging_is_active() const { return camera_dragging_active_; }
    bool is_lerping_to_target() const { return lerp_to_target_position_; }
    bool is_resetting_to_prev_zoom() const { return resetting_to_prev_zoom_; }
    bool box_mode() const { return box_active_; }
    eng::Vec2 box_position() const { return box_position_; }
    std::optional<float> prev_zoom() const { return prev_zoom_; }
    bool can_drag_camera() const { return can_drag_camera_; }
    // Panning may start from the pointer's world position (nothing touchable lies under it).
    bool camera_allowed() const;
    // The farthest zoom for this screen, set again at every orientation change.
    void _on_orientation_change(int orientation);

    eng::Signal<> lerp_to_target_position_completed;
    eng::Signal<> reset_zoom_finished;

    // Test seam: the input step of the camera (the tree calls it for unhandled events).
    void handle_input(eng::InputEvent& event) { _unhandled_input(event); }

protected:
    void _ready() override;
    void _process(double dt) override;
    void _unhandled_input(eng::InputEvent& event) override;

private:
    eng::CenterRange compute_range();
    eng::CenterRange compute_box_range();
    eng::Vec2 clamp_to_view_limits(eng::Vec2 p) const;
    bool touchscreen() const;
    bool blocked_by_ui() const;
    void forget_touches();
    void _on_multitouch_timeout();
    void apply_view(double dt);
    eng::Task orientation_task();

    eng::Vec2 position_;
    float zoom_ = 1.0f;
    eng::CameraView view_;
    eng::ViewLimits limits_{LEFT_LIMIT, TOP_LIMIT, RIGHT_LIMIT, BOTTOM_LIMIT};
    eng::CenterRange range_;
    bool smoothing_ = true;
    int smoothing_off_frames_ = 0;

    eng::Handle<eng::Object> box_owner_;
    bool box_active_ = false;
    eng::Vec2 box_position_{INF, INF};
    std::optional<float> prev_zoom_;
    bool lerp_to_target_position_ = false;
    bool resetting_to_prev_zoom_ = false;

    std::map<int, eng::InputEvent> events_;
    float last_drag_distance_ = 0;
    bool can_drag_camera_ = false;
    bool camera_dragging_active_ = false;
    eng::Timer* multitouch_timer_ = nullptr;
    bool settings_connected_ = false;
};
