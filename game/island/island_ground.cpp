#include "game/island/island_ground.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/picture_canvas.h"
#include "engine/render/renderer.h"
#include "engine/render/resample.h"
#include "engine/scene/node.h"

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
    // Twice, from two centres a little apart: the seams between the fan's thin triangles can
    // leave hairline cracks when rasterised; the second fan's seams lie elsewhere and fill them.
    for (Vec2 from : {centre, centre + Vec2{37, 23}}) {
        std::vector<Vec2> pts;
        pts.reserve(outline.size() + 2);
        pts.push_back(from);
        pts.insert(pts.end(), outline.begin(), outline.end());
        pts.push_back(outline.front());
        p.polygon(pts, c);
    }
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
    const eng::ViewLimits& l = data_.view_limits;
    area_ = eng::Rect2(l.left, l.top, l.right - l.left, l.bottom - l.top);
    add_land(data_.coast);
    add_pond(data_.pond_center, data_.pond_radii);
    free_cells_ = data_.free_cells;
    add_tufts(data_.free_cells, 0x2f6b3a1u);
}

IslandGround::~IslandGround() { drop_bake(); }

void IslandGround::_notification(int what) {
    eng::Node2D::_notification(what);
    if (what == eng::NOTIFICATION_SHUTDOWN) drop_bake();
}

void IslandGround::drop_bake() {
    if (bake_thread_ && bake_thread_->is_joinable()) bake_thread_->wait_to_finish();
    bake_thread_.reset();
    bake_picture_ = {};
    bake_on_screen_ = {};
}

void IslandGround::add_land(const std::vector<Vec2>& coast) {
    if (coast.size() < 3) return;
    drop_bake();
    Land land;
    land.coast = coast;
    for (Vec2 c : coast) land.centre += c;
    land.centre = land.centre / float(coast.size());
    land.sand_edge = offset_outline(coast, data_.sand_width);
    land.shallows_edge = offset_outline(coast, data_.sand_width + data_.shallows_width);
    lands_.push_back(std::move(land));
}

void IslandGround::add_pond(Vec2 centre, Vec2 radii) {
    drop_bake();
    ponds_.push_back({centre, radii});
}

void IslandGround::set_area(const eng::Rect2& area) {
    drop_bake();
    area_ = area;
}

void IslandGround::add_free_cells(const std::vector<eng::Cell>& cells) {
    free_cells_.insert(free_cells_.end(), cells.begin(), cells.end());
    add_tufts(cells, 0x51a7c3u + std::uint32_t(cells.size()));
}

void IslandGround::add_tufts(const std::vector<eng::Cell>& cells, std::uint32_t seed) {
    // Grass tufts and flowers on free cells, away from the pond.
    Scatter r;
    r.s = seed;
    for (const eng::Cell& c : cells) {
        if (r.next() > 0.22f) continue;
        Vec2 at{(float(c.x) + r.next()) * data_.cell_size.x, (float(c.y) + r.next()) * data_.cell_size.y};
        int kind = r.next() < 0.7f ? 0 : (r.next() < 0.5f ? 1 : 2);
        tufts_.push_back({at, kind, 0.7f + r.next() * 0.6f});
    }
}

void IslandGround::_process(double dt) { time_ += dt; }

