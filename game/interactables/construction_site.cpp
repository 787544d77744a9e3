#include "game/interactables/construction_site.h"

#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"

using eng::Color;
using eng::Rect2;
using eng::Vec2;

namespace {

const Color DIRT = Color::rgb8(196, 152, 106);
const Color DIRT_DARK = Color::rgb8(176, 132, 90);
const Color PEBBLE = Color::rgb8(214, 190, 160);
const Color STONE = Color::rgb8(206, 197, 182);
const Color STONE_TOP = Color::rgb8(228, 220, 206);
const Color BOARD = Color::rgb8(241, 214, 170);
const Color BOARD_GAP = Color::rgb8(216, 180, 130);
const Color POST = Color::rgb8(170, 112, 62);
const Color PLANK = Color::rgb8(204, 146, 88);
const Color DARK_WOOD = Color::rgb8(136, 88, 50);
const Color OPENING = Color::rgb8(118, 80, 54);
const Color BRICK = Color::rgb8(200, 86, 62);
const Color BRICK_LIGHT = Color::rgb8(224, 118, 90);
const Color CONE = Color::rgb8(255, 138, 61);
const Color FLAG = Color::rgb8(232, 93, 117);
const Color BUCKET = Color::rgb8(150, 168, 186);

// Unit coordinates of the site (x across from -0.5 to 0.5, y from 0 at the feet up to -1 at
// the top) to the site's own units.
struct Frame {
    float w, h;
    Vec2 at(float u, float v) const { return {u * w, -v * h}; }
    Rect2 rect(float u0, float v0, float u1, float v1) const {
        Vec2 a = at(u0, v1), b = at(u1, v0);
        return Rect2(a, b - a);
    }
};

void beam(eng::Painter& p, const Frame& f, Vec2 a, Vec2 b, float width, Color c) {
    p.line(f.at(a.x, a.y), f.at(b.x, b.y), c, width);
}

// A wall of boards with the gaps between them.
void boards(eng::Painter& p, const Frame& f, float u0, float v0, float u1, float v1) {
    p.rect(f.rect(u0, v0, u1, v1), BOARD);
    for (float v = v0 + 0.07f; v < v1 - 0.01f; v += 0.07f) beam(p, f, {u0, v}, {u1, v}, f.h * 0.006f, BOARD_GAP);
}

}  // namespace

