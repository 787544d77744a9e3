#include "engine/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::soft_raster {
namespace {

// Each channel of a span becomes add + scale(dst * mul), saturated: SDL's blended rect fill
// divides by 255 (premultiplied colour plus dst * (255 - a) / 255), its blended triangles
// shift by 8 instead. Lanes are blue, green, red, alpha (the pixel's bytes in memory).
struct Blend {
    std::uint16_t add[4];
    std::uint16_t mul[4];
    bool by_255;
};

inline std::uint32_t blend_one(std::uint32_t d, const Blend& b) {
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        std::uint32_t v = ((d >> (8 * k)) & 0xffu) * b.mul[k];
        v = b.by_255 ? (v + 1 + (v >> 8)) >> 8 : v >> 8;  // v / 255 exactly for v <= 255 * 255
        out |= std::min<std::uint32_t>(v + b.add[k], 255u) << (8 * k);
    }
    return out;
}

void blend_span(std::uint32_t* p, int n, const Blend& b) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i add = _mm_setr_epi16(short(b.add[0]), short(b.add[1]), short(b.add[2]), short(b.add[3]),
                                       short(b.add[0]), short(b.add[1]), short(b.add[2]), short(b.add[3]));
    const __m128i mul = _mm_setr_epi16(short(b.mul[0]), short(b.mul[1]), short(b.mul[2]), short(b.mul[3]),
                                       short(b.mul[0]), short(b.mul[1]), short(b.mul[2]), short(b.mul[3]));
    auto half = [&](__m128i v) {
        v = _mm_mullo_epi16(v, mul);
        v = b.by_255 ? _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8)
                     : _mm_srli_epi16(v, 8);
        return _mm_add_epi16(v, add);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i lo = half(_mm_unpacklo_epi8(d, zero)), hi = half(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
    // Rounded shapes' rows and thin triangles are mostly short: their ends too.
    for (; i + 2 <= n; i += 2) {
        const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), zero));
    }
    if (i < n) {
        const __m128i d = _mm_cvtsi32_si128(int(p[i]));
        p[i] = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), zero)));
        ++i;
    }
#endif
    for (; i < n; ++i) p[i] = blend_one(p[i], b);
}

void store_span(std::uint32_t* p, int n, std::uint32_t pixel) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(pixel));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
    for (; i < n; ++i) p[i] = pixel;
}

inline std::uint32_t* row(const Target& t, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(t.pixels + std::size_t(y) * std::size_t(t.pitch)) + x;
}

// The clip, on the surface.
SDL_Rect cut(const Target& t, const SDL_Rect& clip) {
    const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.w, t.w), y1 = std::min(clip.y + clip.h, t.h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Fills [x0, x1) x [y0, y1) (already within the clip).
void fill(const Target& t, int x0, int y0, int x1, int y1, bool opaque, std::uint32_t pixel, const Blend& b) {
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* p = row(t, x0, y);
        if (opaque)
            store_span(p, x1 - x0, pixel);
        else
            blend_span(p, x1 - x0, b);
    }
}

// SDL's blended fill: the colour premultiplied (x * a / 255), dst * (255 - a) / 255 added; an
// XRGB pixel's top byte ends at 0, an ARGB one's alpha is a + dst * (255 - a) / 255.
Blend fill_blend(const Target& t, std::uint32_t rgba) {
    const std::uint32_t r = rgba & 0xff, g = (rgba >> 8) & 0xff, b = (rgba >> 16) & 0xff, a = rgba >> 24;
    const auto inv = std::uint16_t(255 - a);
    Blend out{{std::uint16_t(b * a / 255), std::uint16_t(g * a / 255), std::uint16_t(r * a / 255),
               std::uint16_t(t.alpha ? a : 0)},
              {inv, inv, inv, std::uint16_t(t.alpha ? inv : 0)},
              true};
    return out;
}

bool plain(float v) { return std::isfinite(v) && std::fabs(v) < 1e9f; }

}  // namespace

Target of_surface(SDL_Surface* s) {
    Target t;
    if (!s || !s->pixels || SDL_MUSTLOCK(s) || !s->format || s->pitch % 4 != 0) return t;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888)
        t.alpha = true;
    else if (s->format->format != SDL_PIXELFORMAT_RGB888)
        return t;
    t.pixels = static_cast<std::uint8_t*>(s->pixels);
    t.pitch = s->pitch;
    t.w = s->w;
    t.h = s->h;
    return t;
}

