/*
 * Shapes everything around the island: the mirrored land to the north, the beach strips at the
 * sides, the world's bounds, and the oceans that replace the beaches. The constructor sets the
 * bounds, then the land, then the beaches, because the beaches take their sand out of the painted
 * cells the land step has just set. Later at_start waits for the achievements and chooses between
 * oceans and upper beaches. The bounds are kept twice, as numbers on the island and as marker
 * nodes for screen positions, and both must change together.
 */
#include "game/island/island_shores.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/interactables/ocean.h"
#include "game/island/beach_area.h"
#include "game/island/camera2d.h"
#include "game/island/island.h"
#include "game/island/island_ground.h"
#include "game/island/locked_beach_area.h"
#include "game/island/tile_map.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/ui/ui.h"

namespace {

using eng::Vec2;

// Stands for "no crossing found" in coast_x_at; test it with isnan, since NaN compares unequal
// even to itself.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Where the coast crosses the line at height y: its leftmost or rightmost crossing.
float coast_x_at(const std::vector<Vec2>& coast, float y, bool right) {
    float best = NaN;
    const std::size_t n = coast.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = coast[i], b = coast[(i + 1) % n];
        // Level edges are skipped, as they would divide by zero below. For an edge from (0, 0) to
        // (10, 20) and y = 5, the crossing is 0 + 10 * 5 / 20 = 2.5.
        if ((y < std::min(a.y, b.y)) || (y > std::max(a.y, b.y)) || a.y == b.y) continue;
        float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        if (std::isnan(best) || (right ? x > best : x < best)) best = x;
    }
    return best;
}

// Even-odd test: each edge crossed by a ray from p towards +x flips the answer, so the winding of
// the outline does not matter. Comparing both ends with the same > counts a shared corner once and
// leaves out level edges, which would divide by zero.
bool inside(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float distance_to_outline(const std::vector<Vec2>& poly, Vec2 p) {
    float best = std::numeric_limits<float>::infinity();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % n];
        Vec2 ab = b - a;
        float len2 = ab.dot(ab);
        // The nearest point is held between the edge's two ends. An edge of zero length, from a
        // repeated point, uses its start instead of dividing by zero.
        float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, (a + ab * t - p).length());
    }
    return best;
}

