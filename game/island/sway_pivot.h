#pragma once
// Bends what it holds in the wind: a skew about its origin (the plant's feet), so the crown
// moves and the roots stay put. A still pivot draws like a plain node.

#include "engine/scene/canvas_item.h"

class SwayPivot : public eng::Node2D {
public:
    SwayPivot() : eng::Node2D("Sway") {}

    // Sideways shift per unit of height (0: upright; positive leans the crown left).
    float skew() const { return skew_; }
    void set_skew(float k) { skew_ = k; }
    eng::Transform2D get_transform() const override {
        eng::Transform2D t = eng::Node2D::get_transform();
        // A point h above the feet (y = -h) moves sideways by skew * h; the feet stay.
        t.y.x += skew_ * t.y.y;
        return t;
    }

private:
    float skew_ = 0;
};
