/*
 * Runs the padlock sign and rope fence of a locked beach strip. start() waits for the island and
 * the loaded achievements, drops what is already bought, claims the cells and starts the wobble
 * loop. A tap leads through a confirmation to unlock_beach() or unlock_ocean(), which signal the
 * shores, record the achievement and take the carrots. The achievement signal leads to the release
 * methods, which set their flags at once and free nodes in deferred calls. The wobble loop reads
 * those flags to move the sign or stop.
 */
#include "game/island/locked_beach_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/island/island.h"
#include "game/island/island_shores.h"
#include "game/island/tile_map.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/wallet.h"
#include "game/ui/ui.h"

namespace {

using eng::Color;
using eng::Vec2;

// A key with no entry in the table is used as the id itself.
std::string achievement_id(const char* key) {
    auto ids = constants::achievement_ids();
    auto it = ids.find(key);
    return it == ids.end() ? std::string(key) : it->second;
}

// Also false while the globals or the achievements resource are absent, so callers wait for the
// ACHIEVEMENTS stage before they take false to mean "not bought".
bool earned(const char* key) {
    Globals* g = Globals::get();
    return g && g->achievements && g->achievements->has_achievement(achievement_id(key));
}

// The rope fence round the locked sand.
class BeachFence : public eng::Node2D {
public:
    explicit BeachFence(std::vector<Vec2> outline) : eng::Node2D("DisabledArea"), outline_(std::move(outline)) {}
    void _draw(eng::Painter& p) override {
        // The outline runs along the sea side and back along the land side: a faint veil
        // between them, and a rope between wooden posts along the land side.
        const std::size_t n = outline_.size() / 2;
        if (n < 2) return;
        // Lists kept from frame to frame: drawing allocates nothing.
        std::vector<Vec2>& pts = pts_;
        std::vector<Color>& cols = cols_;
        pts.clear();
        cols.clear();
        const Color veil(0.55f, 0.5f, 0.42f, 0.14f);
        // Point i on the sea side faces point 2n-1-i on the land side. With 8 points n is 4, and i
        // = 0 builds two triangles from points 0, 1, 6 and 7.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            Vec2 o0 = outline_[i], o1 = outline_[i + 1];
            Vec2 i0 = outline_[2 * n - 1 - i], i1 = outline_[2 * n - 2 - i];
            pts.insert(pts.end(), {i0, o0, o1, i0, o1, i1});
            cols.insert(cols.end(), {veil, veil, veil, veil, veil, veil});
        }
        p.triangles(pts, cols);
        std::vector<Vec2>& posts = posts_;
        posts.clear();
        // Every second point gets a post, set 12% of the way from land to sea, and the strip's two
        // ends get none. With 12 points n is 6, so posts stand at i = 1 and 3.
        for (std::size_t i = 1; i + 1 < n; i += 2) posts.push_back(eng::lerp(outline_[2 * n - 1 - i], outline_[i], 0.12f));
        for (std::size_t i = 0; i + 1 < posts.size(); ++i) {
            Vec2 a = posts[i] + Vec2{0, -12}, b = posts[i + 1] + Vec2{0, -12};
            // The rope sags: its middle hangs 7 below the ends, which are tied 12 above the posts'
            // feet.
            Vec2 mid = (a + b) * 0.5f + Vec2{0, 7};
            p.line(a, mid, Color::rgb8(196, 150, 98), 3);
            p.line(mid, b, Color::rgb8(196, 150, 98), 3);
        }
        for (Vec2 a : posts) {
            p.ellipse(a + Vec2{0, 3}, {7, 2.5f}, Color(0.3f, 0.2f, 0.1f, 0.2f));
            p.rounded_rect(eng::Rect2(a.x - 4, a.y - 18, 8, 21), 3, Color::rgb8(150, 104, 66));
            p.circle(a + Vec2{0, -18}, 4.5f, Color::rgb8(178, 126, 82));
        }
    }

private:
    std::vector<Vec2> outline_;
    std::vector<Vec2> pts_, posts_;
    std::vector<Color> cols_;
};

}  // namespace