// Seven points per quarter circle, 28 in all, going from the top right corner round by the bottom;
// the straight sides come from joining one corner's last point to the next one's first. The radius
// must not exceed half the shorter side, or the corners overlap.
std::vector<Vec2> rounded_rect_outline(float left, float top, float right, float bottom, float r) {
    std::vector<Vec2> out;
    const Vec2 corners[4] = {{right - r, top + r}, {right - r, bottom - r}, {left + r, bottom - r}, {left + r, top + r}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= 6; ++k) {
            float a = eng::PI * 0.5f * (float(c) - 1 + float(k) / 6.0f);
            out.push_back(corners[c] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    return out;
}

// The sides' strips: their origins, the lock points, and the heights their sand runs between.
constexpr Vec2 LEFT_STRIP{-1330, -72}, RIGHT_STRIP{1385, -72};
constexpr Vec2 LEFT_LOCK{-1240, 330}, RIGHT_LOCK{1250, 330};
constexpr float STRIP_TOP = -470, STRIP_BOTTOM = 430;
constexpr float SAND_OUTER = 1446;

// A key absent from the table is used as the id itself.
std::string achievement_id(const char* key) {
    auto ids = constants::achievement_ids();
    auto it = ids.find(key);
    return it == ids.end() ? std::string(key) : it->second;
}

}  // namespace

IslandShores::IslandShores(Island& island) : eng::Node2D("Shores"), island_(island) {
    world_bounds_ = add<eng::Node2D>("WorldBounds");
    for (const char* n : {"AbsoluteLeftBound", "AbsoluteRightBound", "AbsoluteUpperBound", "AbsoluteLowerBound"})
        world_bounds_->add<eng::Node2D>(n);
    // Writes the island's own starting bounds back unchanged, which moves the new markers to
    // match. The markers must exist by now, since set_bounds uses them without a null check.
    set_bounds(island_.LEFT_BOUNDARY, island_.RIGHT_BOUNDARY, island_.TOP_BOUNDARY, island_.BOTTOM_BOUNDARY);
    build_land();
    build_beaches();
}

// --- bounds ----------------------------------------------------------------------------------------

void IslandShores::set_bounds(float left, float right, float top, float bottom) {
    island_.LEFT_BOUNDARY = left;
    island_.RIGHT_BOUNDARY = right;
    island_.TOP_BOUNDARY = top;
    island_.BOTTOM_BOUNDARY = bottom;
    bound_marker("AbsoluteLeftBound")->set_position({left, 0});
    bound_marker("AbsoluteRightBound")->set_position({right, 0});
    bound_marker("AbsoluteUpperBound")->set_position({0, top});
    bound_marker("AbsoluteLowerBound")->set_position({0, bottom});
}

// Gives null for an unknown name, and the callers dereference the result directly, so the names
// must stay equal to those in the constructor.
eng::Node2D* IslandShores::bound_marker(const char* name) const {
    return dynamic_cast<eng::Node2D*>(world_bounds_->find_child(name, false));
}

// Read through the marker's screen transform, so the result follows the camera instead of being a
// world coordinate.
float IslandShores::get_world_left_canvas_bound() const {
    return bound_marker("AbsoluteLeftBound")->get_screen_transform().origin.x;
}
float IslandShores::get_world_right_canvas_bound() const {
    return bound_marker("AbsoluteRightBound")->get_screen_transform().origin.x;
}
float IslandShores::get_world_upper_canvas_bound() const {
    return bound_marker("AbsoluteUpperBound")->get_screen_transform().origin.y;
}
float IslandShores::get_world_lower_canvas_bound() const {
    return bound_marker("AbsoluteLowerBound")->get_screen_transform().origin.y;
}

void IslandShores::_ready() {
    eng::Node2D::_ready();
    if (UI* ui = UI::get()) {
        // The UI keeps this function, so it holds a handle and answers with no bounds once the
        // shores are gone. It reads the island's numbers at each call, so a later unlock shows
        // without setting it again.
        eng::Handle<IslandShores> me(this);
        ui->world_bounds = [me]() -> std::optional<eng::Rect2> {
            IslandShores* s = me.get();
            if (!s) return std::nullopt;
            const Island& i = s->island_;
            return eng::Rect2(i.LEFT_BOUNDARY, i.TOP_BOUNDARY, i.RIGHT_BOUNDARY - i.LEFT_BOUNDARY,
                              i.BOTTOM_BOUNDARY - i.TOP_BOUNDARY);
        };
    }
}

// --- geometry ---------------------------------------------------------------------------------------

std::vector<eng::Cell> IslandShores::cells_inside(const std::vector<Vec2>& outline, float inset) const {
    std::vector<eng::Cell> out;
    // Fewer than three points enclose no area, and the box below needs a first point.
    if (outline.size() < 3) return out;
    Vec2 lo = outline[0], hi = outline[0];
    for (Vec2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const eng::CellGrid& grid = island_.tiles->grid();
    eng::Cell a = grid.world_to_cell(lo), b = grid.world_to_cell(hi);
    Vec2 half = grid.cell_size() * 0.5f;
    for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) {
            Vec2 centre = grid.cell_origin({x, y}) + half;
            // A cell belongs to the outline when its centre does. A positive inset also drops
            // centres closer to the edge than that; the distance is worked out last because it
            // walks the whole outline again.
            if (inside(outline, centre) && (inset <= 0 || distance_to_outline(outline, centre) >= inset))
                out.push_back({x, y});
        }
    return out;
}

// The coast is mirrored by walking it backwards: a reflection turns the winding round, and the
// reversed walk turns it back. The cells are then worked out in step with the outlines, so that
// what is drawn as land can also be built on.
void IslandShores::build_land() {
    const IslandData& d = island_.data();
    // The extension: the island mirrored about MIRROR_Y, and a neck of land joining the two.
    for (auto it = d.coast.rbegin(); it != d.coast.rend(); ++it) upper_coast_.push_back({it->x, 2 * MIRROR_Y - it->y});
    neck_ = rounded_rect_outline(-520, -1240, 440, -780, 130);
    if (IslandGround* g = island_.ground) {
        g->add_land(neck_);
        g->add_land(upper_coast_);
        g->add_pond({d.pond_center.x, 2 * MIRROR_Y - d.pond_center.y}, d.pond_radii);
        // The whole area the camera may ever show, oceans included.
        g->set_area(eng::Rect2(Camera2d::LEFT_LIMIT - 170, Camera2d::TOP_LIMIT - 2000,
                               Camera2d::RIGHT_LIMIT + 153 - (Camera2d::LEFT_LIMIT - 170),
                               Camera2d::BOTTOM_LIMIT + 136 - (Camera2d::TOP_LIMIT - 2000)));
    }
    // The extension's cells are the island's mirrored (row r becomes row -43 - r).
    const int mirror_rows = int(std::lround(2 * MIRROR_Y / d.cell_size.y)) - 1;
    // Row r reaches from r to r + 1, so its mirror image starts one row further up, hence the
    // minus one above. With -43, row 0 becomes -43 and row -43 becomes 0.
    auto mirrored = [mirror_rows](const std::vector<eng::Cell>& cells) {
        std::vector<eng::Cell> out;
        out.reserve(cells.size());
        for (eng::Cell c : cells) out.push_back({c.x, mirror_rows - c.y});
        return out;
    };
    std::vector<eng::Cell> upper_free = mirrored(d.free_cells);
    // The inset keeps the neck's free cells at least 30 units from its edge, measured at their
    // centres.
    std::vector<eng::Cell> neck_free = cells_inside(neck_, 30);
    std::set<std::pair<int, int>> free;
    for (const std::vector<eng::Cell>* list : {&d.free_cells, static_cast<const std::vector<eng::Cell>*>(&upper_free), static_cast<const std::vector<eng::Cell>*>(&neck_free)})
        for (eng::Cell c : *list) free.insert({c.x, c.y});
    std::set<std::pair<int, int>> painted;
    for (eng::Cell c : d.painted_cells) painted.insert({c.x, c.y});
    for (eng::Cell c : mirrored(d.painted_cells)) painted.insert({c.x, c.y});
    std::vector<eng::Cell> out;
    // Free wins over painted: where the neck or one half opens a cell that the other half paints,
    // the cell stays open. The sets also merge cells named by both halves.
    for (auto [x, y] : painted)
        if (!free.count({x, y})) out.push_back({x, y});
    island_.tiles->set_painted_cells(std::move(out));
    if (IslandGround* g = island_.ground) {
        // The ground is given the additions, so neck cells that are already free on the island
        // itself are left out.
        std::vector<eng::Cell> extra = upper_free;
        for (eng::Cell c : neck_free)
            if (!std::count(d.free_cells.begin(), d.free_cells.end(), c)) extra.push_back(c);
        g->add_free_cells(extra);
    }
}

// Samples the strip at 25 heights from top to bottom, keeping for each one point near the coast
// and one on the sea side. Both sides use the same steps; side gives the world direction of the
// sea, and local folds the right strip onto the left one's frame.
BeachArea* IslandShores::make_strip(bool right) {
    const std::vector<Vec2>& coast = island_.data().coast;
    const Vec2 origin = right ? RIGHT_STRIP : LEFT_STRIP;
    const float side = right ? 1.0f : -1.0f;
    // In the strip's own frame, the sea lies towards -x: the right strip is mirrored.
    auto local = [&](Vec2 w) { return Vec2{(w.x - origin.x) * (right ? -1.0f : 1.0f), w.y - origin.y}; };
    std::vector<Vec2> outer, inner, surf;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / float(steps);
        float y = STRIP_TOP + (STRIP_BOTTOM - STRIP_TOP) * t;
        float cx = coast_x_at(coast, y, right);
        // A height the coast does not reach gives no sample, and the outline simply joins its
        // neighbours.
        if (std::isnan(cx)) continue;
        float in = cx + side * 8;
        float out_x = side * (SAND_OUTER + 8 * std::sin(y / 70.0f));
        // The width is 0 at both ends and full in the middle, so the sand tapers to points; a
        // quarter of the way down it is already 0.71 to the power 0.6, about 0.81. The max matters
        // at t = 1, where rounding can make the sine slightly negative and pow would return NaN.
        float w = std::pow(std::max(0.0f, std::sin(eng::PI * t)), 0.6f);
        float x = in + (out_x - in) * w;
        outer.push_back(local({x, y}));
        inner.push_back(local({in, y}));
        // The surf line runs 10 units inside the sand's outer edge and leaves out the tapered
        // ends: of the samples 0 to 24 it takes 2 to 22.
        if (t > 0.06f && t < 0.94f) surf.push_back(local({x - side * 10, y}));
    }
    // Down the outer edge and back up the inner one, which closes the sand into one polygon
    // without crossing itself.
    std::vector<Vec2> sand = outer;
    sand.insert(sand.end(), inner.rbegin(), inner.rend());
    auto* strip = new BeachArea(right ? "RightWaves" : "LeftWaves", sand, surf, local(right ? RIGHT_LOCK : LEFT_LOCK));
    strip->set_position(origin);
    // Undoes the flip in local: world x 1446 became -(1446 - 1385) = -61, and -61 * -1 + 1385 is
    // 1446 again.
    if (right) strip->set_scale({-1, 1});
    return strip;
}