Target of_window(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (!r || SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) ||
        std::strcmp(info.name, "software") != 0 || SDL_GetRenderTarget(r))
        return {};
    SDL_Window* window = SDL_RenderGetWindow(r);
    if (!window) return {};
    float sx = 0, sy = 0;
    SDL_RenderGetScale(r, &sx, &sy);
    int lw = 0, lh = 0, ow = 0, oh = 0;
    SDL_RenderGetLogicalSize(r, &lw, &lh);
    SDL_Rect view;
    SDL_RenderGetViewport(r, &view);
    if (sx != 1.0f || sy != 1.0f || lw != 0 || lh != 0 || SDL_GetRendererOutputSize(r, &ow, &oh) != 0) return {};
    Target t = of_surface(SDL_GetWindowSurface(window));
    if (!t || t.w != ow || t.h != oh || view.x != 0 || view.y != 0 || view.w != ow || view.h != oh) return {};
    return t;
}

bool fill_rects(const Target& t, const SDL_Rect& clip, std::uint32_t rgba, const SDL_FRect* rects, int count) {
    if (!t) return false;
    for (int i = 0; i < count; ++i)
        if (!plain(rects[i].x) || !plain(rects[i].y) || !plain(rects[i].w) || !plain(rects[i].h)) return false;
    const std::uint32_t a = rgba >> 24;
    // dst * 255 / 255: no pixel changes, but for an XRGB pixel's top byte.
    if (a == 0 && t.alpha) return true;
    const bool opaque = a == 255;
    const std::uint32_t pixel = (t.alpha ? 0xff000000u : 0u) | ((rgba & 0xff) << 16) | (rgba & 0xff00) |
                                ((rgba >> 16) & 0xff);
    const Blend b = fill_blend(t, rgba);
    const SDL_Rect c = cut(t, clip);
    for (int i = 0; i < count; ++i) {
        // As SDL's software renderer cuts them: towards zero, and at least a pixel wide and high.
        const SDL_FRect& f = rects[i];
        const int x = int(f.x), y = int(f.y), w = std::max(int(f.w), 1), h = std::max(int(f.h), 1);
        const int x0 = std::max(x, c.x), y0 = std::max(y, c.y);
        const int x1 = int(std::min<long long>((long long)x + w, c.x + c.w));
        const int y1 = int(std::min<long long>((long long)y + h, c.y + c.h));
        if (x1 > x0 && y1 > y0) fill(t, x0, y0, x1, y1, opaque, pixel, b);
    }
    return true;
}