// --- the sign ---------------------------------------------------------------------------------------

BeachLockSign::BeachLockSign(LockedBeachArea& lock) : Area2DInput("Lock"), lock_(lock) {
    // The origin is the foot of the post, so the tap box runs from 96 above it to 4 below and
    // takes in the post as well as the round face.
    add_shape(eng::CollisionShape::make_rect(eng::Rect2(-42, -96, 84, 100)));
    set_collision_layer(constants::COLLISION_PLAYER_INTERACTIVE_LAYER);
    input_event_work = [this](eng::InputEvent&, int) { lock_._on_sign_tapped(); };
}

// A sign outside a scene tree counts as hoverable; only a known touchscreen turns hovering off.
bool BeachLockSign::can_mouseover() const { return !(tree() && tree()->is_touchscreen()); }

void BeachLockSign::_draw(eng::Painter& p) {
    // A wooden post holding a round sign with a padlock (and a wave once the beach is open).
    const Color wood = Color::rgb8(168, 118, 74), wood_dark = Color::rgb8(128, 86, 52);
    const float lift = material.enabled ? 1.0f : 0.0f;
    p.ellipse({0, 2}, {26, 7}, Color(0.3f, 0.2f, 0.1f, 0.22f));
    p.rounded_rect(eng::Rect2(-6, -46, 12, 48), 4, wood_dark);
    p.rounded_rect(eng::Rect2(-4, -46, 8, 46), 3, wood);
    Vec2 c{0, -66};
    if (lift > 0) p.circle(c, 37, Color(1, 1, 1, 0.9f));
    p.circle(c + Vec2{0, 3}, 32, Color(0.3f, 0.2f, 0.1f, 0.25f));
    p.circle(c, 32, wood_dark);
    Color face = offers_ocean ? Color::rgb8(150, 214, 236) : Color::rgb8(252, 236, 196);
    // The glow is added to each channel and capped at 1. At its peak of 0.4 the ocean face's red
    // goes from about 0.59 to 0.99, while its blue stops at 1.
    face = Color(std::min(1.0f, face.r + glow), std::min(1.0f, face.g + glow), std::min(1.0f, face.b + glow), 1);
    p.circle(c, 27, face);
    if (offers_ocean) {
        for (int i = 0; i < 2; ++i) {
            float y = c.y + 10 + float(i) * 7;
            for (int k = 0; k < 4; ++k)
                p.ellipse({c.x - 15 + float(k) * 10, y}, {6, 2.5f}, Color::rgb8(70, 150, 206));
        }
    }
    // The padlock: a golden body with its shackle and keyhole.
    const Color gold = Color::rgb8(246, 190, 70), gold_dark = Color::rgb8(206, 142, 44);
    // On the ocean face the padlock sits 6 higher, which leaves room for the waves below it.
    Vec2 body = c + Vec2{0, offers_ocean ? -4.0f : 2.0f};
    p.rounded_rect_outline(eng::Rect2(body.x - 10, body.y - 22, 20, 22), 9, gold_dark, 5);
    p.rounded_rect(eng::Rect2(body.x - 15, body.y - 8, 30, 22), 5, gold_dark);
    p.rounded_rect(eng::Rect2(body.x - 14, body.y - 9, 28, 20), 5, gold);
    p.circle(body + Vec2{0, 0}, 3.5f, Color::rgb8(120, 78, 30));
    p.rect(eng::Rect2(body.x - 1.5f, body.y, 3, 7), Color::rgb8(120, 78, 30));
    p.ellipse(body + Vec2{-7, -5}, {4, 2}, Color(1, 1, 1, 0.6f));
}

// --- the lock ----------------------------------------------------------------------------------------

LockedBeachArea::LockedBeachArea(std::vector<Vec2> sand) : eng::Node2D("LockedBeachArea"), sand_(std::move(sand)) {
    auto* fence = add<BeachFence>(sand_);
    // Kept as a handle because the fence is freed while this node lives on; disabled_area() then
    // returns null.
    disabled_area_ = eng::Handle<eng::Node2D>(fence);
    sign_ = add<BeachLockSign>(*this);
    tween_ = add<eng::Tween>("Tween");
}