void ConstructionSite::_draw(eng::Painter& p) {
    const Frame f{size.x * 0.92f, size.y * 0.88f};
    const float post = f.w * 0.02f;

    // The ground dug up under the building, with a few pebbles.
    p.ellipse(f.at(0, 0.02f), {f.w * 0.52f, f.h * 0.1f}, DIRT_DARK);
    p.ellipse(f.at(0, 0.025f), {f.w * 0.46f, f.h * 0.075f}, DIRT);
    for (Vec2 s : {Vec2{-0.4f, 0.01f}, Vec2{0.42f, 0.03f}, Vec2{-0.12f, -0.03f}, Vec2{0.22f, -0.02f}})
        p.ellipse(f.at(s.x, s.y), {f.w * 0.014f, f.h * 0.008f}, PEBBLE);

    // Foundation.
    p.rounded_rect(f.rect(-0.36f, 0.03f, 0.36f, 0.1f), f.h * 0.01f, STONE);
    p.rect(f.rect(-0.36f, 0.085f, 0.36f, 0.1f), STONE_TOP);

    // Half-built walls: the left one up to the top plate with a window left open, the right
    // one still short.
    boards(p, f, -0.32f, 0.1f, -0.06f, 0.56f);
    p.rect(f.rect(-0.25f, 0.3f, -0.13f, 0.42f), OPENING);
    beam(p, f, {-0.19f, 0.3f}, {-0.19f, 0.42f}, post * 0.6f, POST);
    boards(p, f, 0.06f, 0.1f, 0.32f, 0.36f);
    // The doorway between them shows the dark inside.
    p.rect(f.rect(-0.06f, 0.1f, 0.06f, 0.3f), OPENING);

    // Studs, top plate and the bare roof frame with a flag at its peak.
    for (float u : {-0.32f, -0.06f, 0.06f, 0.32f}) beam(p, f, {u, 0.1f}, {u, 0.56f}, post, POST);
    beam(p, f, {-0.35f, 0.56f}, {0.35f, 0.56f}, post * 1.2f, POST);
    beam(p, f, {-0.4f, 0.54f}, {0.0f, 0.84f}, post * 1.1f, POST);
    beam(p, f, {0.4f, 0.54f}, {0.0f, 0.84f}, post * 1.1f, POST);
    beam(p, f, {0.0f, 0.56f}, {0.0f, 0.84f}, post * 0.8f, DARK_WOOD);
    beam(p, f, {-0.2f, 0.56f}, {0.0f, 0.72f}, post * 0.6f, DARK_WOOD);
    beam(p, f, {0.2f, 0.56f}, {0.0f, 0.72f}, post * 0.6f, DARK_WOOD);
    beam(p, f, {0.0f, 0.84f}, {0.0f, 0.96f}, post * 0.5f, DARK_WOOD);
    p.polygon({f.at(0.0f, 0.96f), f.at(0.11f, 0.925f), f.at(0.0f, 0.89f)}, FLAG);

    // Scaffolding on the right: two poles, two platforms and a brace.
    for (float u : {0.36f, 0.47f}) beam(p, f, {u, 0.0f}, {u, 0.62f}, post, DARK_WOOD);
    for (float v : {0.3f, 0.58f}) p.rect(f.rect(0.2f, v, 0.5f, v + 0.03f), PLANK);
    beam(p, f, {0.36f, 0.04f}, {0.47f, 0.28f}, post * 0.5f, DARK_WOOD);
    beam(p, f, {0.47f, 0.32f}, {0.36f, 0.56f}, post * 0.5f, DARK_WOOD);

    // A ladder against the left wall.
    beam(p, f, {-0.47f, 0.0f}, {-0.37f, 0.5f}, post * 0.7f, DARK_WOOD);
    beam(p, f, {-0.4f, 0.0f}, {-0.3f, 0.5f}, post * 0.7f, DARK_WOOD);
    for (float t = 0.08f; t < 0.95f; t += 0.14f) {
        float v = 0.5f * t;
        beam(p, f, {-0.47f + 0.1f * t, v}, {-0.4f + 0.1f * t, v}, post * 0.5f, DARK_WOOD);
    }

    // In front: a pile of planks, a stack of bricks, a bucket and a cone.
    for (int i = 0; i < 3; ++i) {
        float v = 0.012f + 0.022f * float(i), du = 0.015f * float(i % 2);
        p.rounded_rect(f.rect(-0.26f + du, v, -0.04f + du, v + 0.02f), f.h * 0.004f, i % 2 ? PLANK : POST);
    }
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3 - row; ++i) {
            float u = 0.04f + 0.045f * float(i) + 0.022f * float(row), v = 0.01f + 0.03f * float(row);
            p.rect(f.rect(u, v, u + 0.04f, v + 0.026f), (i + row) % 2 ? BRICK_LIGHT : BRICK);
        }
    p.polygon({f.at(0.2f, 0.07f), f.at(0.26f, 0.07f), f.at(0.25f, 0.0f), f.at(0.21f, 0.0f)}, BUCKET);
    p.ellipse(f.at(0.23f, 0.07f), {f.w * 0.03f, f.h * 0.008f}, BUCKET * Color(0.8f, 0.8f, 0.8f));
    p.polygon({f.at(0.29f, 0.0f), f.at(0.35f, 0.0f), f.at(0.32f, 0.11f)}, CONE);
    p.polygon({f.at(0.3f, 0.035f), f.at(0.34f, 0.035f), f.at(0.335f, 0.055f), f.at(0.305f, 0.055f)}, Color::white());
    p.rect(f.rect(0.28f, 0.0f, 0.36f, 0.01f), CONE * Color(0.85f, 0.85f, 0.85f));
    // The sign on its stake.
    beam(p, f, {-0.42f, 0.0f}, {-0.42f, 0.12f}, post * 0.6f, DARK_WOOD);
    const float s = f.w * 0.11f;
    CatalogArt::draw_emoji(p, "\xF0\x9F\x9A\xA7", Rect2(f.at(-0.42f, 0.17f) - Vec2{s * 0.5f, s * 0.5f}, {s, s}),
                           Color::white());  // 🚧
}