namespace {

struct Pt {
    long long x, y;
    bool operator==(const Pt&) const = default;
};

// Twice the signed area of a, b, c: positive when a, b, c turn clockwise on the screen.
inline long long cross(const Pt& a, const Pt& b, const Pt& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline long long floor_div(long long n, long long d) {  // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// How a triangle's pixels change: stored, or blended as SDL blends its triangles (drawn on a
// scratch ARGB surface, then blitted: an alpha of 255 copies that surface's pixel).
// A triangle shaded between its corners' colours, stored as SDL stores it: each channel at a
// pixel's centre is sum(w_i * c_i) / area, w_i being the twice-scaled cross products SDL samples
// (with the corners and centres at twice their pixel coordinates), cut towards zero.
struct Shade {
    Pt d[3];            // the corners in the call's order
    SDL_Color c[3];
    long long area = 0;  // 4 * |cross(d0, d1, d2)|
    int sign = 1;        // -1 when they turn anticlockwise
    bool alpha = false;  // the window keeps alpha
};

struct Paint {
    bool store = false;
    std::uint32_t pixel = 0;
    Blend blend{};
    const Shade* shade = nullptr;
};

// Twice the scaled cross product of a and b (doubled) with the centre of pixel (x, y).
inline long long weight(const Pt& a, const Pt& b, long long x, long long y) {
    return (2 * b.x - 2 * a.x) * (2 * y + 1 - 2 * a.y) - (2 * b.y - 2 * a.y) * (2 * x + 1 - 2 * a.x);
}

void shade_span(std::uint32_t* p, int y, int x0, int x1, const Shade& sh) {
    // The sums grow by a fixed step a pixel: each channel kept as quotient and remainder.
    long long q[4], r[4], dq[4], dr[4];
    const long long w0 = sh.sign * weight(sh.d[1], sh.d[2], x0, y), w1 = sh.sign * weight(sh.d[2], sh.d[0], x0, y),
                    w2 = sh.sign * weight(sh.d[0], sh.d[1], x0, y);
    const long long s0 = sh.sign * (weight(sh.d[1], sh.d[2], x0 + 1, y) - weight(sh.d[1], sh.d[2], x0, y)),
                    s1 = sh.sign * (weight(sh.d[2], sh.d[0], x0 + 1, y) - weight(sh.d[2], sh.d[0], x0, y)),
                    s2 = sh.sign * (weight(sh.d[0], sh.d[1], x0 + 1, y) - weight(sh.d[0], sh.d[1], x0, y));
    const int channels = sh.alpha ? 4 : 3;
    for (int k = 0; k < channels; ++k) {
        auto ch = [&](const SDL_Color& c) {
            const std::uint8_t v[4] = {c.b, c.g, c.r, c.a};
            return (long long)v[k];
        };
        const long long n = w0 * ch(sh.c[0]) + w1 * ch(sh.c[1]) + w2 * ch(sh.c[2]);
        const long long dn = s0 * ch(sh.c[0]) + s1 * ch(sh.c[1]) + s2 * ch(sh.c[2]);
        q[k] = floor_div(n, sh.area);
        r[k] = n - q[k] * sh.area;
        dq[k] = floor_div(dn, sh.area);
        dr[k] = dn - dq[k] * sh.area;
    }
    if (!sh.alpha) q[3] = 0, r[3] = dq[3] = dr[3] = 0;
    for (int x = x0; x < x1; ++x) {
        *p++ = std::uint32_t(q[0]) | std::uint32_t(q[1]) << 8 | std::uint32_t(q[2]) << 16 | std::uint32_t(q[3]) << 24;
        for (int k = 0; k < channels; ++k) {
            q[k] += dq[k];
            r[k] += dr[k];
            if (r[k] >= sh.area) r[k] -= sh.area, ++q[k];
        }
    }
}

void span(const Target& t, int y, int x0, int x1, const Paint& paint) {
    std::uint32_t* p = row(t, x0, y);
    if (paint.shade)
        shade_span(p, y, x0, x1, *paint.shade);
    else if (paint.store)
        store_span(p, x1 - x0, paint.pixel);
    else
        blend_span(p, x1 - x0, paint.blend);
}

// One edge of a clockwise polygon. Pixel (x, y), sampled at its centre, is on its inner side
// when k - 2 * dy * x >= need, k being 2 * cross(a, b, centre of pixel (0, y)), which grows by
// 2 * dx a row: on a right edge (going down) up to x = floor((k - need) / 2|dy|), on a left one
// (going up) from minus that on. Kept as a quotient and remainder stepped a row at a time.
struct Edge {
    Pt a, b;
    long long q = 0, r = 0, dq = 0, dr = 0, den = 1;
    void start(long long y) {
        const long long dx = b.x - a.x, dy = b.y - a.y;
        // Top-left rule: pixels on a left edge are in, on a right one out.
        const long long k = dx * (2 * y + 1 - 2 * a.y) - dy * (1 - 2 * a.x) - (dy < 0 ? 0 : 1);
        den = 2 * std::llabs(dy);
        q = floor_div(k, den);
        r = k - q * den;
        dq = floor_div(2 * dx, den);
        dr = 2 * dx - dq * den;
    }
    void next() {
        q += dq;
        r += dr;
        if (r >= den) r -= den, ++q;
    }
};

// A convex polygon, clockwise, no two neighbours equal, sampled at pixel centres with the
// top-left rule: as its triangles fanned from any vertex would be, each pixel once.
void polygon(const Target& t, const SDL_Rect& c, const Pt* p, int m, const Paint& paint) {
    int top = 0, bottom = 0;
    long long x0 = p[0].x, x1 = p[0].x;
    for (int i = 1; i < m; ++i) {
        if (p[i].y < p[top].y) top = i;
        if (p[i].y > p[bottom].y) bottom = i;
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
    }
    const long long y0 = std::max<long long>(p[top].y, c.y), y1 = std::min<long long>(p[bottom].y, c.y + c.h);
    if (y0 >= y1 || x1 <= c.x || x0 >= c.x + c.w) return;
    // The right chain runs forward from the top, the left one backward (its edges point up).
    int r = top, l = top;
    Edge right, left;
    auto next_right = [&](long long y) {
        while (p[(r + 1) % m].y <= y) r = (r + 1) % m;
        right.a = p[r];
        right.b = p[(r + 1) % m];
        right.start(y);
    };
    auto next_left = [&](long long y) {
        while (p[(l + m - 1) % m].y <= y) l = (l + m - 1) % m;
        left.a = p[(l + m - 1) % m];
        left.b = p[l];
        left.start(y);
    };
    next_right(y0);
    next_left(y0);
    for (long long y = y0; y < y1; ++y) {
        if (right.b.y <= y) next_right(y);
        if (left.a.y <= y) next_left(y);
        const long long from = std::max<long long>(-left.q, c.x), to = std::min<long long>(right.q + 1, c.x + c.w);
        if (to > from) span(t, int(y), int(from), int(to), paint);
        right.next();
        left.next();
    }
}

std::vector<Pt>& scratch_polygon() {
    thread_local std::vector<Pt> p;
    return p;
}

// The points as a convex polygon turning clockwise (reversed when they turn the other way),
// neighbours that repeat dropped; false when they do not make one (or make none).
bool convex(std::vector<Pt>& p) {
    thread_local std::vector<Pt> q;
    q.clear();
    for (const Pt& v : p)
        if (q.empty() || !(q.back() == v)) q.push_back(v);
    while (q.size() > 1 && q.back() == q.front()) q.pop_back();
    const std::size_t m = q.size();
    if (m < 3) return false;
    long long area = 0;
    for (std::size_t i = 1; i + 1 < m; ++i) area += cross(q[0], q[i], q[i + 1]);
    if (area == 0) return false;
    if (area < 0) std::reverse(q.begin(), q.end());
    int changes = 0, last_sign = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const Pt& a = q[i];
        const Pt& b = q[(i + 1) % m];
        const Pt& d = q[(i + 2) % m];
        const long long turn = cross(a, b, d);
        if (turn < 0) return false;
        // Straight on is fine, straight back is not.
        if (turn == 0 && (b.x - a.x) * (d.x - b.x) + (b.y - a.y) * (d.y - b.y) <= 0) return false;
        const int sign = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
        if (sign != 0) {
            if (last_sign != 0 && sign != last_sign) ++changes;
            last_sign = sign;
        }
    }
    // Once round: down one side, up the other (the wrap from the last edge to the first too).
    int first_sign = 0;
    for (std::size_t i = 0; i < m && first_sign == 0; ++i) {
        const long long dy = q[(i + 1) % m].y - q[i].y;
        first_sign = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    }
    if (first_sign != last_sign) ++changes;
    if (changes != 2) return false;
    p.swap(q);
    return true;
}

}  // namespace

bool geometry(const Target& t, const SDL_Rect& clip, SDL_BlendMode blend, const SDL_Vertex* v, int count,
              const int* indices, int index_count) {
    if (!t || count <= 0 || (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND)) return false;
    const int corners = indices ? index_count : count;
    if (corners <= 0 || corners % 3 != 0) return false;
    if (indices)
        for (int i = 0; i < index_count; ++i)
            if (indices[i] < 0 || indices[i] >= count) return false;
    const SDL_Color col = v[0].color;
    auto same = [](const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    bool shaded = false;
    for (int i = 0; i < count; ++i) {
        // Shaded triangles only stored (SDL blends those through a scratch surface).
        if (!same(v[i].color, col)) {
            if (blend != SDL_BLENDMODE_NONE) return false;
            shaded = true;
        }
        const float x = v[i].position.x, y = v[i].position.y;
        // Whole pixels, which SDL's own fixed point holds exactly.
        if (!(std::fabs(x) <= 32768.0f && std::fabs(y) <= 32768.0f) || x != std::floor(x) || y != std::floor(y))
            return false;
    }
    const std::uint32_t a = col.a;
    const std::uint32_t rgb = std::uint32_t(col.r) << 16 | std::uint32_t(col.g) << 8 | col.b;
    // SDL stores the colour (without blending) or blends it as it blends its triangles.
    Paint stored, blended;
    stored.store = true;
    stored.pixel = rgb | (t.alpha ? a << 24 : 0u);
    if (a == 255) {
        blended.store = true;
        blended.pixel = rgb | 0xff000000u;
    } else {
        const auto inv = std::uint16_t(255 - a);
        blended.blend = Blend{{std::uint16_t(col.b * a >> 8), std::uint16_t(col.g * a >> 8),
                               std::uint16_t(col.r * a >> 8), std::uint16_t(a * 255 >> 8)},
                              {inv, inv, inv, inv},
                              false};
    }
    const SDL_Rect c = cut(t, clip);
    if (c.w <= 0 || c.h <= 0) return true;
    auto at = [&](int k) {
        const SDL_FPoint q = v[k].position;
        return Pt{(long long)q.x, (long long)q.y};
    };
    const int tris = corners / 3;
    // What SDL does with the triangles, in order: it looks at each with the one before, and
    // two that share two corners and pass its test for an upright rectangle are one blended
    // rect fill (nothing when flat); after such a fill the rest of the call blends. Corners
    // are shared by index, or, without indices, by place (a corner that repeats one of the
    // last triangle's is taken as that one).
    struct Step {
        int k[3];
        bool rect, blend;
        SDL_FRect box;
        int colour;  // a corner giving a rect's colour
        int own[3];  // the corners as given (their colours)
    };
    thread_local std::vector<Step> steps;
    steps.clear();
    bool blending = blend == SDL_BLENDMODE_BLEND;
    int prev[3] = {-1, -1, -1}, prev_own[3] = {-1, -1, -1};
    bool prev_odd = false;
    auto pos = [&](int k) { return v[k].position; };
    for (int tri = 0; tri < tris; ++tri) {
        int k[3], own[3];
        // A corner taken as the last triangle's that has another colour.
        bool odd = false;
        for (int j = 0; j < 3; ++j) {
            k[j] = own[j] = indices ? indices[3 * tri + j] : 3 * tri + j;
            if (!indices && prev[0] >= 0)
                for (int p : prev)
                    if (pos(p).x == pos(k[j]).x && pos(p).y == pos(k[j]).y) {
                        odd = odd || !same(v[p].color, v[k[j]].color);
                        k[j] = p;
                        break;
                    }
        }
        if (prev[0] < 0) {
            std::copy(k, k + 3, prev);
            std::copy(own, own + 3, prev_own);
            prev_odd = odd;
            continue;
        }
        int shared = 0;
        for (int p : prev) shared += p == k[0] || p == k[1] || p == k[2];
        bool rect = false, square = false;  // a rect for SDL; corners as a rect's
        SDL_FRect box{};
        int rect_colour = k[0];
        if (shared == 2) {
            const SDL_FPoint p0 = pos(k[0]), p1 = pos(k[1]), p2 = pos(k[2]);
            // Its "top left" and "bottom right" corners of this triangle, then the third, then
            // the last one's corner that is neither.
            int A, B;
            if (p1.x < p0.x || p1.y < p0.y)
                A = (p2.x < p1.x || p2.y < p1.y) ? k[2] : k[1];
            else
                A = (p2.x < p0.x || p2.y < p0.y) ? k[2] : k[0];
            if (p0.x < p1.x || p0.y < p1.y)
                B = (p1.x < p2.x || p1.y < p2.y) ? k[2] : k[1];
            else
                B = (p0.x < p2.x || p0.y < p2.y) ? k[2] : k[0];
            auto other = [&](int x) { return x != A && x != B; };
            const int C = other(k[0]) ? k[0] : other(k[1]) ? k[1] : k[2];
            const int D = other(prev[0]) ? prev[0] : other(prev[1]) ? prev[1] : prev[2];
            const SDL_FPoint pa = pos(A), pb = pos(B), pc = pos(C), pd = pos(D);
            square = ((pc.x == pa.x && pc.y == pb.y) || (pc.y == pa.y && pc.x == pb.x)) &&
                     ((pd.x == pa.x && pd.y == pb.y) || (pd.y == pa.y && pd.x == pb.x));
            // Shaded corners make no rect fill.
            rect = square && same(v[A].color, v[B].color) && same(v[A].color, v[C].color) &&
                   same(v[A].color, v[D].color);
            box = {pa.x, pa.y, pb.x - pa.x, pb.y - pa.y};
            rect_colour = A;
        }
        // Which colours SDL compares for such a rect is not known here.
        if (square && (odd || prev_odd)) return false;
        if (rect) {
            if (box.w != 0 && box.h != 0) {
                steps.push_back({{0, 0, 0}, true, true, box, rect_colour, {0, 0, 0}});
                blending = true;
            }
            prev[0] = prev[1] = prev[2] = -1;
            continue;
        }
        steps.push_back({{prev[0], prev[1], prev[2]}, false, blending, {}, prev[0], {prev_own[0], prev_own[1], prev_own[2]}});
        std::copy(k, k + 3, prev);
        std::copy(own, own + 3, prev_own);
        prev_odd = odd;
    }
    if (prev[0] >= 0)
        steps.push_back({{prev[0], prev[1], prev[2]}, false, blending, {}, prev[0], {prev_own[0], prev_own[1], prev_own[2]}});
    if (shaded)
        for (const Step& st : steps)
            if (!st.rect && st.blend) return false;  // blended after a rect fill: SDL's scratch surface

    std::vector<Pt>& poly = scratch_polygon();
    const int n = int(steps.size());
    for (int s = 0; s < n;) {
        const Step& st = steps[std::size_t(s)];
        if (st.rect) {
            const SDL_Color& rc = v[st.colour].color;
            fill_rects(t, clip, std::uint32_t(rc.r) | std::uint32_t(rc.g) << 8 | std::uint32_t(rc.b) << 16 | std::uint32_t(rc.a) << 24,
                       &st.box, 1);
            ++s;
            continue;
        }
        if (shaded) {
            // Each triangle on its own: the shading is the triangle's.
            Shade sh;
            sh.alpha = t.alpha;
            Pt q[3];
            for (int j = 0; j < 3; ++j) {
                sh.d[j] = q[j] = at(st.k[j]);
                sh.c[j] = v[st.own[j]].color;
            }
            const long long area = cross(q[0], q[1], q[2]);
            ++s;
            if (area == 0) continue;
            sh.sign = area > 0 ? 1 : -1;
            sh.area = 4 * std::llabs(area);
            if (area < 0) std::swap(q[1], q[2]);
            Paint p;
            p.shade = &sh;
            polygon(t, c, q, 3, p);
            continue;
        }
        const Paint& paint = st.blend ? blended : stored;
        // A run of triangles fanned round one corner, each from where the last ended: drawn as
        // the polygon they make when that is convex (they cannot overlap then).
        int end = s + 1;
        while (end < n && !steps[std::size_t(end)].rect && steps[std::size_t(end)].blend == st.blend &&
               at(steps[std::size_t(end)].k[0]) == at(st.k[0]) &&
               at(steps[std::size_t(end)].k[1]) == at(steps[std::size_t(end) - 1].k[2]))
            ++end;
        if (st.blend && a == 0) {
            s = end;
            continue;
        }
        if (end - s > 1) {
            poly.clear();
            poly.push_back(at(st.k[0]));
            poly.push_back(at(st.k[1]));
            for (int q = s; q < end; ++q) poly.push_back(at(steps[std::size_t(q)].k[2]));
            if (convex(poly)) {
                polygon(t, c, poly.data(), int(poly.size()), paint);
                s = end;
                continue;
            }
        }
        for (; s < end; ++s) {
            const Step& one = steps[std::size_t(s)];
            Pt q[3] = {at(one.k[0]), at(one.k[1]), at(one.k[2])};
            const long long area = cross(q[0], q[1], q[2]);
            if (area == 0) continue;
            if (area < 0) std::swap(q[1], q[2]);
            polygon(t, c, q, 3, paint);
        }
    }
    return true;
}

// ---- texture copies ----

namespace {

// How SDL's blitters write a copied row (SDL_BlitSurface picks one by the formats and flags).
enum class Op : std::uint8_t {
    ROWS,         // same format, no blend: row copies
    CLEAR_TOP,    // ARGB onto XRGB, no blend: the top byte ends at 0
    SET_TOP,      // XRGB onto ARGB, no blend: alpha 255
    PIXEL_ALPHA,  // ARGB blended, no mod: SDL's SIMD blitter, which shifts by 8
    MODULATE,     // ARGB blended with a mod: SDL's generated blitter, exact / 255
};

// The modulated blend, as SDL's generated blitters do it: each channel times its mod / 255,
// then (alpha below 255) premultiplied by that alpha / 255, then dst * (255 - alpha) / 255
// added; an ARGB destination's alpha is alpha + dst alpha * (255 - alpha) / 255, an XRGB
// one's top byte ends at 0. Mods are blue, green, red, alpha (the pixel's bytes in memory).
inline std::uint32_t modulate_one(std::uint32_t s, std::uint32_t d, const std::uint16_t* mod, bool argb) {
    std::uint32_t c[4];
    for (int k = 0; k < 4; ++k) c[k] = ((s >> (8 * k)) & 0xffu) * mod[k] / 255;
    const std::uint32_t a = c[3], inv = 255 - a;
    std::uint32_t out = 0;
    for (int k = 0; k < 3; ++k) out |= (c[k] * a / 255 + inv * ((d >> (8 * k)) & 0xffu) / 255) << (8 * k);
    if (argb) out |= (a + inv * (d >> 24) / 255) << 24;
    return out;
}

// SDL's blend of an unmodulated ARGB copy: alpha 0 leaves the pixel, 255 copies the source's,
// else each byte is s * a / 256 + d * (255 - a) / 256, alpha (top byte) s * 255 / 256 + ....
inline std::uint32_t pixel_alpha_one(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t m = k == 3 ? 255 : a;
        out |= ((((s >> (8 * k)) & 0xffu) * m >> 8) + (((d >> (8 * k)) & 0xffu) * (255 - a) >> 8)) << (8 * k);
    }
    return out;
}

#if defined(__SSE2__)
// x / 255 for x <= 255 * 255 in each 16-bit lane.
inline __m128i div255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7); }
// Lane 3 of each pixel (its alpha) in all four of its lanes.
inline __m128i alphas(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); }
#endif

