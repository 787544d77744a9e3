/*
 * Builds shapes and answers geometry questions about them. Point tests use the shape's own
 * formula, while overlap tests first turn both shapes into outlines in one space and then compare
 * edges. Both rest on the sign of a cross product, and exact zeros are handled apart so that
 * touching counts.
 */
#include "engine/physics/collision_shape.h"

#include <cmath>

namespace eng {

namespace {
constexpr int CIRCLE_SEGMENTS = 24;

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line through
// o and a the point b lies, and zero means all three are in line: (0,0), (2,0), (1,3) gives 6.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Only a box test, so it is right just for a p already known to be in line with a and b.
bool on_segment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool segments_cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // A proper crossing has the ends of each segment strictly on opposite sides of the other. The
    // zero cases below catch touching ends and segments that overlap along one line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && on_segment(c, d, a)) return true;
    if (d2 == 0 && on_segment(c, d, b)) return true;
    if (d3 == 0 && on_segment(a, b, c)) return true;
    if (d4 == 0 && on_segment(a, b, d)) return true;
    return false;
}
}  // namespace

CollisionShape CollisionShape::make_rect(const Rect2& r) {
    CollisionShape s;
    s.kind = Kind::RECT;
    s.rect = r;
    return s;
}

CollisionShape CollisionShape::make_circle(Vec2 center, float radius) {
    CollisionShape s;
    s.kind = Kind::CIRCLE;
    s.center = center;
    s.radius = radius;
    return s;
}

CollisionShape CollisionShape::make_polygon(std::vector<Vec2> points) {
    CollisionShape s;
    s.kind = Kind::POLYGON;
    s.points = std::move(points);
    return s;
}

bool point_in_polygon(const std::vector<Vec2>& poly, Vec2 p) {
    const size_t n = poly.size();
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = poly[i], b = poly[j];
        // An edge point counts as inside, so neighbouring shapes leave no gap.
        if (cross(a, b, p) == 0 && on_segment(a, b, p)) return true;
        // Flips for each edge that a ray toward greater x crosses; an odd count means inside.
        // Comparing with > at both ends counts a vertex shared by a rising pair of edges once, and
        // skips level edges, so the division never meets zero. In the square (0,0) to (4,4), the
        // point (1,1) is left of the edge at x = 4 only: one flip, inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool CollisionShape::contains(Vec2 p) const {
    switch (kind) {
        case Kind::RECT:
            return p.x >= rect.position.x && p.y >= rect.position.y && p.x <= rect.end().x && p.y <= rect.end().y;
        case Kind::CIRCLE: {
            Vec2 d = p - center;
            return d.x * d.x + d.y * d.y <= radius * radius;
        }
        case Kind::POLYGON:
            return point_in_polygon(points, p);
    }
    return false;
}

Rect2 CollisionShape::bounds() const {
    switch (kind) {
        case Kind::RECT:
            return rect;
        case Kind::CIRCLE:
            return Rect2(center - Vec2{radius, radius}, {radius * 2, radius * 2});
        case Kind::POLYGON: {
            if (points.empty()) return {};
            Vec2 lo = points[0], hi = points[0];
            for (Vec2 q : points) {
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
            }
            return Rect2(lo, hi - lo);
        }
    }
    return {};
}

std::vector<Vec2> CollisionShape::outline(const Transform2D& xf) const {
    std::vector<Vec2> out;
    switch (kind) {
        case Kind::RECT: {
            Vec2 a = rect.position, b = rect.end();
            // The corners run round the rectangle in order; swapping two would make the outline
            // cross itself.
            out = {xf.xform(a), xf.xform({b.x, a.y}), xf.xform(b), xf.xform({a.x, b.y})};
            break;
        }
        case Kind::CIRCLE:
            out.reserve(CIRCLE_SEGMENTS);
            for (int i = 0; i < CIRCLE_SEGMENTS; ++i) {
                float t = 2 * PI * float(i) / float(CIRCLE_SEGMENTS);
                // The vertices lie on the circle, so the edges run slightly inside it: at radius
                // 100 and no scaling, the middle of an edge is about 99.1 from the center.
                out.push_back(xf.xform(center + Vec2{std::cos(t), std::sin(t)} * radius));
            }
            break;
        case Kind::POLYGON:
            out.reserve(points.size());
            for (Vec2 q : points) out.push_back(xf.xform(q));
            break;
    }
    return out;
}

bool polygons_overlap(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    // Also guards the b[0] and a[0] reads below against empty outlines.
    if (a.size() < 3 || b.size() < 3) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        Vec2 a0 = a[i], a1 = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j)
            if (segments_cross(a0, a1, b[j], b[(j + 1) % b.size()])) return true;
    }
    // With no edges meeting, the outlines are either apart or one lies wholly within the other, so
    // one vertex of each settles it.
    return point_in_polygon(a, b[0]) || point_in_polygon(b, a[0]);
}

}  // namespace eng
