/*
 * Scatters carrots and shells over free grid cells and sets the music and clouds to the hour.
 * Carrots and shells are the same class and lie under one collectables node, so despawning clears
 * both kinds and one handler takes either off the island. A refresh with new carrots clears the
 * old ones first, then draws fresh counts and asks the tile map for a place for each. Whatever
 * leaves the island gives back its cells before it is freed. The upper beaches' shells arrive
 * through a callback that the constructor hands to the island's shores.
 */
#include "game/island/island_refresh.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/island/beach_area.h"
#include "game/island/carrot_collectable.h"
#include "game/island/cloud_emitter.h"
#include "game/island/clouds.h"
#include "game/island/island.h"
#include "game/island/island_life_data.h"
#include "game/island/island_shores.h"
#include "game/island/locked_beach_area.h"
#include "game/island/tile_map.h"
#include "game/sound/island_music.h"
#include "game/state/globals.h"
#include "game/state/time.h"

namespace {

// Without Globals the draws come from one static generator, so callers get a valid reference
// either way.
eng::Rng& game_rng() {
    static eng::Rng fallback;
    Globals* g = Globals::get();
    return g ? g->world_rng() : fallback;
}

// Two strips of slow clouds, a little apart, crossing the whole world in about three minutes.
struct CloudStrip {
    eng::Vec2 start;
    float travel;
};
constexpr CloudStrip CLOUD_STRIPS[] = {{{-2000, -40}, 4000}, {{-2200, 110}, 4400}};
constexpr float CLOUD_LIFETIME = 200;

}  // namespace

IslandRefresh::IslandRefresh(Island& island) : eng::Node("IslandRefresh"), island_(island) {
    music_ = add<IslandMusic>(game_rng());
    // The clouds become a child of the island, while the music is a child of this node.
    clouds_ = island.add<Clouds>();
    clouds_->set_position(CLOUDS_HOME);
    for (const CloudStrip& s : CLOUD_STRIPS) {
        CloudEmitter* e = clouds_->add_emitter(s.start);
        auto& k = e->params();
        k.lifetime = CLOUD_LIFETIME;
        k.preprocess = CLOUD_LIFETIME;
        // Speeds spread 15 percent around travel over lifetime: 4000 / 200 is 20, so the first
        // strip's clouds move at 17 to 23 units a second.
        k.velocity_min = s.travel / CLOUD_LIFETIME * 0.85f;
        k.velocity_max = s.travel / CLOUD_LIFETIME * 1.15f;
    }
    // Nothing drifts before the first refresh says it is day.
    clouds_->set_visible(false);
    // The upper strips' shells, when the extension brings them, are placed the same way.
    if (island.shores)
        island.shores->place_shells = [this](BeachArea* strip, int count) {
            if (strip) place_shells(lock_of(*strip), count);
        };
}

void IslandRefresh::refresh_island(bool respawn_carrots) {
    ++refresh_count_;
    Globals* g = Globals::get();
    Time* time = Time::get();
    // The upper extension doubles the island's carrots.
    if (island_.shores) max_carrots = island_.shores->max_carrots;
    // Clearing first frees the cells of the old carrots for the new ones. It also takes the upper
    // strips' shells, which spawn_shells does not replace, as it serves the lower strips.
    if (respawn_carrots) {
        despawn_carrots();
        spawn_carrots();
        if (g && g->has_achievement("bun_beach")) spawn_shells();
    }
    if (g && g->has_achievement("friendly_hooman")) island_.spawn_mako();
    // Without a Time object night, morning and daytime all count as false, so the clouds get false
    // too.
    const bool night = time && time->in_nighttime();
    const bool morning = time && time->in_morning();
    const bool touch = tree() && tree()->is_touchscreen();
    // The music swaps under a dip of its bus; the refresh does not wait for it.
    music_->refresh(night, morning, touch);
    clouds_->refresh(time && time->in_daytime(), game_rng());
}

