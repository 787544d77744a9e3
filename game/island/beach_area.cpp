/*
 * Draws a beach strip and its foam, and runs the sounds and grid cells that go with it. The
 * constructor builds the waves, two ambience players and the lock from outlines in the strip's own
 * frame; set_footprints supplies the cells. _ready begins the task that snaps the strip to the
 * grid and starts the loops, while _process compares visibility from frame to frame and triggers
 * the fades. Once the lock emits unlock_ocean_areas the waves are freed, so waves_ may be null.
 */
#include "game/island/beach_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/deferred.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/island/island.h"
#include "game/island/locked_beach_area.h"
#include "game/island/tile_map.h"
#include "game/sound/ambience_player.h"
#include "game/state/globals.h"

namespace {

using eng::Color;
using eng::Vec2;

const Color SAND = Color::rgb8(248, 230, 184);
const Color SAND_DRY = Color::rgb8(252, 238, 202);
const Color SAND_WET = Color::rgb8(230, 206, 156);

eng::Rect2 bounds_of(const std::vector<Vec2>& pts) {
    if (pts.empty()) return {};
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return eng::Rect2(lo, hi - lo);
}

}  // namespace

// --- waves ----------------------------------------------------------------------------------------

ShoreWaves::ShoreWaves(std::vector<Vec2> edge) : eng::Node2D("Waves"), edge_(std::move(edge)) {
    box_ = bounds_of(edge_);
    // The margin covers the foam's reach: 70 out, 6 of wobble and 6.5 for a dot's offset and
    // radius make 82.5, within the 90 added on each side.
    box_.position -= Vec2{90, 40};
    box_.size += Vec2{180, 80};
    set_process(true);
}

void ShoreWaves::_process(double dt) { time_ += dt; }

void ShoreWaves::_draw(eng::Painter& p) {
    if (edge_.size() < 2) return;
    // Three foam lines roll in from the sea and thin out on the sand, one after the other.
    for (int wave = 0; wave < 3; ++wave) {
        // A cycle lasts 1 / 0.22, about 4.5 s, with the waves a third of it apart. A line starts
        // 70 out at alpha 0, is 35 out at alpha 0.75 halfway, and reaches the edge at alpha 0
        // again, so the wrap doesn't show.
        float phase = float(std::fmod(time_ * 0.22 + wave / 3.0, 1.0));
        float in = 70.0f * (1 - phase);
        float alpha = 0.75f * std::sin(phase * eng::PI);
        for (std::size_t i = 0; i + 1 < edge_.size(); ++i) {
            Vec2 a = edge_[i], b = edge_[i + 1];
            float wob = 6 * std::sin(float(i) * 0.9f + float(time_) * 1.3f + float(wave));
            Vec2 sa = a + Vec2{-in + wob, 0}, sb = b + Vec2{-in + wob, 0};
            p.line(sa, sb, Color(1, 1, 1, alpha), 5 - 2 * phase);
            if (i % 3 == 0) p.circle(sa + Vec2{-4, 0}, 2.5f, Color(1, 1, 1, alpha * 0.8f));
        }
    }
    // The wet band the last wave leaves.
    for (std::size_t i = 0; i + 1 < edge_.size(); ++i)
        p.line(edge_[i] + Vec2{14, 0}, edge_[i + 1] + Vec2{14, 0}, Color(0.55f, 0.82f, 0.86f, 0.35f), 10);
}

// --- the strip -----------------------------------------------------------------------------------

BeachArea::BeachArea(std::string name, std::vector<Vec2> sand, std::vector<Vec2> surf, Vec2 lock_point)
    : eng::Node2D(std::move(name)), sand_(std::move(sand)), surf_(std::move(surf)), lock_point_(lock_point) {
    sand_box_ = bounds_of(sand_);
    waves_ = add<ShoreWaves>(surf_);
    ocean_sound = add<AmbiencePlayer>("OceanSound");
    gull_sound = add<AmbiencePlayer>("GullSound");
    std::vector<Vec2> local_sand;
    for (Vec2 q : sand_) local_sand.push_back(q - lock_point_);
    lock_ = add<LockedBeachArea>(local_sand);
    lock_->set_position(lock_point_);
    set_process(true);
}

// The copy is built from the outlines alone: position, mirroring and footprint_ don't carry over,
// so it needs its own set_footprints call once it is in place.
BeachArea* BeachArea::duplicate(std::string name) const { return new BeachArea(std::move(name), sand_, surf_, lock_point_); }

// Surf cells are stored relative to the transform at the time of the call, so the strip must
// already be in place. For an unscaled strip at (100, 0), cell (116, 8) is kept as (16, 8) and
// reported as (216, 8) after a move to (200, 0).
void BeachArea::set_footprints(const std::vector<Vec2>& surf_cells, const std::vector<Vec2>& sand_cells) {
    eng::Transform2D xf = get_global_transform();
    footprint_.clear();
    for (Vec2 c : surf_cells) footprint_.push_back(xf.xform_inv(c));
    if (lock_) lock_->set_footprint(sand_cells);
}

std::vector<Vec2> BeachArea::get_tile_global_positions() const {
    eng::Transform2D xf = get_global_transform();
    std::vector<Vec2> out;
    out.reserve(footprint_.size());
    for (Vec2 c : footprint_) out.push_back(xf.xform(c));
    return out;
}

void BeachArea::_ready() {
    eng::Node2D::_ready();
    if (started_) return;
    started_ = true;
    if (lock_) lock_->unlock_ocean_areas.connect(this, &BeachArea::free_waves);
    // Quiet until the waves are seen.
    ocean_sound->set_level_db(WAVES_GONE_DB);
    gull_sound->set_level_db(WAVES_GONE_DB);
    start();
}