void IslandGround::bake(eng::Painter& p) const {
    // The sea, darker towards the horizon, over a fill that leaves no pixel of the picture
    // transparent (the triangles' far edges are not theirs), so it is drawn without blending.
    {
        Vec2 a = area_.position, b = area_.end();
        p.rect(area_, SEA_DEEP);
        p.triangles({a, {b.x, a.y}, b, a, b, {a.x, b.y}}, {SEA_DEEP, SEA_DEEP, SEA, SEA_DEEP, SEA, SEA});
    }
    // Each layer for every piece of land before the next, so where pieces meet the grass of
    // one covers the sand of the other.
    for (const Land& land : lands_) {
        // Shallows fading into the sea, and the foam line at the water's edge.
        band(p, land.sand_edge, land.shallows_edge, SHALLOW, SEA.with_alpha(0.0f));
        band(p, offset_outline(land.coast, data_.sand_width + 4), offset_outline(land.coast, data_.sand_width + 22),
             Color(1, 1, 1, 0.7f), Color(1, 1, 1, 0.0f));
    }
    for (const Land& land : lands_) {
        // Sand, wetter at the water's edge.
        fan(p, land.centre, land.sand_edge, SAND);
        band(p, offset_outline(land.coast, data_.sand_width * 0.55f), land.sand_edge, SAND, SAND_WET);
    }
    for (const Land& land : lands_) {
        // Grass: a darker rim, lighter meadows inside.
        fan(p, land.centre, land.coast, GRASS_EDGE);
        std::vector<Vec2> inner = offset_outline(land.coast, -26);
        band(p, inner, land.coast, GRASS, GRASS_EDGE);
        fan(p, land.centre, inner, GRASS);
    }
    p.ellipse({-300, 120}, {560, 260}, MEADOW.with_alpha(0.45f));
    p.ellipse({520, -260}, {420, 200}, MEADOW.with_alpha(0.4f));
    p.ellipse({700, 420}, {300, 150}, MEADOW.with_alpha(0.35f));
    p.ellipse({-820, 380}, {260, 140}, MEADOW.with_alpha(0.35f));
    if (lands_.size() > 1) {
        p.ellipse({260, -1900}, {520, 240}, MEADOW.with_alpha(0.4f));
        p.ellipse({-560, -2380}, {380, 180}, MEADOW.with_alpha(0.38f));
        p.ellipse({720, -2500}, {300, 140}, MEADOW.with_alpha(0.35f));
        p.ellipse({-40, -1040}, {300, 120}, MEADOW.with_alpha(0.3f));
    }
    // The ponds' stone rims and water.
    for (const Pond& pond : ponds_) {
        Vec2 pc = pond.centre, pr = pond.radii;
        p.ellipse(pc + Vec2{0, 6}, pr + Vec2{16, 14}, Color::rgb8(168, 170, 160));
        p.ellipse(pc, pr + Vec2{8, 6}, Color::rgb8(196, 198, 186));
        p.ellipse(pc, pr, Color::rgb8(96, 176, 214));
        p.ellipse(pc + Vec2{0, 8}, pr * 0.8f, Color::rgb8(84, 160, 204));
    }
}

void IslandGround::start_bake(eng::Painter& p) {
    const eng::Rect2 area = area_;
    // A larger island is baked a little coarser, so the picture stays a few million pixels.
    const float scale = std::min(BAKE_SCALE, std::sqrt(MAX_BAKE_PIXELS / std::max(1.0f, area.size.x * area.size.y)));
    const int w = int(area.size.x * scale), h = int(area.size.y * scale);
    const Vec2 screen = on_screen_copy ? p.software_blit_size(area) : Vec2{};
    bake_thread_ = std::make_unique<eng::Thread>();
    bake_thread_->start([this, area, scale, w, h, sw = int(screen.x), sh = int(screen.y), gate = before_bake]() {
        if (gate) gate();
        baked_on_ = std::this_thread::get_id();
        eng::PictureCanvas canvas(w, h, 1);
        if (!canvas.ok()) return;
        eng::Painter& cp = canvas.begin();
        cp.set_transform(eng::Transform2D::make({-area.position.x * scale, -area.position.y * scale}, 0, {scale, scale}));
        bake(cp);
        bake_picture_ = canvas.finish();
        // The first fill covers every pixel, so all are opaque; the blender's rounding (and the
        // resampler's) leaves some at 253 or 254, which would make the picture blend for nothing.
        bake_picture_.make_opaque();
        if (sw > 0 && sh > 0 && (sw != w || sh != h) && !bake_picture_.empty()) {
            bake_on_screen_ = eng::resample(bake_picture_, sw, sh);
            bake_on_screen_.make_opaque();
        }
    });
}

void IslandGround::take_bake(eng::Painter& p) {
    if (bake_thread_->is_joinable()) bake_thread_->wait_to_finish();
    if (!bake_picture_.empty()) baked_ = p.renderer().create_opaque_texture(std::move(bake_picture_));
    if (baked_ && !bake_on_screen_.empty()) on_screen_ = p.renderer().create_opaque_texture(bake_on_screen_, false);
    bake_picture_ = {};
    bake_on_screen_ = {};
    bake_failed_ = !baked_;
}

namespace {

// Everything a tuft draws, its lines' width included.
eng::Rect2 tuft_box(Vec2 at, float s) {
    const float side = 6 * s + 3;
    return eng::Rect2(at.x - side, at.y - 12 * s - 3, 2 * side, 18 * s + 6);
}

// Where a glint between two edge points can be, whatever its phase.
eng::Rect2 glint_box(Vec2 a, Vec2 b) {
    const Vec2 lo{std::min(a.x, b.x) - 15, std::min(a.y, b.y) - 3}, hi{std::max(a.x, b.x) + 15, std::max(a.y, b.y) + 3};
    return eng::Rect2(lo, hi - lo);
}

eng::Rect2 merged(const eng::Rect2& a, const eng::Rect2& b) {
    const Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
    const Vec2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
    return eng::Rect2(lo, hi - lo);
}

}  // namespace