// Cells are kept in the lock's own frame, so the lock must already be in place when this is
// called. For an unrotated, unscaled lock at (100, 50), world cell (130, 90) is stored as (30,
// 40); with the lock moved to (200, 50) it reads back as (230, 90).
void LockedBeachArea::set_footprint(const std::vector<Vec2>& world_cells) {
    eng::Transform2D xf = get_global_transform();
    footprint_.clear();
    for (Vec2 c : world_cells) footprint_.push_back(xf.xform_inv(c));
}

std::vector<Vec2> LockedBeachArea::get_tile_global_positions() const {
    eng::Transform2D xf = get_global_transform();
    std::vector<Vec2> out;
    out.reserve(footprint_.size());
    for (Vec2 c : footprint_) out.push_back(xf.xform(c));
    return out;
}

void LockedBeachArea::_ready() {
    eng::Node2D::_ready();
    if (started_) return;
    started_ = true;
    start();
}

// connected_ is set only once the island and its shores are both found, so a call that comes too
// early can be repeated, and a later one cannot connect twice.
void LockedBeachArea::connect_to_island() {
    if (connected_) return;
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    if (!island || !island->shores) return;
    connected_ = true;
    unlock_beach_areas.connect(island->shores, &IslandShores::_on_unlock_beach_areas);
    unlock_ocean_areas.connect(island->shores, &IslandShores::_on_unlock_ocean_areas);
}

bool LockedBeachArea::both_bought() const { return earned("bun_beach") && earned("ocean_explorer"); }

eng::Task LockedBeachArea::start() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->island()) co_await g->island_set;
    connect_to_island();
    if (!g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    if (earned("bun_beach")) release_beach_area();
    // An ocean earned earlier ends the start here: no listener, no claimed cells and no wobble.
    if (earned("ocean_explorer")) {
        release_ocean_area();
        co_return;
    }
    // Connected before the waits below, so that an achievement earned during them still reaches
    // this lock.
    if (g->achievements && !g->achievements->achievement_unlocked.is_connected(this, &LockedBeachArea::_on_achievement_unlocked))
        g->achievements->achievement_unlocked.connect(this, &LockedBeachArea::_on_achievement_unlocked);
    Island* island = g->island();
    if (!island) co_return;
    if (!island->is_load_stage_finished(Island::INITIALIZED)) co_await island->wait_for_load(Island::INITIALIZED);
    if (both_bought()) co_return;
    co_await eng::next_idle();
    co_await eng::next_idle();
    // Claims the locked sand (nothing once the beach is open: its footprint is gone).
    island->tiles->drag_and_snap(this, global_position(), true);
    claimed_ = true;
    const eng::Vec2 at = sign_->global_position();
    eng::log_info("Beach: the lock of " + (parent() ? parent()->name() : std::string()) + " stands at (" +
                  std::to_string(int(std::lround(at.x))) + ", " + std::to_string(int(std::lround(at.y))) + ")");
    // Above the island's middle the strip is turned over: the sign stays upright.
    if (global_position().y < 0) sign_->set_scale({1, -1});
    wobble_forever();
}

