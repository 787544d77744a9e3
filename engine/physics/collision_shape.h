#pragma once
// One collision shape of an area, in the area's local coordinates: a rectangle, a circle or a
// polygon (any simple polygon, concave allowed). Point tests are exact; overlap tests between
// two shapes work on their outlines in a common space (a circle as a 24-gon).

#include <vector>

#include "engine/core/math.h"

namespace eng {

struct CollisionShape {
    enum class Kind { RECT, CIRCLE, POLYGON };
    Kind kind = Kind::RECT;
    Rect2 rect;                // RECT
    Vec2 center;               // CIRCLE
    float radius = 0;          // CIRCLE
    std::vector<Vec2> points;  // POLYGON
    bool disabled = false;

    static CollisionShape make_rect(const Rect2& r);
    static CollisionShape make_circle(Vec2 center, float radius);
    static CollisionShape make_polygon(std::vector<Vec2> points);

    // The point, in the shape's own coordinates, lies inside (edges count as inside).
    bool contains(Vec2 local_point) const;
    // Bounding box in the shape's own coordinates.
    Rect2 bounds() const;
    // The outline through `xf` (a circle as a 24-gon).
    std::vector<Vec2> outline(const Transform2D& xf) const;
};

// Two outlines (closed polygons) share any point: an edge crossing, or one inside the other.
bool polygons_overlap(const std::vector<Vec2>& a, const std::vector<Vec2>& b);
bool point_in_polygon(const std::vector<Vec2>& poly, Vec2 p);

}  // namespace eng