void IslandGround::update_runs() {
    if (runs_for_tufts_ != tufts_.size()) {
        tuft_runs_.clear();
        for (std::size_t i = 0; i < tufts_.size(); ++i) {
            const eng::Rect2 b = tuft_box(tufts_[i].at, tufts_[i].size);
            if (i % RUN == 0) tuft_runs_.push_back(b);
            else tuft_runs_.back() = merged(tuft_runs_.back(), b);
        }
        runs_for_tufts_ = tufts_.size();
    }
    if (runs_for_lands_ != lands_.size()) {
        glint_runs_.clear();
        for (const Land& land : lands_) {
            std::vector<eng::Rect2>& runs = glint_runs_.emplace_back();
            for (std::size_t i = 0, k = 0; i < land.shallows_edge.size(); i += 6, ++k) {
                const eng::Rect2 b = glint_box(land.sand_edge[i], land.shallows_edge[i]);
                if (k % RUN == 0) runs.push_back(b);
                else runs.back() = merged(runs.back(), b);
            }
        }
        runs_for_lands_ = lands_.size();
    }
}

void IslandGround::_draw(eng::Painter& p) {
    const eng::Rect2& area = area_;
    // The still ground is drawn once into a picture (many long thin shapes cost too much to
    // fill every frame on the software renderer); what moves is drawn live above it.
    if (!baked_ && !bake_failed_) {
        if (!bake_thread_) start_bake(p);
        // Nothing shows it yet: the frame goes on without it.
        if (baking() && covered && covered()) return;
        take_bake(p);
    }
    if (baked_) {
        const eng::Texture* picture = baked_.get();
        if (on_screen_) {
            // Blitted as it is while the size holds and nothing tints it: the painter's own
            // scaled copy of baked_ would hold the same pixels.
            if (p.software_blit_size(area) != on_screen_->size()) on_screen_.reset();
            else if (p.modulate() == Color::white()) picture = on_screen_.get();
        }
        p.texture_rect(*picture, area);
    } else {
        bake(p);
    }
    if (lands_.empty()) return;
    update_runs();
    // Glints drifting on the shallows.
    for (std::size_t l = 0; l < lands_.size(); ++l) {
        const Land& land = lands_[l];
        for (std::size_t i = 0, k = 0; i < land.shallows_edge.size(); i += 6, ++k) {
            if (k % RUN == 0 && p.culled(glint_runs_[l][k / RUN])) {
                i += 6 * (RUN - 1), k += RUN - 1;
                continue;
            }
            float phase = float(time_ * 0.8) + float(i) * 0.37f;
            float a = 0.5f + 0.5f * std::sin(phase);
            Vec2 at = lerp(land.sand_edge[i], land.shallows_edge[i], 0.45f + 0.2f * std::sin(phase * 0.5f));
            p.ellipse(at, {9 + 5 * a, 2.5f}, Color(1, 1, 1, 0.55f * a));
        }
    }
    // Tufts and flowers.
    for (std::size_t i = 0; i < tufts_.size(); ++i) {
        if (i % RUN == 0 && p.culled(tuft_runs_[i / RUN])) {
            i += RUN - 1;
            continue;
        }
        const Tuft& t = tufts_[i];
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
    // The ponds' glints and lily pads.
    for (const Pond& pond : ponds_) {
        Vec2 pc = pond.centre, pr = pond.radii;
        p.ellipse(pc + Vec2{-pr.x * 0.35f, -pr.y * 0.4f}, {pr.x * 0.22f, pr.y * 0.1f}, Color(1, 1, 1, 0.45f));
        for (Vec2 o : {Vec2{0.35f, 0.15f}, Vec2{-0.2f, 0.35f}}) {
            Vec2 at = pc + Vec2{pr.x * o.x, pr.y * o.y};
            p.ellipse(at, {22, 13}, Color::rgb8(110, 180, 96));
            p.polygon({at, at + Vec2{22, -4}, at + Vec2{18, 4}}, Color::rgb8(84, 160, 204));
        }
        p.circle(pc + Vec2{pr.x * 0.35f + 6, pr.y * 0.15f - 4}, 5, Color::rgb8(250, 190, 210));
    }
    if (show_grid) {
        const Color line(1, 1, 1, 0.16f);
        for (const eng::Cell& c : free_cells_) {
            Vec2 o{float(c.x) * data_.cell_size.x, float(c.y) * data_.cell_size.y};
            p.rect_outline(eng::Rect2(o, data_.cell_size), line, 1);
        }
    }
}