eng::Task LockedBeachArea::wobble_forever() {
    // One loop per lock: two would share the tween, and each would clear the other's steps.
    if (wobbling_) co_return;
    wobbling_ = true;
    // ocean_released_ is set before the sign is freed, so this test ends the loop before another
    // round can use a missing sign.
    while (!both_bought() && !ocean_released_) {
        // The height test lets this happen once: resting_height_ starts at 0 and becomes 120 here.
        // The move waits for the start of a round, so it never cuts into a running wobble.
        if (beach_released_ && !earned("ocean_explorer") && resting_height_ != WATER_EDGE.y) {
            // The beach is open: the lock waits at the water's edge, offering the ocean.
            sign_->set_position(WATER_EDGE);
            resting_height_ = WATER_EDGE.y;
            sign_->offers_ocean = true;
        }
        float rest = resting_height_;
        const float x = sign_->position().x;
        tween_->remove_all();
        // The sign of scale.y is carried through both halves, so a lock turned upright with -1
        // swells to -1.3 and returns to -1 instead of flipping over.
        tween_->interpolate_property(sign_, &eng::Node2D::set_scale, Vec2{1, sign_->scale().y > 0 ? 1.0f : -1.0f},
                                     Vec2{1.3f, sign_->scale().y > 0 ? 1.3f : -1.3f}, 0.1, eng::Trans::BACK, eng::Ease::OUT);
        tween_->interpolate_property(sign_, &eng::Node2D::set_scale, Vec2{1.3f, sign_->scale().y > 0 ? 1.3f : -1.3f},
                                     Vec2{1, sign_->scale().y > 0 ? 1.0f : -1.0f}, 0.1, eng::Trans::BACK, eng::Ease::OUT,
                                     0.1);
        const float turns[] = {8, 0, -8, 0, 8, 0, -8, 0};
        float from = 0;
        // Turn i starts at 0.08 * i, just as the one before it ends. The eight turns make two
        // swings of 8 degrees to either side and finish level after 0.64 seconds.
        for (int i = 0; i < 8; ++i) {
            tween_->interpolate_property(sign_, &eng::Node2D::set_rotation, from * eng::PI / 180, turns[i] * eng::PI / 180,
                                         0.08, eng::Trans::BACK, eng::Ease::OUT, 0.08 * i);
            from = turns[i];
        }
        tween_->interpolate<float>(sign_, [this](float v) { sign_->glow = v; }, 0.0f, 0.4f, 0.3);
        tween_->interpolate<float>(sign_, [this](float v) { sign_->glow = v; }, 0.4f, 0.0f, 0.3, eng::Trans::LINEAR,
                                   eng::Ease::IN_OUT, 0.3);
        // The bob is the longest part, two halves of 0.5 seconds, so it sets the length of the
        // wobble; with the pause a round takes about 3.5 seconds. At the water's edge it moves
        // between 117 and 123.
        tween_->interpolate_property(sign_, &eng::Node2D::set_position, Vec2{x, rest - 3}, Vec2{x, rest + 3}, 0.5);
        tween_->interpolate_property(sign_, &eng::Node2D::set_position, Vec2{x, rest + 3}, Vec2{x, rest - 3}, 0.5,
                                     eng::Trans::LINEAR, eng::Ease::IN_OUT, 0.5);
        tween_->start();
        co_await *tween_;
        co_await eng::wait_seconds(WOBBLE_PAUSE);
    }
    wobbling_ = false;
}

void LockedBeachArea::release_beach_area() {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    // Done before footprint_ is cleared, so get_tile_global_positions() can still name the cells
    // while the tilemap lets them go.
    if (island) island->tiles->remove_from_tilemap(this);
    beach_released_ = true;
    footprint_.clear();
    // The fence outlives this call and goes in the deferred step. A second release finds the
    // handle empty and frees nothing.
    eng::call_deferred(this, [this]() {
        if (eng::Node2D* d = disabled_area_.get()) eng::Node::free_now(d);
        disabled_area_.reset();
    });
}

void LockedBeachArea::release_ocean_area() {
    ocean_released_ = true;
    eng::call_deferred(this, [this]() {
        // The check covers a second release, since start() and ocean_achieved() can both ask for
        // one.
        if (sign_) {
            eng::Node::free_now(sign_);
            sign_ = nullptr;
        }
    });
}