void modulate_row(std::uint32_t* d, const std::uint32_t* s, int n, const std::uint16_t* mod, bool argb) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    const __m128i m = _mm_setr_epi16(short(mod[0]), short(mod[1]), short(mod[2]), short(mod[3]), short(mod[0]),
                                     short(mod[1]), short(mod[2]), short(mod[3]));
    // Colour lanes are premultiplied by alpha, the alpha lane by 255 (left as it is).
    const __m128i colour = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alpha255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i amask = _mm_set1_epi32(int(0xff000000u));
    const __m128i keep = argb ? _mm_set1_epi32(-1) : _mm_set1_epi32(0x00ffffff);
    auto half = [&](__m128i sv, __m128i dv) {
        sv = div255(_mm_mullo_epi16(sv, m));
        const __m128i a = alphas(sv);
        sv = div255(_mm_mullo_epi16(sv, _mm_or_si128(_mm_and_si128(a, colour), alpha255)));
        return _mm_add_epi16(sv, div255(_mm_mullo_epi16(dv, _mm_sub_epi16(c255, a))));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i out;
        // Clear source pixels (a cloud's soft margin) leave the colour as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, amask), zero)) == 0xffff) {
            if (argb) continue;
            out = dv;
        } else {
            out = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                   half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(out, keep));
    }
    for (; i < n; ++i) {
        const __m128i sv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(s[i])), zero);
        const __m128i dv = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d[i])), zero);
        d[i] = std::uint32_t(_mm_cvtsi128_si32(_mm_and_si128(_mm_packus_epi16(half(sv, dv), zero), keep)));
    }