// Works in world coordinates through the strip's global transform, so position, scale and parent
// must be set before the call.
void IslandShores::place_strip_cells(BeachArea* strip) {
    eng::Transform2D xf = strip->get_global_transform();
    std::vector<Vec2> sand_world, surf_band;
    for (Vec2 p : strip->sand_outline()) sand_world.push_back(xf.xform(p));
    const eng::CellGrid& grid = island_.tiles->grid();
    Vec2 half = grid.cell_size() * 0.5f;
    std::vector<Vec2> sand_cells, surf_cells;
    for (eng::Cell c : cells_inside(sand_world)) sand_cells.push_back(grid.cell_origin(c) + half);
    // The surf: the cells out from the sand to the bound, kept clear for good.
    eng::Rect2 box(sand_world.empty() ? Vec2{} : sand_world[0], {0, 0});
    // The box starts from the first sand point and not from an empty rectangle at zero, which
    // would stretch it to the world's centre.
    for (Vec2 p : sand_world) box = box.merged(eng::Rect2(p, {0, 0}));
    // In a strip's own frame the sea lies towards -x, so a strip whose -x points to larger world x
    // is a right one. Upper copies flip just the y axis and pass the same test.
    const bool right = xf.xform(Vec2{-1, 0}).x > xf.origin.x;
    // The surf band is 96 units wide, starting at the sand's outermost x and going out to sea,
    // over the full height of the sand.
    float x0 = right ? box.end().x : box.position.x - 96, x1 = right ? box.end().x + 96 : box.position.x;
    for (eng::Cell c : cells_inside({{x0, box.position.y}, {x1, box.position.y}, {x1, box.end().y}, {x0, box.end().y}}))
        surf_cells.push_back(grid.cell_origin(c) + half);
    strip->set_footprints(surf_cells, sand_cells);
}

