// Solid fills and one-colour or stored shaded triangles written straight into the window's pixels must give SDL's
// own software renderer's pixels (every byte), whatever the clip, and the same pixels moved when
// moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/soft_raster.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// Draws fills and triangles once with SDL's software renderer and once with soft_raster on
// surfaces filled with the same pattern, and requires equal pixels. Tables of rects and shapes
// feed these comparisons, and the shapes also serve the tests that cut a drawing into clips or
// move it. One test works out the blended colour itself, to show that a fan blends no pixel twice.
// Refused calls must leave the surface unchanged. The last test records boxes, rects and shapes in
// a DrawList and compares whole window frames with the fast path off and on.
constexpr int SW = 64, SH = 48;

// A surface of `format` holding a pattern of every channel value (top byte too).
SDL_Surface* patterned(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SW, SH, 32, format);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) {
            // The multiplication spreads the place over all four bytes. Nothing here varies
            // between calls, so two surfaces of one format start equal.
            const std::uint32_t v = std::uint32_t(x * 37 + y * 11) * 2654435761u;
            static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = v;
        }
    return s;
}

// One call to fill_rects: all its rects share the colour and the clip, and are drawn in order.
struct FillCase {
    const char* name;
    std::uint32_t rgba;  // red in the low byte
    std::vector<SDL_FRect> rects;
    SDL_Rect clip;
};

const SDL_Rect WHOLE{0, 0, SW, SH};

// In "blended" the rects overlap at x 10 to 22, y 8 to 13, where the colour must be blended twice.
// In "fractions" a place is cut towards zero, so x -3.5 becomes -3 and y -0.6 becomes 0, where
// rounding down would give -4 and -1. For tiny, empty and backwards rects no outcome is stated:
// whatever SDL draws is expected.
std::vector<FillCase> fill_cases() {
    return {
        {"opaque", 0xff3080c0u, {{3, 4, 20, 10}}, WHOLE},
        {"blended", 0x8040c0a0u, {{3, 4, 20, 10}, {10, 8, 30, 30}}, WHOLE},
        {"faint", 0x01ffffffu, {{0, 0, 64, 48}}, WHOLE},
        {"nearly opaque", 0xfe102030u, {{5, 5, 40, 30}}, WHOLE},
        {"clear", 0x00ff00ffu, {{0, 0, 64, 48}}, WHOLE},
        {"fractions", 0xa0ffc080u, {{2.7f, 3.2f, 10.9f, 4.5f}, {-3.5f, -0.6f, 8.2f, 9.9f}, {30, 30, 0.4f, 0.2f}},
         WHOLE},
        {"empty and backwards", 0xc000ff00u, {{10, 10, 0, 0}, {20, 20, -5, -3}}, WHOLE},
        {"off the surface", 0xc0ff0000u, {{-30, -30, 20, 20}, {60, 40, 20, 20}, {-100, 10, 1000, 3}}, WHOLE},
        {"under a clip", 0x90ff8000u, {{0, 0, 64, 48}, {5, 30, 50, 5}}, {7, 9, 30, 25}},
        {"clip past the edges", 0x90ff8000u, {{0, 0, 64, 48}}, {-10, 40, 100, 30}},
    };
}

TEST(SoftRaster, FillsGiveSdlsPixels) {
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const FillCase& f : fill_cases()) {
            SDL_Surface* want = patterned(format);
            SDL_Surface* got = patterned(format);
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
            ASSERT_NE(r, nullptr) << SDL_GetError();
            SDL_RenderSetClipRect(r, &f.clip);
            // Red comes from the low byte: 0xff3080c0 is red 0xc0, green 0x80, blue 0x30, alpha
            // 0xff.
            SDL_SetRenderDrawColor(r, Uint8(f.rgba), Uint8(f.rgba >> 8), Uint8(f.rgba >> 16), Uint8(f.rgba >> 24));
            // fill_rects has no blend argument and always blends, so SDL is set to blend for
            // opaque colours too.
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_RenderFillRectsF(r, f.rects.data(), int(f.rects.size()));
            // Queued drawing reaches the surface here, before the comparison.
            SDL_RenderFlush(r);
            const soft_raster::Target t = soft_raster::of_surface(got);
            ASSERT_TRUE(t);
            // True is expected even when no pixel changes, as for the clear colour.
            EXPECT_TRUE(soft_raster::fill_rects(t, f.clip, f.rgba, f.rects.data(), int(f.rects.size())));
            EXPECT_EQ(surface_diff(want, got), "") << f.name << " on " << SDL_GetPixelFormatName(format);
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(want);
            SDL_FreeSurface(got);
        }
}