#endif
    for (; i < n; ++i) d[i] = modulate_one(s[i], d[i], mod, argb);
}

void pixel_alpha_row(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    const __m128i colour = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alpha255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i amask = _mm_set1_epi32(int(0xff000000u));
    auto half = [&](__m128i sv, __m128i dv) {
        const __m128i a = alphas(sv);
        sv = _mm_srli_epi16(_mm_mullo_epi16(sv, _mm_or_si128(_mm_and_si128(a, colour), alpha255)), 8);
        return _mm_add_epi16(sv, _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_sub_epi16(c255, a)), 8));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a = _mm_and_si128(sv, amask);
        const __m128i full = _mm_cmpeq_epi32(a, amask), clear = _mm_cmpeq_epi32(a, zero);
        const int fm = _mm_movemask_epi8(full), cm = _mm_movemask_epi8(clear);
        if (cm == 0xffff) continue;
        if (fm == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                               half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        const __m128i out = _mm_or_si128(_mm_and_si128(full, sv),
                                         _mm_andnot_si128(full, _mm_or_si128(_mm_and_si128(clear, dv),
                                                                             _mm_andnot_si128(clear, mixed))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i) d[i] = pixel_alpha_one(s[i], d[i]);
}

void masked_row(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t and_mask, std::uint32_t or_mask) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi32(int(and_mask)), o = _mm_set1_epi32(int(or_mask));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), a), o));
#endif
    for (; i < n; ++i) d[i] = (s[i] & and_mask) | or_mask;
}

}  // namespace

