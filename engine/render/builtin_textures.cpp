#include "engine/render/builtin_textures.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

std::uint32_t rgba8(float r, float g, float b, float a) {
    auto q = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return q(r) | (q(g) << 8) | (q(b) << 16) | (q(a) << 24);
}

// Fills `size` x `size` (or w x h) from f(u, v) -> (grey, alpha), u and v from -1 to 1 at
// pixel centres.
template <class F>
Image fill(int w, int h, F f) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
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
                float star = std::clamp((1 - s) * 6.0f, 0.0f, 1.0f);
                float d2 = u * u + v * v;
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
                float shade = 0.88f + 0.12f * (1 - std::fabs(v) / std::max(half_width, 0.05f));
                float g = rib * shade;
                return rgba8(g, g, g, a);
            });
        case BuiltinTexture::CLOUD: {
            struct Puff {
                float x, y, r;
            };
            // Centres and radii in units of the half width (u) and half height (v) scaled to
            // a 2:1 box: a flat base and three rounded tops.
            static const Puff puffs[] = {{-0.55f, 0.25f, 0.42f}, {-0.15f, -0.05f, 0.55f}, {0.32f, 0.05f, 0.5f},
                                         {0.65f, 0.3f, 0.34f},   {0.05f, 0.35f, 0.48f},   {-0.78f, 0.45f, 0.22f}};
            return fill(256, 128, [](float u, float v) {
                float vy = v * 0.5f;  // the box is twice as wide as tall
                float best = -1;
                for (const Puff& p : puffs) {
                    float dx = u - p.x, dy = vy - p.y * 0.5f;
                    best = std::max(best, p.r * 0.5f - std::sqrt(dx * dx + dy * dy));
                }
                // A flat underside.
                best = std::min(best, 0.36f - vy);
                float a = smooth01(-0.01f, 0.05f, best);
                float under = smooth01(-0.1f, 0.32f, vy);
                return rgba8(1 - 0.12f * under, 1 - 0.08f * under, 1 - 0.03f * under, a);
            });
        }
        case BuiltinTexture::COUNT:
            break;
    }
    return Image(1, 1, Color::white());
}

}  // namespace eng