// What a call draws under each of several clips, put together, is what it draws whole; moved
// by whole pixels, its pixels move as far.
TEST(SoftRaster, FillsDoNotDependOnTheClipAndMoveWithTheirRects) {
    // The four clips tile the surface without overlap (960 + 572 + 315 + 1225 = 3072 = 64 * 48),
    // so no pixel is blended twice because of the cutting.
    const std::vector<SDL_Rect> clips = {{0, 0, 20, 48}, {20, 0, 44, 13}, {20, 13, 9, 35}, {29, 13, 35, 35}};
    for (const FillCase& f : fill_cases()) {
        SDL_Surface* whole = patterned(SDL_PIXELFORMAT_RGB888);
        SDL_Surface* pieces = patterned(SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(soft_raster::fill_rects(soft_raster::of_surface(whole), f.clip, f.rgba, f.rects.data(),
                                            int(f.rects.size())));
        for (const SDL_Rect& c : clips) {
            SDL_Rect both;
            // Each tile is cut down to the case's own clip. For "under a clip" the first tile
            // becomes x 7, y 9, 13 by 25. A tile that misses the clip has nothing to add.
            if (!SDL_IntersectRect(&c, &f.clip, &both)) continue;
            ASSERT_TRUE(soft_raster::fill_rects(soft_raster::of_surface(pieces), both, f.rgba, f.rects.data(),
                                                int(f.rects.size())));
        }
        EXPECT_EQ(surface_diff(whole, pieces), "") << f.name;
        SDL_FreeSurface(whole);
        SDL_FreeSurface(pieces);
    }
    // Moved by (5, -3): compare with the unmoved fill read 5 right and 3 up, on a plain surface.
    for (const FillCase& f : fill_cases()) {
        // Cases with a clip of another width are left out, as this half draws under one wide clip
        // of its own.
        if (f.clip.w != SW) continue;
        // Only whole-pixel rects move exactly (SDL cuts towards zero).
        bool whole_pixels = true;
        // A fraction can change the distance: x -3.5 is drawn at -3, but moved by 5 it is 1.5 and
        // drawn at 1, only 4 further. The sizes do not change with the move, so they are not
        // checked.
        for (const SDL_FRect& r : f.rects)
            whole_pixels = whole_pixels && r.x == std::floor(r.x) && r.y == std::floor(r.y);
        if (!whole_pixels) continue;
        std::vector<SDL_FRect> moved = f.rects;
        for (SDL_FRect& m : moved) m.x += 5, m.y -= 3;
        SDL_Surface* a = patterned(SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* b = patterned(SDL_PIXELFORMAT_ARGB8888);
        // A plain ground, because a pattern would not move along with the rects.
        SDL_FillRect(a, nullptr, 0x80402010u);
        SDL_FillRect(b, nullptr, 0x80402010u);
        // Reaches past every edge, so the surface alone limits the drawing.
        const SDL_Rect big{-100, -100, 300, 300};
        soft_raster::fill_rects(soft_raster::of_surface(a), big, f.rgba, f.rects.data(), int(f.rects.size()));
        soft_raster::fill_rects(soft_raster::of_surface(b), big, f.rgba, moved.data(), int(moved.size()));
        long bad = 0;
        // Pixel (10, 10) is compared with (15, 7). The bounds keep both places on the surface, and
        // indexing by SW needs rows without padding.
        for (int y = 3; y < SH; ++y)
            for (int x = 0; x + 5 < SW; ++x)
                bad += static_cast<std::uint32_t*>(a->pixels)[y * SW + x] !=
                       static_cast<std::uint32_t*>(b->pixels)[(y - 3) * SW + x + 5];
        EXPECT_EQ(bad, 0) << f.name;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

TEST(SoftRaster, LeavesToSdlWhatItCannotDrawAsSdlDoes) {
    SDL_Surface* s = patterned(SDL_PIXELFORMAT_RGB888);
    SDL_Surface* before = patterned(SDL_PIXELFORMAT_RGB888);
    const soft_raster::Target t = soft_raster::of_surface(s);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The first list has a good rect before the bad one: all rects must be checked before any is
    // drawn, or the comparison below would find the good one. 3e9 does not fit in an int.
    const std::vector<SDL_FRect> bad[] = {{{1, 1, 5, 5}, {nan, 0, 3, 3}}, {{0, 0, inf, 4}}, {{3e9f, 0, 1, 1}}};
    for (const auto& rects : bad) EXPECT_FALSE(soft_raster::fill_rects(t, WHOLE, 0xff0000ffu, rects.data(), int(rects.size())));
    EXPECT_EQ(surface_diff(s, before), "");
    // Other pixel layouts are SDL's.
    SDL_Surface* bgr = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    EXPECT_FALSE(soft_raster::of_surface(bgr));
    SDL_FreeSurface(bgr);
    SDL_FreeSurface(s);
    SDL_FreeSurface(before);
}

// ---- one-colour triangles ----

struct Shape {
    const char* name;
    // Corners, on whole pixels as geometry() requires.
    std::vector<SDL_FPoint> at;
    std::vector<int> indices;  // none: a plain list
};

// Splits a shape of n corners into n - 2 triangles that share corner 0: for 4 corners 0,1,2 and
// 0,2,3. Below 3 corners the result is empty, which a Shape would take for a plain list.
std::vector<int> fan_of(int n) {
    std::vector<int> idx;
    for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, i, i + 1});
    return idx;
}

// Corners on an ellipse, rounded down to whole pixels. On small radii neighbours can fall on the
// same pixel.
std::vector<SDL_FPoint> round_points(float cx, float cy, float rx, float ry, int n) {
    std::vector<SDL_FPoint> p;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        p.push_back({std::floor(cx + rx * std::cos(a)), std::floor(cy + ry * std::sin(a))});
    }
    return p;
}

// Shapes for the triangle tests. Some are two triangles that make an upright rect, given in
// different corner orders, because SDL can draw such a pair as a rect fill, whose arithmetic
// differs from its triangles'. Others cover thin, flat, empty and overlapping triangles and
// corners off the surface. The seed is fixed, so every call returns the same list.
std::vector<Shape> shapes() {
    std::vector<Shape> s = {
        {"clockwise", {{3, 2}, {40, 9}, {12, 30}}, {}},
        {"anticlockwise", {{3, 2}, {12, 30}, {40, 9}}, {}},
        {"flat top and bottom", {{5, 5}, {30, 5}, {18, 20}, {18, 20}, {30, 5}, {40, 35}}, {}},
        {"upright rect, indexed", {{4, 6}, {30, 6}, {30, 20}, {4, 20}}, {0, 1, 2, 0, 2, 3}},
        {"upright rect, list", {{4, 6}, {30, 6}, {30, 20}, {4, 6}, {30, 20}, {4, 20}}, {}},
        {"upright rect, other diagonal", {{4, 6}, {30, 6}, {4, 20}, {30, 6}, {30, 20}, {4, 20}}, {}},
        {"rects and a triangle", {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {20, 20}, {50, 22}, {30, 40}},
         {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 0}},
        {"turned quad", {{20, 2}, {38, 20}, {20, 38}, {2, 20}}, {0, 1, 2, 0, 2, 3}},
        {"thin sliver", {{1, 1}, {60, 3}, {61, 4}}, {}},
        {"negative and off the surface", {{-30, -20}, {25, 10}, {-5, 70}, {50, 40}, {90, 10}, {70, 90}}, {}},
        {"degenerate", {{5, 5}, {5, 5}, {20, 9}, {2, 2}, {10, 10}, {18, 18}, {7, 7}, {7, 7}, {7, 7}}, {}},
        {"rect from a shared diagonal", {{5, 5}, {40, 40}, {40, 5}, {5, 40}}, {0, 1, 2, 0, 1, 3}},
    };
    s.push_back({"ellipse fan", round_points(30, 22, 26, 17, 40), fan_of(40)});
    s.push_back({"octagon", {{20, 2}, {34, 8}, {40, 22}, {34, 36}, {20, 42}, {6, 36}, {0, 22}, {6, 8}}, fan_of(8)});
    // Convex shapes of random corners (the hull of a few random points), fanned from a corner.
    std::uint32_t seed = 12345;
    // Uses the upper 16 bits, which vary better than the low ones and always make a non-negative
    // int.
    auto next = [&](int n) { return int((seed = seed * 1664525u + 1013904223u) >> 16) % n; };
    for (int k = 0; k < 40; ++k) {
        std::vector<SDL_FPoint> pts, hull;
        // The limit is drawn again on every pass, which gives 3 to 14 points. Coordinates run from
        // -8 to 71 and -8 to 55, so some corners lie off the surface.
        for (int i = 0; i < 3 + next(12); ++i) pts.push_back({float(next(80) - 8), float(next(64) - 8)});
        // The hull walk below needs the points in order of x, then y.
        std::sort(pts.begin(), pts.end(), [](SDL_FPoint a, SDL_FPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        auto turn = [](SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
        // The first pass builds one side of the hull from left to right, the second the other side
        // on the reversed points.
        for (int pass = 0; pass < 2; ++pass) {
            const std::size_t start = hull.size();
            for (SDL_FPoint q : pts) {
                while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), q) <= 0) hull.pop_back();
                hull.push_back(q);
            }
            // The last point of each pass is the first of the other and would appear twice.
            hull.pop_back();
            std::reverse(pts.begin(), pts.end());
        }
        // Points all on one line leave fewer than three corners, and no triangle.
        if (hull.size() >= 3) s.push_back({"random convex", hull, fan_of(int(hull.size()))});
    }
    // 24 corners on a radius of 3 repeat some pixels, so a few triangles have no area.
    s.push_back({"small circle fan", round_points(10, 10, 3, 3, 24), fan_of(24)});
    // Fanned from one corner of a shape that is not convex: the triangles overlap.
    s.push_back({"star fan", {{32, 2}, {38, 18}, {60, 20}, {42, 30}, {48, 46}, {32, 36}, {16, 46}, {22, 30}, {4, 20}, {26, 18}},
                 fan_of(10)});
    // A band of quads between two loops, as outlines are drawn.
    std::vector<SDL_FPoint> ring;
    const auto outer = round_points(32, 24, 28, 20, 16), inner = round_points(32, 24, 20, 12, 16);
    std::vector<int> ri;
    for (int i = 0; i < 16; ++i) {
        ring.push_back(outer[std::size_t(i)]);
        ring.push_back(inner[std::size_t(i)]);
        // Outer corners have even indices and inner ones odd. The last quad closes the ring: for i
        // 15 the indices are 30, 31, 0 and 1.
        const int o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % 16), i1 = o1 + 1;
        ri.insert(ri.end(), {o0, o1, i1, o0, i1, i0});
    }
    // Keep this one last: the window test takes the ring with shapes().back().
    s.push_back({"ring", ring, ri});
    return s;
}

