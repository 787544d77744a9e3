/*
 * Builds up in layers: rectangles and transforms are made of Vec2, and colours repeat the same
 * componentwise style with four channels. Angles passed to vectors and transforms are in radians.
 * Equality is exact, so results that differ only by rounding compare unequal, and divisors in the
 * vector operators are not checked for zero.
 */
#pragma once
// Small value types shared by the whole engine: vectors, rectangles, colours and
// 2D affine transforms. Plain structs so they copy freely across threads.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace eng {

constexpr float PI = 3.14159265358979323846f;

inline float deg_to_rad(float d) { return d * PI / 180.0f; }
inline float rad_to_deg(float r) { return r * 180.0f / PI; }
// t is not clamped, so values outside 0..1 extrapolate: lerp(0, 10, 1.5) is 15.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    float distance_to(Vec2 o) const { return (*this - o).length(); }
    // Positive angles turn the x axis towards the y axis: (1, 0) by PI / 2 gives about (0, 1).
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // Rounds towards negative infinity, not towards zero: -0.5 becomes -1.
    Vec2 floor() const { return {std::floor(x), std::floor(y)}; }
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    Vec2 round() const { return {std::round(x), std::round(y)}; }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
};

inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

struct Rect2 {
    Vec2 position;
    Vec2 size;
    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}
    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    // The start edges are inside and the end edges outside, so a point on the border of two
    // adjoining rectangles belongs to one of them. A rectangle from 0 with width 10 holds x = 0
    // but not x = 10. Zero or negative sizes hold no point.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // Strict comparisons, so rectangles that only touch (0..10 and 10..20) do not intersect. A
    // zero-size rectangle strictly inside another still does, although has_point is false for it.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // An empty rectangle is not skipped: its position still counts. A default Rect2 merged with
    // (5, 5, 2, 2) gives (0, 0, 7, 7), so start a running union from the first real rectangle.
    Rect2 merged(const Rect2& o) const {
        Vec2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    // Keeps the centre. A negative amount shrinks, and past half the size it turns the size
    // negative: width 4 grown by -3 is -2.
    Rect2 grown(float by) const { return {position - Vec2{by, by}, size + Vec2{by * 2, by * 2}}; }
    constexpr bool operator==(const Rect2&) const = default;
};

// Linear RGBA, 1.0 = full. Components above 1 brighten (drawn with an additive pass).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // White with zero alpha rather than black, so a lerp from white to this fades alpha alone and
    // does not darken the colour on the way.
    static constexpr Color transparent() { return {1, 1, 1, 0}; }
    // Inputs are not clamped: 510 gives 2.0, a brightening component.
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#rrggbb" or "#rrggbbaa"; anything unreadable gives white.
    static Color html(const std::string& hex);
    // Alpha multiplies as well, so tinting half-transparent by half-transparent gives a quarter.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is summed too and nothing is clamped; lerp depends on this, since its intermediate
    // difference may be negative.
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color with_alpha(float na) const { return {r, g, b, na}; }
    bool is_white_opaque() const { return r == 1 && g == 1 && b == 1 && a == 1; }
    static std::uint8_t to8(float v) {
        // The cast truncates, so the added 0.5 rounds to nearest: 0.5 becomes 127.5, then 128.
        // Clamping first caps the sum at 255.5, which still fits a byte as 255.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    std::string to_html() const;
};

inline Color lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

// 2D affine transform: columns x, y (basis) and origin, as in x' = x*px + y*py + origin.
struct Transform2D {
    Vec2 x{1, 0};
    Vec2 y{0, 1};
    Vec2 origin{0, 0};

    static Transform2D translation(Vec2 p) { Transform2D t; t.origin = p; return t; }
    // Scale, then rotate, then translate (the usual node order).
    static Transform2D make(Vec2 position, float rotation, Vec2 scale) {
        float c = std::cos(rotation), s = std::sin(rotation);
        Transform2D t;
        // Each column is scaled whole, so the scale acts along the local axes and adds no skew. A
        // quarter turn with scale (2, 1) gives x of about (0, 2).
        t.x = Vec2{c, s} * scale.x;
        t.y = Vec2{-s, c} * scale.y;
        t.origin = position;
        return t;
    }
    Vec2 xform(Vec2 v) const { return x * v.x + y * v.y + origin; }
    // Leaves out the origin: for directions and offsets, which must not move with the transform.
    Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
    // The right-hand side applies first: (a * b).xform(v) equals a.xform(b.xform(v)) up to
    // rounding, so a parent goes on the left of its child.
    Transform2D operator*(const Transform2D& o) const {
        Transform2D r;
        r.x = basis_xform(o.x);
        r.y = basis_xform(o.y);
        r.origin = xform(o.origin);
        return r;
    }
    float determinant() const { return x.x * y.y - x.y * y.x; }
    Transform2D affine_inverse() const {
        float det = determinant();
        // A collapsed basis (a zero scale, say) has no inverse; the zero factor then maps every
        // finite point to (0, 0) instead of spreading infinities.
        float id = det != 0 ? 1.0f / det : 0.0f;
        Transform2D r;
        r.x = Vec2{y.y, -x.y} * id;
        r.y = Vec2{-y.x, x.x} * id;
        // Needs the inverted basis set above. With scale 2 and origin x = 10, the basis is 0.5 and
        // this gives -5, so 14 maps back to 7 - 5 = 2.
        r.origin = r.basis_xform(-origin);
        return r;
    }
    // Computes the inverse on each call; for many points, keep one affine_inverse() and use its
    // xform.
    Vec2 xform_inv(Vec2 v) const { return affine_inverse().xform(v); }
    Vec2 get_scale() const {
        float sx = x.length();
        // Lengths lose the sign. Scale (-2, -2) has a positive determinant and reads back as (2,
        // 2), with the flip showing as a half turn in get_rotation.
        return {determinant() < 0 ? -sx : sx, y.length()};
    }
    float get_rotation() const { return std::atan2(x.y, x.x); }
    // True when the basis has no rotation or skew (only axis scales, maybe mirrored).
    bool is_axis_aligned() const { return x.y == 0 && y.x == 0; }
    bool operator==(const Transform2D&) const = default;
};

}  // namespace eng