void IslandShores::build_beaches() {
    left_waves_ = make_strip(false);
    right_waves_ = make_strip(true);
    add_child(left_waves_);
    add_child(right_waves_);
    // The sand of every strip, lower and upper, is land the locks keep closed, not sea.
    std::set<std::pair<int, int>> sand;
    for (BeachArea* s : {left_waves_, right_waves_}) {
        eng::Transform2D xf = s->get_global_transform();
        const bool right = s == right_waves_;
        // Where the upper copy of this strip will stand. It must match the position and scale in
        // spawn_upper_beaches, because the upper sand is taken out of the painted cells here and
        // not again when the copy appears.
        eng::Transform2D up = eng::Transform2D::make(
            s->position() + Vec2{0, -(right ? UPPER_RIGHT_SHIFT : UPPER_LEFT_SHIFT)}, 0, {s->scale().x, -1});
        for (const eng::Transform2D& t : {xf, up}) {
            std::vector<Vec2> world;
            for (Vec2 p : s->sand_outline()) world.push_back(t.xform(p));
            for (eng::Cell c : cells_inside(world)) sand.insert({c.x, c.y});
        }
        // Footprints are set for the lower strips here; the upper ones get theirs when they are
        // spawned.
        place_strip_cells(s);
    }
    // Filters the list build_land has set, so running this before build_land would lose the
    // result.
    std::vector<eng::Cell> painted;
    for (eng::Cell c : island_.tiles->painted_cells())
        if (!sand.count({c.x, c.y})) painted.push_back(c);
    island_.tiles->set_painted_cells(std::move(painted));
}