Source of_texture(SDL_Texture* tex) {
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (!tex || SDL_QueryTexture(tex, &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888))
        return {};
    // The software renderer's streaming texture is a plain surface: locking it hands out its
    // own pixels (after drawing whatever queued call reads them), which stay where they are.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return {};
    SDL_UnlockTexture(tex);
    if (!pixels || pitch < w * 4 || pitch % 4 != 0) return {};
    Source s;
    s.pixels = static_cast<const std::uint8_t*>(pixels);
    s.pitch = pitch;
    s.w = w;
    s.h = h;
    s.alpha = format == SDL_PIXELFORMAT_ARGB8888;
    return s;
}

bool copy(const Target& t, const SDL_Rect& clip, const Source& s, const SDL_Rect* src, const SDL_FRect& dst,
          std::uint32_t rgba, SDL_BlendMode blend) {
    if (!t || !s || !plain(dst.x) || !plain(dst.y) || !plain(dst.w) || !plain(dst.h)) return false;
    const bool modulated = rgba != 0xffffffffu;
    Op op;
    if (blend == SDL_BLENDMODE_NONE) {
        if (modulated) return false;
        op = s.alpha == t.alpha ? Op::ROWS : s.alpha ? Op::CLEAR_TOP : Op::SET_TOP;
    } else if (blend == SDL_BLENDMODE_BLEND) {
        if (!s.alpha) return false;
        op = modulated ? Op::MODULATE : Op::PIXEL_ALPHA;
    } else {
        return false;
    }
    // SDL takes the asked part within the texture (nothing drawn when none), then cuts the
    // destination's floats towards zero; unless the sizes then agree it scales.
    SDL_Rect from{0, 0, s.w, s.h};
    if (src && !SDL_IntersectRect(src, &from, &from)) return true;
    int x = int(dst.x), y = int(dst.y), w = int(dst.w), h = int(dst.h);
    if (w != from.w || h != from.h) return false;
    // SDL_BlitSurface's clip: the cut edges move the source's corner with them.
    const SDL_Rect c = cut(t, clip);
    int sx = from.x, sy = from.y;
    if (c.x > x) w -= c.x - x, sx += c.x - x, x = c.x;
    if (x + w > c.x + c.w) w = c.x + c.w - x;
    if (c.y > y) h -= c.y - y, sy += c.y - y, y = c.y;
    if (y + h > c.y + c.h) h = c.y + c.h - y;
    if (w <= 0 || h <= 0) return true;
    const std::uint16_t mod[4] = {std::uint16_t((rgba >> 16) & 0xff), std::uint16_t((rgba >> 8) & 0xff),
                                  std::uint16_t(rgba & 0xff), std::uint16_t(rgba >> 24)};
    for (int j = 0; j < h; ++j) {
        std::uint32_t* d = row(t, x, y + j);
        const auto* from_row = reinterpret_cast<const std::uint32_t*>(s.pixels + std::size_t(sy + j) * std::size_t(s.pitch)) + sx;
        switch (op) {
            case Op::ROWS:
                std::memcpy(d, from_row, std::size_t(w) * 4);
                break;
            case Op::CLEAR_TOP:
                masked_row(d, from_row, w, 0x00ffffffu, 0);
                break;
            case Op::SET_TOP:
                masked_row(d, from_row, w, 0xffffffffu, 0xff000000u);
                break;
            case Op::PIXEL_ALPHA:
                pixel_alpha_row(d, from_row, w);
                break;
            case Op::MODULATE:
                modulate_row(d, from_row, w, mod, t.alpha);
                break;
        }
    }
    return true;
}

}  // namespace eng::soft_raster
