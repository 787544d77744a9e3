#include "game/island/island_ground.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/picture_canvas.h"
#include "engine/render/renderer.h"

namespace {

using eng::Color;
using eng::Vec2;

const Color SEA_DEEP = Color::rgb8(74, 160, 212);
const Color SEA = Color::rgb8(106, 190, 228);
const Color SHALLOW = Color::rgb8(150, 222, 232);
const Color SAND = Color::rgb8(246, 226, 176);
const Color SAND_WET = Color::rgb8(228, 204, 152);
const Color GRASS_EDGE = Color::rgb8(128, 190, 104);
const Color GRASS = Color::rgb8(140, 204, 114);
const Color MEADOW = Color::rgb8(160, 216, 124);

// The outline pushed out along its normals by `by`.
std::vector<Vec2> offset_outline(const std::vector<Vec2>& pts, float by) {
    std::vector<Vec2> out;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[(i + n - 1) % n], b = pts[(i + 1) % n];
        Vec2 t = b - a;
        float len = t.length();
        Vec2 normal = len > 0 ? Vec2{t.y, -t.x} / len : Vec2{};
        out.push_back(pts[i] + normal * by);
    }
    // The coast runs clockwise on screen (y down), so the normal above points outwards; check
    // with the area's sign and flip when it does not.
    double area = 0;
    for (size_t i = 0; i < n; ++i) area += double(pts[i].x) * pts[(i + 1) % n].y - double(pts[(i + 1) % n].x) * pts[i].y;
    if (area < 0) {
        for (size_t i = 0; i < n; ++i) out[i] = pts[i] * 2.0f - out[i];
    }
    return out;
}

// A band between two outlines of the same length, coloured inner -> outer.
void band(eng::Painter& p, const std::vector<Vec2>& inner, const std::vector<Vec2>& outer, Color ci, Color co) {
    std::vector<Vec2> pts;
    std::vector<Color> cols;
    const size_t n = inner.size();
    pts.reserve(n * 6);
    cols.reserve(n * 6);
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        pts.insert(pts.end(), {inner[i], outer[i], outer[j], inner[i], outer[j], inner[j]});
        cols.insert(cols.end(), {ci, co, co, ci, co, ci});
    }
    p.triangles(pts, cols);
}

void fan(eng::Painter& p, Vec2 centre, const std::vector<Vec2>& outline, Color c) {
    std::vector<Vec2> pts;
    pts.reserve(outline.size() + 2);
    pts.push_back(centre);
    pts.insert(pts.end(), outline.begin(), outline.end());
    pts.push_back(outline.front());
    p.polygon(pts, c);
}

// A small deterministic sequence for decorations (the same island every run).
struct Scatter {
    std::uint32_t s = 0x2f6b3a1u;
    float next() {
        s = s * 1664525u + 1013904223u;
        return float((s >> 8) & 0xffffff) / float(0xffffff);
    }
};

}  // namespace

IslandGround::IslandGround(const IslandData& data) : eng::Node2D("Ground"), data_(data) {
    set_process(true);
    for (Vec2 c : data_.coast) centre_ += c;
    if (!data_.coast.empty()) centre_ = centre_ / float(data_.coast.size());
    if (data_.coast.size() >= 3) {
        sand_edge_ = offset_outline(data_.coast, data_.sand_width);
        shallows_edge_ = offset_outline(data_.coast, data_.sand_width + data_.shallows_width);
    }
    // Grass tufts and flowers on free cells, away from the pond.
    Scatter r;
    for (const eng::Cell& c : data_.free_cells) {
        if (r.next() > 0.22f) continue;
        Vec2 at{(float(c.x) + r.next()) * data_.cell_size.x, (float(c.y) + r.next()) * data_.cell_size.y};
        int kind = r.next() < 0.7f ? 0 : (r.next() < 0.5f ? 1 : 2);
        tufts_.push_back({at, kind, 0.7f + r.next() * 0.6f});
    }
}

void IslandGround::_process(double dt) { time_ += dt; }

void IslandGround::bake(eng::Painter& p) const {
    const eng::ViewLimits& l = data_.view_limits;
    // The sea, darker towards the horizon.
    {
        Vec2 a{l.left, l.top}, b{l.right, l.bottom};
        p.triangles({a, {b.x, a.y}, b, a, b, {a.x, b.y}}, {SEA_DEEP, SEA_DEEP, SEA, SEA_DEEP, SEA, SEA});
    }
    if (data_.coast.size() < 3) return;
    // Shallows fading into the sea, and the foam line at the water's edge.
    band(p, sand_edge_, shallows_edge_, SHALLOW, SEA.with_alpha(0.0f));
    band(p, offset_outline(data_.coast, data_.sand_width + 4), offset_outline(data_.coast, data_.sand_width + 22),
         Color(1, 1, 1, 0.7f), Color(1, 1, 1, 0.0f));
    // Sand, wetter at the water's edge.
    fan(p, centre_, sand_edge_, SAND);
    band(p, offset_outline(data_.coast, data_.sand_width * 0.55f), sand_edge_, SAND, SAND_WET);
    // Grass: a darker rim, lighter meadows inside.
    fan(p, centre_, data_.coast, GRASS_EDGE);
    std::vector<Vec2> inner = offset_outline(data_.coast, -26);
    band(p, inner, data_.coast, GRASS, GRASS_EDGE);
    fan(p, centre_, inner, GRASS);
    p.ellipse({-300, 120}, {560, 260}, MEADOW.with_alpha(0.45f));
    p.ellipse({520, -260}, {420, 200}, MEADOW.with_alpha(0.4f));
    p.ellipse({700, 420}, {300, 150}, MEADOW.with_alpha(0.35f));
    p.ellipse({-820, 380}, {260, 140}, MEADOW.with_alpha(0.35f));
    // The pond's stone rim and water.
    Vec2 pc = data_.pond_center, pr = data_.pond_radii;
    p.ellipse(pc + Vec2{0, 6}, pr + Vec2{16, 14}, Color::rgb8(168, 170, 160));
    p.ellipse(pc, pr + Vec2{8, 6}, Color::rgb8(196, 198, 186));
    p.ellipse(pc, pr, Color::rgb8(96, 176, 214));
    p.ellipse(pc + Vec2{0, 8}, pr * 0.8f, Color::rgb8(84, 160, 204));
}

