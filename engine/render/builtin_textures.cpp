/*
 * Computes small pictures from formulas, pixel by pixel. fill() turns pixel positions into u and v
 * and asks a shape function for the packed colour; the cloud runs its own loop because its outline
 * is laid out in pixels. Outlines are kept in alpha, except in the soft light, which is opaque.
 */
#include "engine/render/builtin_textures.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

std::uint32_t rgba8(float r, float g, float b, float a) {
    // Rounds to the nearest step, 0.5 to 128; the clamp keeps a channel out of its neighbours'
    // bits.
    auto q = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return q(r) | (q(g) << 8) | (q(b) << 16) | (q(a) << 24);
}

// Fills `size` x `size` (or w x h) from f(u, v) -> (grey, alpha), u and v from -1 to 1 at
// pixel centres.
template <class F>
Image fill(int w, int h, F f) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        // With h = 32 the rows run from -0.96875 to 0.96875, even about the centre.
        float v = (float(y) + 0.5f) / float(h) * 2.0f - 1.0f;
        for (int x = 0; x < w; ++x) {
            float u = (float(x) + 0.5f) / float(w) * 2.0f - 1.0f;
            img.data()[std::size_t(y) * w + x] = f(u, v);
        }
    }
    return img;
}

float smooth01(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float soft_light_falloff(float r) {
    // Past the rim the square would rise again: a corner of the picture, r near 1.41, would come
    // out almost white.
    if (r >= 1) return 0;
    // Flat near the centre, no hard rim: the pool of a lamp.
    float k = 1 - r * r;
    return k * k;
}

Image make_builtin_image(BuiltinTexture kind) {
    switch (kind) {
        case BuiltinTexture::SOFT_LIGHT:
            return fill(256, 256, [](float u, float v) {
                float g = soft_light_falloff(std::sqrt(u * u + v * v));
                return rgba8(g, g, g, 1);
            });
        case BuiltinTexture::DOT:
            return fill(32, 32, [](float u, float v) {
                float d = std::sqrt(u * u + v * v);
                // The rim fades over 1/16 of the radius, which is one pixel here.
                return rgba8(1, 1, 1, std::clamp((1 - d) * 16.0f, 0.0f, 1.0f));
            });
        case BuiltinTexture::SOFT_DOT:
            return fill(32, 32, [](float u, float v) {
                float d2 = u * u + v * v;
                float a = d2 >= 1 ? 0 : (1 - d2) * (1 - d2);
                return rgba8(1, 1, 1, a);
            });
        case BuiltinTexture::SPARKLE:
            return fill(48, 48, [](float u, float v) {
                // An astroid (|u|^2/3 + |v|^2/3 = 1) is a four-pointed star; the core glows.
                float s = std::cbrt(u * u) + std::cbrt(v * v);
                // s grows from 0 at the centre to 1 on the outline; alpha is full up to s = 5/6.
                float star = std::clamp((1 - s) * 6.0f, 0.0f, 1.0f);
                float d2 = u * u + v * v;
                // The core ends at radius 0.4, whose square is 0.16.
                float core = d2 >= 0.16f ? 0 : (1 - d2 / 0.16f);
                return rgba8(1, 1, 1, std::max(star, core * core));
            });
        case BuiltinTexture::LEAF:
            return fill(48, 32, [](float u, float v) {
                // Two arcs meeting in points at both ends; a slightly darker midrib.
                float half_width = 0.95f * (1 - u * u);
                float edge = half_width - std::fabs(v);
                float a = std::clamp(edge * 14.0f, 0.0f, 1.0f);
                float rib = (std::fabs(v) < 0.06f && std::fabs(u) < 0.85f) ? 0.78f : 1.0f;
                // 1 on the midline, 0.88 at the edge; the 0.05 avoids dividing by zero at the
                // tips.
                float shade = 0.88f + 0.12f * (1 - std::fabs(v) / std::max(half_width, 0.05f));
                float g = rib * shade;
                return rgba8(g, g, g, a);
            });
        case BuiltinTexture::CLOUD: {
            // A flat-bottomed base with rounded bumps on top, blended into one outline.
            struct Bump {
                float x, y, r;
            };
            static const Bump bumps[] = {{80, 72, 34}, {136, 56, 44}, {186, 72, 32}, {54, 88, 22}, {212, 88, 22}};
            auto smooth_min = [](float a, float b, float k) {
                // Where a and b are equal the result is k/4 lower, 3.5 for k = 14, which fills the
                // crease between two shapes; from k apart it is the plain minimum.
                float h = std::max(k - std::fabs(a - b), 0.0f) / k;
                return std::min(a, b) - h * h * k * 0.25f;
            };
            Image img(256, 128);
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 256; ++x) {
                    float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    float cx = std::clamp(px, 56.0f, 200.0f);
                    // Signed distance to a bar with round ends, 22 around the line y = 92;
                    // negative inside.
                    float d = std::hypot(px - cx, py - 92) - 22;
                    for (const Bump& b : bumps) d = smooth_min(d, std::hypot(px - b.x, py - b.y) - b.r, 14);
                    // Half opaque on the outline, in a ramp three pixels wide.
                    float a = 1 - smooth01(-1.5f, 1.5f, d);
                    // Grows from 0 at row 60 to 1 at row 112; red loses most and blue least, so
                    // the underside turns bluish.
                    float under = smooth01(60, 112, py);
                    img.data()[std::size_t(y) * 256 + x] = rgba8(1 - 0.13f * under, 1 - 0.09f * under, 1 - 0.03f * under, a);
                }
            }
            return img;
        }
        case BuiltinTexture::COUNT:
            break;
    }
    return Image(1, 1, Color::white());
}

}  // namespace eng
