/*
 * Scales about the middle of the viewport, dividing by zoom on the way to the screen and
 * multiplying on the way back.
 */
#include "engine/scene/camera_view.h"

#include <cmath>

namespace eng {

Transform2D CameraView::canvas_transform() const {
    float inv = zoom > 0 ? 1.0f / zoom : 1.0f;
    Transform2D t;
    t.x = {inv, 0};
    t.y = {0, inv};
    t.origin = viewport * 0.5f - position * inv;
    return t;
}

Vec2 CameraView::screen_to_world(Vec2 screen) const { return position + (screen - viewport * 0.5f) * zoom; }

Vec2 CameraView::world_to_screen(Vec2 world) const {
    return zoom > 0 ? (world - position) / zoom + viewport * 0.5f : viewport * 0.5f;
}

CenterRange CameraView::center_range(const ViewLimits& l, float z) const {
    CenterRange r;
    // Half the view in world units: 1280 wide at zoom 2 gives hw 1280, so limits 0 to 4000 leave
    // 1280 to 2720.
    float hw = viewport.x * 0.5f * z, hh = viewport.y * 0.5f * z;
    r.left = l.left + hw;
    r.right = l.right - hw;
    r.top = l.top + hh;
    r.bottom = l.bottom - hh;
    // std::clamp needs left <= right, so crossed ends collapse to one point.
    if (r.left > r.right) r.left = r.right = (l.left + l.right) * 0.5f;
    if (r.top > r.bottom) r.top = r.bottom = (l.top + l.bottom) * 0.5f;
    return r;
}

float CameraView::approach_weight(float speed, double dt) {
    if (dt <= 0 || speed <= 0) return 0;
    // Two steps of dt / 2 leave the same remainder as one of dt, because the exponentials
    // multiply.
    return float(1.0 - std::exp(-double(speed) * dt));
}

Vec2 CameraView::approach(Vec2 from, Vec2 to, float speed, double dt) { return lerp(from, to, approach_weight(speed, dt)); }

float CameraView::approach(float from, float to, float speed, double dt) {
    return lerp(from, to, approach_weight(speed, dt));
}

}  // namespace eng