// Gives every corner one colour and moves it by dx, dy, which must be whole numbers for geometry()
// to accept the result.
std::vector<SDL_Vertex> vertices(const Shape& s, SDL_Color c, float dx = 0, float dy = 0) {
    std::vector<SDL_Vertex> v;
    for (SDL_FPoint p : s.at) v.push_back({{p.x + dx, p.y + dy}, c, {0, 0}});
    return v;
}

bool soft_geometry(SDL_Surface* s, const SDL_Rect& clip, SDL_BlendMode blend, const std::vector<SDL_Vertex>& v,
                   const Shape& shape) {
    return soft_raster::geometry(soft_raster::of_surface(s), clip, blend, v.data(), int(v.size()),
                                 shape.indices.empty() ? nullptr : shape.indices.data(), int(shape.indices.size()));
}

// The alphas are the two ends, their neighbours 1 and 254, and the middle.
const SDL_Color COLOURS[] = {{200, 120, 40, 255}, {30, 200, 160, 128}, {255, 255, 255, 1}, {10, 20, 30, 254},
                             {90, 60, 250, 0}};

TEST(SoftRaster, TrianglesGiveSdlsPixels) {
    const SDL_Rect clips[] = {WHOLE, {9, 7, 23, 19}};
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const Shape& shape : shapes())
            for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND})
                for (SDL_Color c : COLOURS)
                    for (const SDL_Rect& clip : clips) {
                        SDL_Surface* want = patterned(format);
                        SDL_Surface* got = patterned(format);
                        SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
                        ASSERT_NE(r, nullptr) << SDL_GetError();
                        const auto v = vertices(shape, c);
                        SDL_RenderSetClipRect(r, &clip);
                        // Without a texture SDL_RenderGeometry uses the renderer's draw blend
                        // mode.
                        SDL_SetRenderDrawBlendMode(r, blend);
                        SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()),
                                           shape.indices.empty() ? nullptr : shape.indices.data(),
                                           int(shape.indices.size()));
                        SDL_RenderFlush(r);
                        EXPECT_TRUE(soft_geometry(got, clip, blend, v, shape));
                        EXPECT_EQ(surface_diff(want, got), "")
                            << shape.name << " in " << (blend == SDL_BLENDMODE_BLEND ? "blend" : "none") << ", alpha "
                            << int(c.a) << ", clip " << clip.w << " on " << SDL_GetPixelFormatName(format);
                        SDL_DestroyRenderer(r);
                        SDL_FreeSurface(want);
                        SDL_FreeSurface(got);
                    }
}