std::vector<BeachArea*> IslandShores::beach_areas() const {
    std::vector<BeachArea*> out;
    // A strip already queued for deletion is still a child until it goes, so it is left out here.
    for (eng::Node* n : children())
        if (auto* b = dynamic_cast<BeachArea*>(n); b && !b->is_queued_for_deletion()) out.push_back(b);
    return out;
}

bool IslandShores::is_upper_strip(const BeachArea& strip) { return strip.global_position().y < MIRROR_Y; }

// A strip without a lock counts as settled, and so does an island without strips.
bool IslandShores::locks_settled() const {
    for (BeachArea* b : beach_areas())
        if (b->lock() && !b->lock()->settled()) return false;
    return true;
}

bool IslandShores::does_island_have_upper_beaches() const {
    // The flipped scale is needed besides the height: the lower strips' origins are at -72, which
    // is above the centre line too.
    for (BeachArea* b : beach_areas())
        if (b->global_position().y < 0 && b->scale().y < 0) return true;
    return false;
}

void IslandShores::spawn_upper_beaches() {
    if (does_island_have_upper_beaches()) return;
    eng::log_info("Spawning upper beaches on island!");
    for (BeachArea* s : {left_waves_, right_waves_}) {
        if (!s) continue;
        const bool right = s == right_waves_;
        // The copies are made from the lower strips, so those must still exist. The x scale is
        // carried over to keep the right strip mirrored, while -1 in y turns the copy upside down.
        BeachArea* copy = s->duplicate(right ? "RightWavesUpper" : "LeftWavesUpper");
        copy->set_position(s->position() + Vec2{0, -(right ? UPPER_RIGHT_SHIFT : UPPER_LEFT_SHIFT)});
        copy->set_scale({s->scale().x, -1});
        add_child(copy);
        // Comes after add_child, since the footprint is read from the global transform.
        place_strip_cells(copy);
    }
    // Runs after the current call has finished, and looks the strips up afresh by then.
    eng::call_deferred(this, [this]() { spawn_upper_shells(); });
}

void IslandShores::spawn_upper_shells() {
    Globals* g = Globals::get();
    if (!g || !place_shells) return;
    // One draw shared by the upper strips, from 0 to MAX_SHELLS - 1, as the lower strips share
    // theirs.
    int count = int(g->world_rng().randi_range(0, 1 << 20) % MAX_SHELLS);
    for (BeachArea* b : beach_areas())
        if (is_upper_strip(*b)) place_shells(b, count);
}

