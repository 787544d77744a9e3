#pragma once
// The island scene's five 96x96 pictures, drawn in code so the benchmark and its test need
// no art: a shape given by its distance field, a 1.5 px soft edge, a darker 3 px rim and a
// soft highlight towards the top left; the bun is a low wide oval with two eyes.
// Header-only: the benchmark and the engine tests both use it.

#include <algorithm>
#include <cmath>

#include "engine/render/image.h"

namespace bench {

enum IslandTexture : int { TEX_TREE, TEX_ROCK, TEX_HOUSE, TEX_FLOWER, TEX_BUN, TEX_COUNT };

constexpr int TEXTURE_SIZE = 96;

inline const char* island_texture_name(int t) {
    static const char* names[TEX_COUNT] = {"tree", "rock", "house", "flower", "bun"};
    return t >= 0 && t < TEX_COUNT ? names[t] : "";
}

namespace detail {

struct Rgb {
    double r, g, b;
};
enum class Shape { CIRCLE, ROUNDED_SQUARE, BUN };
struct Look {
    Shape shape;
    Rgb fill, rim;
};

inline Look look_of(int t) {
    switch (t) {
        case TEX_TREE: return {Shape::CIRCLE, {86, 160, 84}, {44, 96, 52}};
        case TEX_ROCK: return {Shape::ROUNDED_SQUARE, {150, 146, 140}, {92, 88, 84}};
        case TEX_HOUSE: return {Shape::ROUNDED_SQUARE, {222, 140, 86}, {140, 78, 46}};
        case TEX_FLOWER: return {Shape::CIRCLE, {236, 132, 170}, {160, 70, 110}};
        default: return {Shape::BUN, {250, 230, 196}, {190, 150, 110}};
    }
}

// Distance in px from a point to the shape's edge, negative inside.
inline double edge_distance(Shape shape, double px, double py) {
    const double c = TEXTURE_SIZE / 2.0;
    const double dx = px - c, dy = py - c;
    switch (shape) {
        case Shape::CIRCLE: return std::hypot(dx, dy) - 44.0;
        case Shape::ROUNDED_SQUARE: {
            const double corner = 16.0, straight = 42.0 - corner;
            const double ox = std::fabs(dx) - straight, oy = std::fabs(dy) - straight;
            return std::hypot(std::max(ox, 0.0), std::max(oy, 0.0)) + std::min(std::max(ox, oy), 0.0) - corner;
        }
        case Shape::BUN: return (std::hypot(dx / 44.0, (dy - 8.0) / 34.0) - 1.0) * 38.0;
    }
    return 1e9;
}

// Rounds halves to even, like the reference generator, so both give the same bytes.
inline int channel(double v) { return int(std::nearbyint(std::clamp(v, 0.0, 255.0))); }

}  // namespace detail

inline eng::Image make_island_texture(int t) {
    using namespace detail;
    const Look look = look_of(t);
    eng::Image img(TEXTURE_SIZE, TEXTURE_SIZE, eng::Color(0, 0, 0, 0));
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            const double d = edge_distance(look.shape, x + 0.5, y + 0.5);
            const double alpha = std::clamp(0.5 - d / 1.5, 0.0, 1.0);
            if (alpha <= 0) continue;
            const double rim = std::clamp(d + 3.0, 0.0, 1.0);
            const double glow =
                std::max(0.0, 1.0 - std::hypot(x - TEXTURE_SIZE * 0.38, y - TEXTURE_SIZE * 0.32) / 30.0) * 0.35;
            auto shade = [&](double f, double r) {
                double v = f + (r - f) * rim;
                return channel(v + (255 - v) * glow * (1.0 - rim));
            };
            int r = shade(look.fill.r, look.rim.r), g = shade(look.fill.g, look.rim.g),
                b = shade(look.fill.b, look.rim.b);
            if (look.shape == Shape::BUN) {
                for (double eye_x : {36.0, 60.0})
                    if (std::hypot(x + 0.5 - eye_x, y + 0.5 - 56.0) < 3.2) r = 60, g = 40, b = 30;
            }
            img.data()[y * TEXTURE_SIZE + x] = std::uint32_t(r) | (std::uint32_t(g) << 8) |
                                               (std::uint32_t(b) << 16) |
                                               (std::uint32_t(channel(alpha * 255.0)) << 24);
        }
    }
    return img;
}

}  // namespace bench
