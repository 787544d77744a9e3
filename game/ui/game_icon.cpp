/*
 * Paints a rabbit's face on a round badge pixel by pixel and can encode it as PNG. The picture is
 * a list of coloured ellipses; draw tests the samples of each pixel against the whole list, and
 * the last shape that covers a sample gives its colour.
 */
#include "game/ui/game_icon.h"

#include <cmath>
#include <functional>

using eng::Color;

namespace {
struct Shape {
    std::function<bool(float, float)> inside;
    Color color;
};

// The edge counts as inside, and neither radius may be 0. For the rim, with centre 0.5 and radius
// 0.48, the point 0.9, 0.5 gives about 0.69 and is inside.
bool in_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}
}  // namespace

eng::Image GameIcon::draw(int size) {
    // Shapes in a 0..1 square, painted in order; four samples a pixel smooth the edges.
    const Color orange = Color::rgb8(255, 183, 77), rim = Color::rgb8(214, 120, 60);
    const Color white = Color::rgb8(255, 252, 246), pink = Color::rgb8(255, 170, 180);
    const Color ink = Color::rgb8(96, 64, 44), cream = Color::rgb8(255, 249, 238);
    // The order is the layering: the disc of radius 0.44 covers the rim of 0.48 except for a thin
    // ring, and the eyes must follow the white they lie on.
    std::vector<Shape> shapes = {
        {[](float x, float y) { return in_ellipse(x, y, .5f, .5f, .48f, .48f); }, rim},
        {[](float x, float y) { return in_ellipse(x, y, .5f, .5f, .44f, .44f); }, orange},
        {[](float x, float y) { return in_ellipse(x, y, .5f, .52f, .36f, .36f); }, cream},
        {[](float x, float y) { return in_ellipse(x, y, .38f, .34f, .07f, .2f); }, white},
        {[](float x, float y) { return in_ellipse(x, y, .62f, .34f, .07f, .2f); }, white},
        {[](float x, float y) { return in_ellipse(x, y, .38f, .35f, .035f, .13f); }, pink},
        {[](float x, float y) { return in_ellipse(x, y, .62f, .35f, .035f, .13f); }, pink},
        {[](float x, float y) { return in_ellipse(x, y, .5f, .62f, .2f, .16f); }, white},
        {[](float x, float y) { return in_ellipse(x, y, .43f, .6f, .025f, .03f); }, ink},
        {[](float x, float y) { return in_ellipse(x, y, .57f, .6f, .025f, .03f); }, ink},
        {[](float x, float y) { return in_ellipse(x, y, .5f, .66f, .025f, .018f); }, pink},
        {[](float x, float y) { return in_ellipse(x, y, .37f, .67f, .035f, .022f); }, pink},
        {[](float x, float y) { return in_ellipse(x, y, .63f, .67f, .035f, .022f); }, pink},
    };
    eng::Image img(size, size);
    const float off[2] = {0.25f, 0.75f};
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (float oy : off) {
                for (float ox : off) {
                    float x = (float(px) + ox) / float(size), y = (float(py) + oy) / float(size);
                    const Shape* top = nullptr;
                    // Runs through to the end without a break, because the last match is the
                    // topmost shape.
                    for (const auto& s : shapes)
                        if (s.inside(x, y)) top = &s;
                    if (!top) continue;
                    r += top->color.r, g += top->color.g, b += top->color.b, a += 1;
                }
            }
            // Colour is averaged over the samples that hit, alpha over all four: with 2 of 4
            // inside, the colour keeps its full strength and alpha is 0.5.
            if (a > 0) img.set_pixel(px, py, Color(r / a, g / a, b / a, a / 4));
        }
    }
    return img;
}

std::vector<std::uint8_t> GameIcon::png(int size) { return draw(size).encode_png(); }