// Corners of different colours: SDL shades each triangle between them, and stores the shades.
TEST(SoftRaster, ShadedTrianglesGiveSdlsPixels) {
    const SDL_Rect clips[] = {WHOLE, {9, 7, 23, 19}};
    const SDL_Color corner[] = {{200, 120, 40, 255}, {30, 200, 160, 128}, {255, 255, 255, 1}, {0, 0, 0, 254},
                                {90, 60, 250, 0},    {255, 0, 7, 255},    {13, 254, 99, 77}};
    std::vector<Shape> all = shapes();
    // A gradient quad (two corners of one colour, two of another) is no rect for SDL.
    all.push_back({"gradient rect", {{4, 6}, {30, 6}, {30, 20}, {4, 20}}, {0, 1, 2, 0, 2, 3}});
    // A refusal is accepted below, so these counts make sure at the end that more than nine in ten
    // calls were really compared.
    int taken = 0, cases = 0;
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const Shape& shape : all)
            for (int start = 0; start < 3; ++start)
                for (const SDL_Rect& clip : clips) {
                    std::vector<SDL_Vertex> v = vertices(shape, {0, 0, 0, 0});
                    // Stepping by 3 through 7 colours gives any three neighbouring corners
                    // different ones. The gradient rect has one colour on corners 0 and 1 and the
                    // next on 2 and 3.
                    for (std::size_t i = 0; i < v.size(); ++i)
                        v[i].color = shape.name == std::string("gradient rect")
                                         ? corner[(i < 2 ? 0 : 1) + std::size_t(start)]
                                         : corner[(i * 3 + std::size_t(start)) % std::size(corner)];
                    SDL_Surface* want = patterned(format);
                    SDL_Surface* got = patterned(format);
                    SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
                    ASSERT_NE(r, nullptr) << SDL_GetError();
                    SDL_RenderSetClipRect(r, &clip);
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                    SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()),
                                       shape.indices.empty() ? nullptr : shape.indices.data(), int(shape.indices.size()));
                    SDL_RenderFlush(r);
                    ++cases;
                    if (soft_geometry(got, clip, SDL_BLENDMODE_NONE, v, shape)) {
                        ++taken;
                        EXPECT_EQ(surface_diff(want, got), "") << shape.name << " from colour " << start << ", clip " << clip.w
                                                       << " on " << SDL_GetPixelFormatName(format);
                    } else {
                        // A refused call is checked against a fresh pattern instead, as `want`
                        // already holds SDL's drawing.
                        SDL_Surface* before = patterned(format);
                        EXPECT_EQ(surface_diff(got, before), "") << shape.name << ": left to SDL but drawn";
                        SDL_FreeSurface(before);
                    }
                    SDL_DestroyRenderer(r);
                    SDL_FreeSurface(want);
                    SDL_FreeSurface(got);
                }
    // Only calls with a one-coloured rect before a shaded triangle are left to SDL.
    EXPECT_GT(taken, cases * 9 / 10);
}