eng::Task BeachArea::start() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->island()) co_await g->island_set;
    co_await eng::next_idle();
    // Read after both waits, because the island could have changed while the task was suspended.
    Island* island = g->island();
    if (!island) co_return;
    island->tiles->drag_and_snap(this, global_position(), true);
    ocean_sound->play_loop("waves");
    gull_sound->play_loop("gulls");
}

void BeachArea::release_beach_area() {
    if (lock_) lock_->release_beach_area();
}

void BeachArea::free_waves() {
    if (!waves_) return;
    eng::Node::free_now(waves_);
    waves_ = nullptr;
    watcher_waves_ = false;
}

bool BeachArea::part_on_screen(const eng::Rect2& local_box) const {
    if (!tree() || !is_inside_tree()) return false;
    eng::Transform2D xf = get_screen_transform();
    Vec2 a = xf.xform(local_box.position), b = xf.xform(local_box.end());
    // Mirroring can swap the two corners, hence the minimum and the absolute size: y from 10 to 60
    // under a scale of -1 gives top -60, height 50. Two corners suffice only while the transform
    // doesn't rotate.
    eng::Rect2 screen(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    Vec2 view = tree()->visible_size();
    return screen.position.x < view.x && screen.end().x > 0 && screen.position.y < view.y && screen.end().y > 0;
}

void BeachArea::_process(double dt) {
    eng::Node2D::_process(dt);
    // Two watchers, one on the waves and one on the sand beside them.
    bool waves_now = waves_ && part_on_screen(waves_->box());
    bool sand_now = part_on_screen(sand_box_);
    bool was_any = watcher_waves_ || watcher_sand_;
    // Updated before the handlers run, because _on_waves_screen_exited reads them. The pair is
    // compared as a whole, so nothing fades when the waves leave but the sand is still in view.
    watcher_waves_ = waves_now;
    watcher_sand_ = sand_now;
    if ((waves_now || sand_now) && !was_any)
        _on_waves_screen_entered();
    else if (!waves_now && !sand_now && was_any)
        _on_waves_screen_exited();
}

void BeachArea::_on_waves_screen_entered() {
    if (waves_visible) return;
    waves_visible = true;
    ocean_sound->stop_fade();
    ocean_sound->fade_volume_db(WAVES_SHOWN_DB, FADE_IN_SECONDS);
}

void BeachArea::_on_waves_screen_exited() {
    if (!waves_visible) return;
    if (watcher_waves_ || watcher_sand_) return;
    waves_visible = false;
    ocean_sound->stop_fade();
    gull_sound->stop_fade();
    // Each target is the lower of -60 and the current level, so leaving never raises a sound: -5
    // fades to -60, while -80 stays at -80.
    ocean_sound->fade_volume_db(std::min(WAVES_GONE_DB, ocean_sound->volume_db()) == ocean_sound->volume_db()
                                    ? ocean_sound->volume_db()
                                    : WAVES_GONE_DB,
                                FADE_OUT_SECONDS);
    gull_sound->fade_volume_db(std::min(WAVES_GONE_DB, gull_sound->volume_db()), FADE_OUT_SECONDS);
}

void BeachArea::_draw(eng::Painter& p) {
    // The outline runs out along the sea side and back along the land side: the sand is drawn
    // as a band of quads between the two, drier inland and wetter towards the sea.
    const std::size_t n = sand_.size() / 2;
    if (n < 2) return;
    // Off the window: the bands lie within the outline, the ripples reach 22 past it.
    if (p.culled(sand_box_, 23)) return;
    if (bands_.empty()) {
        auto band = [&](float from, float to, Color c_in, Color c_out) {
            Band& b = bands_.emplace_back();
            for (std::size_t i = 0; i + 1 < n; ++i) {
                Vec2 o0 = sand_[i], o1 = sand_[i + 1];
                Vec2 i0 = sand_[2 * n - 1 - i], i1 = sand_[2 * n - 2 - i];
                Vec2 a0 = eng::lerp(i0, o0, from), a1 = eng::lerp(i1, o1, from);
                Vec2 b0 = eng::lerp(i0, o0, to), b1 = eng::lerp(i1, o1, to);
                b.points.insert(b.points.end(), {a0, b0, b1, a0, b1, a1});
                b.colors.insert(b.colors.end(), {c_in, c_out, c_out, c_in, c_out, c_in});
            }
        };
        // The full-width band comes first because the other two are drawn over it; they blend into
        // SAND at 0.55 and 0.8 of the way to the sea, where they meet it without an edge.
        band(0, 1, SAND, SAND);
        band(0.05f, 0.55f, SAND_DRY, SAND);
        band(0.8f, 1.0f, SAND, SAND_WET);
        // The ends get no ripples: n of 10 gives i = 2, 4, 6, and n of 4 gives none. The sine
        // places each between 0.30 and 0.60 of the way to the sea.
        for (std::size_t i = 2; i + 2 < n; i += 2)
            ripples_.push_back(eng::lerp(sand_[2 * n - 1 - i], sand_[i], 0.45f + 0.15f * std::sin(float(i) * 1.7f)));
    }
    for (const Band& b : bands_) p.triangles(b.points, b.colors);
    // Ripples in the sand.
    for (Vec2 at : ripples_) p.ellipse(at, {22, 3}, Color(0.86f, 0.76f, 0.56f, 0.35f));
}