void IslandShores::remove_upper_beach_waves() {
    for (BeachArea* b : beach_areas()) {
        if (b->global_position().y >= 0) continue;
        b->free_waves();
        b->release_beach_area();
    }
}

void IslandShores::_on_unlock_beach_areas() {
    // Lower and upper strips are released alike.
    for (BeachArea* b : beach_areas()) b->release_beach_area();
    ++beach_unlocked_events;
    eng::log_info("Analytics: BeachUnlocked");
}

// --- oceans -------------------------------------------------------------------------------------------

std::vector<Ocean*> IslandShores::oceans() const {
    // Oceans are searched for among the island's interactables at each call instead of being
    // remembered, so those placed by other code count too, and inactive ones do not.
    std::vector<Ocean*> out;
    for (eng::Node* n : island_.interactables_node->children())
        if (auto* o = dynamic_cast<Ocean*>(n); o && o->active) out.push_back(o);
    return out;
}

bool IslandShores::does_island_have_lower_oceans() const {
    for (Ocean* o : oceans())
        if (o->global_position().y > 0) return true;
    return false;
}

bool IslandShores::does_island_have_upper_oceans() const {
    for (Ocean* o : oceans())
        if (o->global_position().y < 0) return true;
    return false;
}

bool IslandShores::does_island_have_oceans() const { return !oceans().empty(); }

// Also false while Globals or the achievements are absent, which is why at_start waits for that
// load stage before asking.
bool IslandShores::ocean_explorer() const {
    Globals* g = Globals::get();
    return g && g->achievements && g->achievements->has_achievement(achievement_id("ocean_explorer"));
}

// Null when the catalogue has no ocean or the object made is of another class; the spawning
// methods then skip that piece.
Ocean* IslandShores::make_ocean() const {
    Globals* g = Globals::get();
    if (!g || !g->OceanResource) {
        eng::log_error("Ocean: the catalogue has no ocean");
        return nullptr;
    }
    return dynamic_cast<Ocean*>(island_.make_object(g->OceanResource));
}

void IslandShores::spawn_lower_oceans() {
    // One lower ocean is enough to stop both from being made, so a repeated call adds no second
    // pair.
    if (does_island_have_lower_oceans()) return;
    eng::log_info("Ocean: Spawning lower oceans on island!");
    if (Ocean* left = make_ocean()) island_.add_item_to_island(left, LOWER_LEFT_OCEAN);
    // The right piece is given orientation -1, while the left one keeps the default.
    if (Ocean* right = make_ocean()) island_.add_item_to_island(right, LOWER_RIGHT_OCEAN, -1.0f);
    // The beach waves go once the oceans are there. at_start does the same for oceans it finds
    // already placed, because it then skips this method.
    if (left_waves_) left_waves_->free_waves();
    if (right_waves_) right_waves_->free_waves();
}

void IslandShores::spawn_upper_oceans() {
    if (does_island_have_upper_oceans()) return;
    eng::log_info("Ocean: Spawning upper oceans on island!");
    if (Ocean* left = make_ocean()) island_.add_item_to_island(left, UPPER_LEFT_OCEAN);
    if (Ocean* right = make_ocean()) island_.add_item_to_island(right, UPPER_RIGHT_OCEAN, -1.0f);
    if (Globals* g = Globals::get()) g->request_save("island");
}

void IslandShores::spawn_oceans() {
    spawn_lower_oceans();
    spawn_upper_oceans();
    // Asked for here as well, because spawn_upper_oceans returns before its own request when upper
    // oceans exist, and spawn_lower_oceans makes none.
    if (Globals* g = Globals::get()) g->request_save("island");
}

