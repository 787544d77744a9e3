#pragma once
// The world camera's view maths: a centre in world units and a zoom in world units per screen
// unit (a larger zoom shows more of the world), over a viewport of screen units. Gives the
// canvas transform (world -> screen), both conversions, the range the centre may take so the
// view stays inside four world limits, and frame-rate independent easing.

#include "engine/core/math.h"

namespace eng {

struct ViewLimits {
    float left = -1e7f, top = -1e7f, right = 1e7f, bottom = 1e7f;
};

struct CenterRange {
    float left = 0, top = 0, right = 0, bottom = 0;
    Vec2 clamp(Vec2 p) const { return {std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)}; }
    bool contains(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    bool on_border(Vec2 p) const { return contains(p) && (p.x == left || p.x == right || p.y == top || p.y == bottom); }
};

class CameraView {
public:
    Vec2 position;              // world point at the centre of the viewport
    float zoom = 1;             // world units per screen unit
    Vec2 viewport{1280, 720};   // screen units

    Transform2D canvas_transform() const;
    Vec2 screen_to_world(Vec2 screen) const;
    Vec2 world_to_screen(Vec2 world) const;
    Vec2 visible_world_size() const { return viewport * zoom; }

    // Centres for which the view at `at_zoom` shows nothing beyond the limits; when the view
    // is wider (or taller) than the limits, the middle of the limits on that axis.
    CenterRange center_range(const ViewLimits& limits, float at_zoom) const;

    // The share of the remaining distance to cover in a frame of dt seconds at `speed` per
    // second: 1 - e^(-speed dt), never more than 1, so a long frame lands on the target
    // instead of overshooting it.
    static float approach_weight(float speed, double dt);
    static Vec2 approach(Vec2 from, Vec2 to, float speed, double dt);
    static float approach(float from, float to, float speed, double dt);
};

}  // namespace eng
