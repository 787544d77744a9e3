#include "engine/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

}  // namespace eng::soft_raster