void IslandShores::_on_unlock_ocean_areas() {
    eng::log_info("Ocean: Unlocking ocean areas!");
    // The bounds and camera change even when oceans are already there; just the spawning depends
    // on their absence.
    _unlock_ocean_update_island_boundaries();
    if (!does_island_have_oceans()) spawn_oceans();
}

// --- the updates -----------------------------------------------------------------------------------

void IslandShores::_unlock_ocean_update_island_boundaries() {
    eng::log_info("Ocean: Unlocked Oceans: updating island boundaries!");
    set_bounds(OCEAN_LEFT_BOUNDARY, OCEAN_RIGHT_BOUNDARY, OCEAN_TOP_BOUNDARY, OCEAN_BOTTOM_BOUNDARY);
    if (Camera2d* cam = Camera2d::get()) {
        // The same rectangle as the ground's area in build_land, so a change to one needs the
        // other, or the camera could show a part the ground does not cover.
        cam->set_view_limits({Camera2d::LEFT_LIMIT - 170, Camera2d::TOP_LIMIT - 2000, Camera2d::RIGHT_LIMIT + 153,
                              Camera2d::BOTTOM_LIMIT + 136});
        cam->refresh_camera_limits();
    }
    background_size = {BACKGROUND_WIDTH + 340, 4136 + 190};
}

void IslandShores::_unlock_island_expansion_update_island_boundaries() {
    // Runs once: the origin, max_y and the carrot count below change relative to their present
    // values, and a second pass would shift and double them again.
    if (extension_applied_) return;
    extension_applied_ = true;
    // Moving the centre up 1000 and adding 1000 to the half height keeps the lower edge in place
    // and raises the upper one by 2000. With origin 0 and max_y 500, the range -500 to 500 becomes
    // -2500 to 500.
    island_.island_origin = island_.island_origin + Vec2{0, -1000};
    island_.max_y += 1000;
    // IslandRefresh copies this number at its next refresh.
    max_carrots *= 2;
    const bool explorer = ocean_explorer();
    island_.TOP_BOUNDARY = explorer ? OCEAN_TOP_BOUNDARY : EXTENSION_TOP_BOUNDARY;
    bound_marker("AbsoluteUpperBound")->set_position({0, island_.TOP_BOUNDARY});
    if (Camera2d* cam = Camera2d::get()) {
        // Starts from the present limits and replaces the top alone, so sides widened by the ocean
        // unlock are kept. For an explorer the top is the same 2000 which that unlock uses.
        eng::ViewLimits l = cam->view_limits();
        l.top = Camera2d::TOP_LIMIT - (explorer ? 2000 : 1864);
        cam->set_view_limits(l);
        cam->refresh_camera_limits();
    }
    background_size.y = 4136;
}

eng::Task IslandShores::at_start() {
    Globals* g = Globals::get();
    // Reading the achievement before this stage has loaded would give false and lead to beaches
    // where oceans belong.
    if (g && !g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    const bool explorer = ocean_explorer();
    // Oceans already on the island count even without the achievement, since they need the wider
    // bounds as well.
    if (explorer || does_island_have_lower_oceans()) {
        _unlock_ocean_update_island_boundaries();
        if (!does_island_have_lower_oceans()) {
            spawn_lower_oceans();
        } else {
            if (left_waves_) left_waves_->free_waves();
            if (right_waves_) right_waves_->free_waves();
        }
    }
    // Follows the ocean bounds on purpose: both write the upper bound and the later one stands.
    // With oceans but no achievement, the top ends at the extension's height while the sides stay
    // at the ocean's.
    _unlock_island_expansion_update_island_boundaries();
    // The north gets either oceans or beaches: an explorer gets no upper strips, and anyone else
    // gets them unless they are already there.
    if (explorer) {
        if (!does_island_have_upper_oceans()) spawn_upper_oceans();
    } else if (!does_island_have_upper_beaches()) {
        spawn_upper_beaches();
    }
}