// Turning one way at every corner (corners cut to whole pixels can dent a round shape, and a fan
// over a dent overlaps itself, in SDL too).
bool convex(const std::vector<SDL_FPoint>& p) {
    // Takes the cross product of the two edges at each corner, wrapping round at the end. Zero
    // fails too, so straight or repeated corners do not count as convex, and neither does a shape
    // listed in the opposite direction.
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_FPoint a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 0) return false;
    }
    return true;
}

// A translucent convex fan over a plain ground blends each pixel of its shape once: no seams, no
// spokes blended twice, and as many pixels as the shape drawn opaque covers.
TEST(SoftRaster, ABlendedConvexFanBlendsEachPixelOnce) {
    std::vector<Shape> fans = {
        {"octagon", {{20, 2}, {34, 8}, {40, 22}, {34, 36}, {20, 42}, {6, 36}, {0, 22}, {6, 8}}, fan_of(8)},
        {"diamond", {{20, 2}, {38, 20}, {20, 38}, {2, 20}}, fan_of(4)},
        {"wide 20-gon", {}, fan_of(20)},
    };
    // Fills in the corners of the last entry, so the 20-gon has to stay at the end of the list.
    for (int i = 0; i < 20; ++i) {
        const float a = 6.2831853f * float(i) / 20.0f;
        fans.back().at.push_back({std::round(32 + 30 * std::cos(a)), std::round(23 + 21 * std::sin(a))});
    }
    for (const Shape& shape : fans) {
        // A dent would make triangles of the fan overlap, and the test would then fail for the
        // shape's sake.
        ASSERT_TRUE(convex(shape.at)) << shape.name;
        SDL_Surface* once = patterned(SDL_PIXELFORMAT_RGB888);
        SDL_Surface* cover = patterned(SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(once, nullptr, 0x00204060u);
        SDL_FillRect(cover, nullptr, 0);
        ASSERT_TRUE(soft_geometry(once, WHOLE, SDL_BLENDMODE_BLEND, vertices(shape, {250, 250, 250, 100}), shape));
        // Draws the same corners opaque on black, so every pixel that is not 0 marks the shape's
        // area.
        ASSERT_TRUE(soft_geometry(cover, WHOLE, SDL_BLENDMODE_NONE, vertices(shape, {255, 255, 255, 255}), shape));
        // The ground blended once with the colour, in the triangles' arithmetic, or in the rect
        // fill's where SDL takes two triangles for a rect.
        auto once_in = [](bool fill) {
            std::uint32_t out = 0;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t d = (0x204060u >> (8 * k)) & 0xff;
                // 155 is 255 less the alpha of 100. For the lowest channel, 96, the fill gives 58
                // + 98 = 156 and the triangles 58 + 97 = 155.
                out |= (fill ? d * 155 / 255 + 250 * 100 / 255 : (d * 155 >> 8) + (250 * 100 >> 8)) << (8 * k);
            }
            return out;
        };
        long covered = 0, odd = 0;
        for (int i = 0; i < SW * SH; ++i) {
            const std::uint32_t p = static_cast<std::uint32_t*>(once->pixels)[i] & 0xffffff;
            const bool in = static_cast<std::uint32_t*>(cover->pixels)[i] != 0;
            covered += in;
            // Inside, either result of one blend is accepted; outside, the ground must be
            // untouched. A second blend would turn 155 into 93 + 97 = 190 and be counted.
            odd += in ? p != once_in(false) && p != once_in(true) : p != 0x204060u;
        }
        EXPECT_GT(covered, 20) << shape.name;
        EXPECT_EQ(odd, 0) << shape.name;
        SDL_FreeSurface(once);
        SDL_FreeSurface(cover);
    }
}