void IslandRefresh::spawn_carrots() {
    // With 15 carrots at most the draw is 0 to 14 and anything below 5 is raised to 5, so 5 is the
    // likeliest count. The inner max keeps the range valid when max_carrots is 0.
    const int n = std::max(MIN_CARROTS, int(game_rng().randi_range(0, std::max(1, max_carrots) - 1)));
    int placed = 0;
    for (int i = 0; i < n; ++i) placed += spawn_carrot() ? 1 : 0;
    eng::log_info("Island: " + std::to_string(placed) + " carrots to collect");
}

Carrot_Collectable* IslandRefresh::spawn_carrot() {
    auto* carrot = new Carrot_Collectable();
    carrot->collect_carrot.connect(this, &IslandRefresh::_on_collect_carrot);
    island_.collectables_node->add_child(carrot);
    // The same call serves carrots and shells: a centre, then half extents to either side of it.
    if (island_.tiles->drag_and_snap_random(carrot, island_.island_origin, island_.max_x, island_.max_y,
                                            CARROT_MARGIN))
        return carrot;
    // No free place in a hundred tries: this one is left out.
    island_.collectables_node->remove_child(carrot);
    carrot->free_collectable();
    return nullptr;
}

std::vector<Carrot_Collectable*> IslandRefresh::collectables() const {
    // A separate list, so that despawn_carrots can remove children while it walks the result.
    std::vector<Carrot_Collectable*> out;
    for (eng::Node* n : island_.collectables_node->children())
        if (auto* c = dynamic_cast<Carrot_Collectable*>(n)) out.push_back(c);
    return out;
}

void IslandRefresh::despawn_carrots() {
    for (Carrot_Collectable* c : collectables()) {
        // Released where it lies, so no cell stays claimed by a carrot that is gone.
        island_.tiles->remove_from_tilemap(c);
        island_.collectables_node->remove_child(c);
        c->free_collectable();
    }
}

eng::Vec2 IslandRefresh::lock_of(const BeachArea& strip) {
    return strip.lock() ? strip.lock()->global_position() : strip.global_position();
}

std::vector<eng::Vec2> IslandRefresh::shell_strips() const {
    std::vector<eng::Vec2> out;
    // An injected lock function wins over the strips, and the table is the last resort.
    if (!beach_strip_locks && island_.shores && !island_.shores->beach_areas().empty()) {
        for (BeachArea* strip : island_.shores->beach_areas())
            if (!IslandShores::is_upper_strip(*strip)) out.push_back(lock_of(*strip));
        return out;
    }
    // A test's locks, or the table's sand spots for an island without strips.
    for (eng::Vec2 lock : beach_strip_locks ? beach_strip_locks() : IslandLifeData::get().collectables.shell_spots)
        if (lock.y > 0) out.push_back(lock);
    return out;
}

void IslandRefresh::spawn_shells() {
    const int count = int(game_rng().randi_range(0, max_shells - 1));
    for (eng::Vec2 lock : shell_strips()) place_shells(lock, count);
}

void IslandRefresh::place_shells(eng::Vec2 lock, int count) {
    for (int i = 0; i < count; ++i) {
        auto* shell = new Carrot_Collectable();
        shell->init_shell();
        shell->collect_carrot.connect(this, &IslandRefresh::_on_collect_carrot);
        island_.collectables_node->add_child(shell);
        // A shell that finds no place is dropped without another try, so fewer than count may lie
        // there.
        if (!island_.tiles->drag_and_snap_random(shell, lock, SHELL_HALF_SIZE, SHELL_HALF_SIZE, 0)) {
            island_.collectables_node->remove_child(shell);
            shell->free_collectable();
        }
    }
}

void IslandRefresh::_on_collect_carrot(Carrot_Collectable* carrot) {
    if (!carrot) return;
    // The cells are released while the collectable still exists, as in despawn_carrots.
    island_.tiles->remove_from_tilemap(carrot);
    if (carrot->parent()) carrot->parent()->remove_child(carrot);
    carrot->free_collectable();
}

void IslandRefresh::_on_daytime_only_changed(bool) { refresh_island(false); }