void IslandGround::_draw(eng::Painter& p) {
    const eng::ViewLimits& l = data_.view_limits;
    const eng::Rect2 area(l.left, l.top, l.right - l.left, l.bottom - l.top);
    // The still ground is drawn once into a picture (many long thin shapes cost too much to
    // fill every frame on the software renderer); what moves is drawn live above it.
    if (!baked_ && !bake_failed_) {
        int w = int(area.size.x * BAKE_SCALE), h = int(area.size.y * BAKE_SCALE);
        eng::PictureCanvas canvas(w, h, 1);
        if (canvas.ok()) {
            eng::Painter& cp = canvas.begin();
            cp.set_transform(eng::Transform2D::make({-l.left * BAKE_SCALE, -l.top * BAKE_SCALE}, 0, {BAKE_SCALE, BAKE_SCALE}));
            bake(cp);
            baked_ = p.renderer().create_texture(canvas.finish());
        }
        bake_failed_ = !baked_;
    }
    if (baked_) {
        p.texture_rect(*baked_, area);
    } else {
        bake(p);
    }
    if (data_.coast.size() < 3) return;
    // Glints drifting on the shallows.
    for (std::size_t i = 0; i < shallows_edge_.size(); i += 6) {
        float phase = float(time_ * 0.8) + float(i) * 0.37f;
        float a = 0.5f + 0.5f * std::sin(phase);
        Vec2 at = lerp(sand_edge_[i], shallows_edge_[i], 0.45f + 0.2f * std::sin(phase * 0.5f));
        p.ellipse(at, {9 + 5 * a, 2.5f}, Color(1, 1, 1, 0.55f * a));
    }
    // Tufts and flowers.
    for (const Tuft& t : tufts_) {
        float s = t.size;
        switch (t.kind) {
            case 0:
                p.line(t.at, t.at + Vec2{-4, -9} * s, GRASS_EDGE, 2);
                p.line(t.at, t.at + Vec2{0, -12} * s, GRASS_EDGE, 2);
                p.line(t.at, t.at + Vec2{4, -9} * s, GRASS_EDGE, 2);
                break;
            case 1:
                for (int i = 0; i < 5; ++i) {
                    float a = eng::PI * 0.4f * float(i);
                    p.circle(t.at + Vec2{std::cos(a), std::sin(a)} * 3.2f * s, 2.6f * s, Color(1, 1, 1, 0.95f));
                }
                p.circle(t.at, 2.0f * s, Color::rgb8(255, 210, 80));
                break;
            default:
                for (int i = 0; i < 5; ++i) {
                    float a = eng::PI * 0.4f * float(i);
                    p.circle(t.at + Vec2{std::cos(a), std::sin(a)} * 3.2f * s, 2.6f * s, Color::rgb8(248, 160, 190));
                }
                p.circle(t.at, 2.0f * s, Color::rgb8(255, 236, 150));
                break;
        }
    }
    // The pond's glint and lily pads.
    Vec2 pc = data_.pond_center, pr = data_.pond_radii;
    p.ellipse(pc + Vec2{-pr.x * 0.35f, -pr.y * 0.4f}, {pr.x * 0.22f, pr.y * 0.1f}, Color(1, 1, 1, 0.45f));
    for (Vec2 o : {Vec2{0.35f, 0.15f}, Vec2{-0.2f, 0.35f}}) {
        Vec2 at = pc + Vec2{pr.x * o.x, pr.y * o.y};
        p.ellipse(at, {22, 13}, Color::rgb8(110, 180, 96));
        p.polygon({at, at + Vec2{22, -4}, at + Vec2{18, 4}}, Color::rgb8(84, 160, 204));
    }
    p.circle(pc + Vec2{pr.x * 0.35f + 6, pr.y * 0.15f - 4}, 5, Color::rgb8(250, 190, 210));
    if (show_grid) {
        const Color line(1, 1, 1, 0.16f);
        for (const eng::Cell& c : data_.free_cells) {
            Vec2 o{float(c.x) * data_.cell_size.x, float(c.y) * data_.cell_size.y};
            p.rect_outline(eng::Rect2(o, data_.cell_size), line, 1);
        }
    }
}