TEST(SoftRaster, TrianglesDoNotDependOnTheClipAndMoveWithTheirCorners) {
    // Tiles that cover the surface without overlap. The edges of a triangle must come out the same
    // whichever tile is drawn, so the result may not depend on where the clip starts.
    const std::vector<SDL_Rect> pieces = {{0, 0, 20, 48}, {20, 0, 44, 13}, {20, 13, 9, 35}, {29, 13, 35, 35}};
    for (const Shape& shape : shapes())
        for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
            const auto v = vertices(shape, {30, 200, 160, 128});
            SDL_Surface* whole = patterned(SDL_PIXELFORMAT_RGB888);
            SDL_Surface* cut = patterned(SDL_PIXELFORMAT_RGB888);
            ASSERT_TRUE(soft_geometry(whole, WHOLE, blend, v, shape));
            for (const SDL_Rect& p : pieces) ASSERT_TRUE(soft_geometry(cut, p, blend, v, shape));
            EXPECT_EQ(surface_diff(whole, cut), "") << shape.name;
            // Moved by (7, -4) on a plain ground: the same pixels, moved.
            SDL_Surface* moved = patterned(SDL_PIXELFORMAT_RGB888);
            // The comparison with the pieces is done, so `whole` is reused on a plain ground.
            SDL_FillRect(whole, nullptr, 0x00102030u);
            SDL_FillRect(moved, nullptr, 0x00102030u);
            const SDL_Rect big{-100, -100, 300, 300};
            ASSERT_TRUE(soft_geometry(whole, big, blend, v, shape));
            ASSERT_TRUE(soft_geometry(moved, big, blend, vertices(shape, {30, 200, 160, 128}, 7, -4), shape));
            long bad = 0;
            // Pixel (10, 10) is compared with (17, 6); rows and columns whose partner would be off
            // the surface are left out.
            for (int y = 4; y < SH; ++y)
                for (int x = 0; x + 7 < SW; ++x)
                    bad += static_cast<std::uint32_t*>(whole->pixels)[y * SW + x] !=
                           static_cast<std::uint32_t*>(moved->pixels)[(y - 4) * SW + x + 7];
            EXPECT_EQ(bad, 0) << shape.name;
            SDL_FreeSurface(whole);
            SDL_FreeSurface(cut);
            SDL_FreeSurface(moved);
        }
}

