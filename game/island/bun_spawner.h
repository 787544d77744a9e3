#pragma once
// The island's bun spawn passes: on a schedule of 20 to 40 minutes (or when nobody is on the
// island) some buns leave with a tip, the visits missed since are replayed as tips, and new
// buns come, absent residents first, then by weighted chance, each to a free seat that is
// reserved for it before its loader starts. The loader's end closes the pass. Decisions come
// from SpawnRules; every draw from the injected source, every time from the world's clock.

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/rng.h"
#include "game/island/offline_tips.h"
#include "game/island/spawn_rules.h"

class SpawnWorld;
class Bun_Resource;

class BunSpawner {
public:
    using BunPtr = std::shared_ptr<Bun_Resource>;
    struct Seat {
        const void* object = nullptr;
        int point = -1;
    };

    // `schedule`: where the next pass's time is kept (the island's own field); none keeps it here.
    BunSpawner(SpawnWorld& world, eng::Rng& rng, double* schedule = nullptr);
    BunSpawner(const BunSpawner&) = delete;
    BunSpawner& operator=(const BunSpawner&) = delete;

private:
    double own_schedule_ = INFINITY;

public:
    // Unix seconds at which the next pass is due; infinity until one was drawn.
    double& next_bun_spawn_time;
    // A pass is running: set when a pass acts, cleared when it ends.
    bool spawn_in_progress = false;

    // Tries one pass.
    void respawn_island();
    // next_bun_spawn_time := now + 1200..2400 s.
    void set_next_bun_spawn_time();
    void despawn_buns(bool force = false);
    void spawn_buns(bool force = false);
    std::vector<BunPtr> get_free_buns() const;
    int get_island_minimum_buns(const std::vector<BunPtr>& free_buns) const;
    // Chooses an object and one of its free seats for the bun and reserves it; none when no
    // object can take it.
    std::optional<Seat> pick_new_bun_position(const BunPtr& bun);
    // The loaders of a pass (or of an invite) have all ended: schedule, end the pass, save.
    void load_run_finished();

    OfflineTips& offline() { return offline_; }
    // Counters for tests and the log.
    int passes_acted() const { return passes_acted_; }
    int schedule_draws() const { return schedule_draws_; }

private:
    void end_without_arrivals();
    void save_changed_records();

    SpawnWorld& world_;
    eng::Rng& rng_;
    OfflineTips offline_;
    int passes_acted_ = 0;
    int schedule_draws_ = 0;
};