eng::Task LockedBeachArea::_on_sign_tapped() {
    Globals* g = Globals::get();
    if (!g) co_return;
    // Until the achievements are loaded earned() returns false, and an early tap would offer a
    // beach that is already bought.
    if (!g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    UI* ui = UI::get();
    if (!ui) co_return;
    // The ocean is offered only after the beach, and with both earned a tap opens nothing. The
    // balance is checked later, in the unlock methods.
    if (!earned("bun_beach")) {
        ui->open_confirmation_menu(PopupIcon(std::string("🌴"), 110), eng::tr("BEACH_LOCKED"), eng::tr("BEACH_LOCKED_DESCR"),
                                   UiCallback(this, [this]() { unlock_beach(); }), UiCallback());
    } else if (!earned("ocean_explorer")) {
        ui->open_confirmation_menu(PopupIcon(std::string("🌊"), 110), eng::tr("OCEAN_LOCKED"), eng::tr("OCEAN_LOCKED_DESCR"),
                                   UiCallback(this, [this]() { unlock_ocean(); }), UiCallback());
    }
}

void LockedBeachArea::unlock_beach() {
    Globals* g = Globals::get();
    if (!g || !g->wallet || !g->achievements) return;
    // A second confirmation queued behind the first finds the beach open already.
    if (earned("bun_beach")) {
        eng::log_info("Beach: already open; nothing to pay");
        return;
    }
    // Exactly 10 gold carrots are enough and leave 0.
    if (g->wallet->gold_carrots() < BEACH_UNLOCK_AMT) {
        if (UI* ui = UI::get()) ui->open_notification(eng::tr("ERROR_NOT_ENOUGH_GOLD_CARROTS"));
        return;
    }
    unlock_beach_areas.emit();
    // Recording the achievement is what lets the earned() test above turn away a repeated
    // confirmation.
    g->achievements->unlock_achievement(achievement_id("bun_beach"));
    g->wallet->sub_carrots(BEACH_UNLOCK_AMT, CarrotType::GOLD_CARROT);
}

// Takes the same steps as unlock_beach(), for 35 gold carrots. The rule that the beach comes first
// is kept by _on_sign_tapped(), not here.
void LockedBeachArea::unlock_ocean() {
    Globals* g = Globals::get();
    if (!g || !g->wallet || !g->achievements) return;
    if (earned("ocean_explorer")) {
        eng::log_info("Ocean: already open; nothing to pay");
        return;
    }
    if (g->wallet->gold_carrots() < OCEAN_UNLOCK_AMT) {
        if (UI* ui = UI::get()) ui->open_notification(eng::tr("ERROR_NOT_ENOUGH_GOLD_CARROTS"));
        return;
    }
    unlock_ocean_areas.emit();
    g->achievements->unlock_achievement(achievement_id("ocean_explorer"));
    g->wallet->sub_carrots(OCEAN_UNLOCK_AMT, CarrotType::GOLD_CARROT);
    if (UI* ui = UI::get()) {
        ui->open_long_notification(eng::tr("OCEAN_UNLOCKED_TITLE"),
                                   eng::tr("OCEAN_UNLOCKED_DESCR1") + "\n\n" + eng::tr("OCEAN_UNLOCKED_DESCR2"), true,
                                   PopupIcon(std::string("🏝"), 120));
        std::string item_text = eng::tr("OCEAN_ITEM_DESCR2");
        // Only the first "__" is replaced by the wave; a translation without one is shown
        // unchanged.
        if (auto at = item_text.find("__"); at != std::string::npos) item_text.replace(at, 2, "🌊");
        ui->open_long_notification(eng::tr("OCEAN_ITEM_TITLE"), eng::tr("OCEAN_ITEM_DESCR1") + "\n\n" + item_text, true,
                                   PopupIcon(std::string("🐥"), 120));
    }
}

// The signal carries the mapped id, so the keys go through achievement_id() before the comparison;
// other achievements match neither line.
void LockedBeachArea::_on_achievement_unlocked(std::string id) {
    if (id == achievement_id("bun_beach")) release_beach_area();
    if (id == achievement_id("ocean_explorer")) ocean_achieved();
}

// The achievement may arrive before the island is initialised, hence the wait. The shores are then
// called directly, so the ocean opens even if the achievement did not come from this lock's
// unlock_ocean().
eng::Task LockedBeachArea::ocean_achieved() {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    if (!island) co_return;
    if (!island->is_load_stage_finished(Island::INITIALIZED)) co_await island->wait_for_load(Island::INITIALIZED);
    release_ocean_area();
    if (island->shores) island->shores->_on_unlock_ocean_areas();
}