TEST(SoftRaster, LeavesTrianglesToSdlThatItCannotDrawAsSdlDoes) {
    SDL_Surface* s = patterned(SDL_PIXELFORMAT_RGB888);
    SDL_Surface* before = patterned(SDL_PIXELFORMAT_RGB888);
    const soft_raster::Target t = soft_raster::of_surface(s);
    const SDL_Color c{10, 20, 30, 200};
    std::vector<SDL_Vertex> tri = {{{1, 1}, c, {0, 0}}, {{30, 4}, c, {0, 0}}, {{8, 20}, c, {0, 0}}};
    // Copies the good triangle and changes one thing, so each refusal has a single cause.
    auto with = [&](auto change) {
        auto v = tri;
        change(v);
        return v;
    };
    // Different colours are refused here because the call blends; stored without blending, shaded
    // triangles are taken.
    const std::vector<SDL_Vertex> bad[] = {
        with([](auto& v) { v[1].color.r = 11; }),          // colours differ: SDL shades
        with([](auto& v) { v[2].position.x = 8.5f; }),     // not on a whole pixel
        with([](auto& v) { v[0].position.y = std::numeric_limits<float>::quiet_NaN(); }),
        with([](auto& v) { v[0].position.x = 1e6f; }),
    };
    for (const auto& v : bad) EXPECT_FALSE(soft_raster::geometry(t, WHOLE, SDL_BLENDMODE_BLEND, v.data(), 3, nullptr, 0));
    EXPECT_FALSE(soft_raster::geometry(t, WHOLE, SDL_BLENDMODE_ADD, tri.data(), 3, nullptr, 0));
    // Index 3 is one past the last of the three corners.
    const int out_of_range[] = {0, 1, 3};
    EXPECT_FALSE(soft_raster::geometry(t, WHOLE, SDL_BLENDMODE_BLEND, tri.data(), 3, out_of_range, 3));
    EXPECT_FALSE(soft_raster::geometry(t, WHOLE, SDL_BLENDMODE_BLEND, tri.data(), 2, nullptr, 0));
    EXPECT_EQ(surface_diff(s, before), "");
    SDL_FreeSurface(s);
    SDL_FreeSurface(before);
}

class SoftRasterWindow : public RenderFixture {};

// The headless window is what the game draws on: the fast path must be taken there, and frames
// drawn through it end with the pixels SDL gives.
TEST_F(SoftRasterWindow, KeptFramesOnTheWindowGiveSdlsPixels) {
    // Otherwise both frames would come from SDL and agree without testing anything.
    ASSERT_TRUE(soft_raster::of_window(renderer.sdl()));
    // Records a new list and replays it with no previous frame, so each call draws the whole
    // window and the order of the two calls does not matter.
    auto frame = [&](bool soft) {
        DrawList list;
        list.set_soft_raster(soft);
        list.set_screen(W, H);
        const RoundBox box{10.5f, 12.25f, 90.5f, 60.75f, 9, 7};
        const RoundBox hole{20, 20, 70, 50, 5, 5};
        list.fill_box(0xc08040ffu, box, &hole);
        list.fill_box(0xff20a040u, RoundBox{100, 5, 180, 40, 40, 17.5f}, nullptr);
        // The rects overlap, one starts left of the window and the other has fractions.
        const SDL_FRect rects[] = {{-5, 70, 250, 12}, {30.5f, 30.5f, 120.25f, 80}};
        list.fill_rects(0x6000ffffu, rects, 2);
        const SDL_Rect clip{40, 20, 100, 70};
        list.set_clip(&clip);
        list.fill_box(0x90ff00ffu, RoundBox{0, 0, 200, 120, 30, 30}, nullptr);
        for (const Shape& shape : shapes()) {
            // Moved by whole pixels, so the corners stay acceptable to the fast path; the clip
            // then cuts many of the shapes.
            const auto v = vertices(shape, {90, 200, 30, 150}, 60, 30);
            // `v` is gone after each turn of the loop and the replay comes later, so the list has
            // to take what it needs during this call.
            list.geometry(nullptr, SDL_BLENDMODE_BLEND, v.data(), int(v.size()),
                          shape.indices.empty() ? nullptr : shape.indices.data(), int(shape.indices.size()));
        }
        list.set_clip(nullptr);
        // Corners and indices come from separate calls to shapes(), which fit together because
        // each call builds the same list.
        const auto ring = vertices(shapes().back(), {250, 240, 10, 255}, 120, 60);
        list.geometry(nullptr, SDL_BLENDMODE_NONE, ring.data(), int(ring.size()), shapes().back().indices.data(),
                      int(shapes().back().indices.size()));
        list.replay(renderer.sdl(), nullptr, 0xff302010u, W, H);
        return renderer.read_pixels();
    };
    const Image sdl = frame(false), soft = frame(true);
    long differing = 0;
    for (int i = 0; i < W * H; ++i) differing += sdl.data()[i] != soft.data()[i];
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace eng::test
