#pragma once
// The decisions of a bun spawn pass, as pure functions of plain inputs and the random
// source: when a pass acts, who leaves, who may come, how many come, whose turn it is by
// weight, and which object and seat a bun goes to. BunSpawner applies them to the island;
// the offline tip walk reuses them. No count is ever taken "modulo" zero: a count of 0
// draws nothing and takes nothing.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/rng.h"

class Bun_Resource;

// One placed object as the seat choice sees it.
struct SeatObject {
    const void* key = nullptr;  // the object itself, for the caller
    int item_id = 0;
    bool structure = false;
    // Has a free seat, is active, has seats at all, and is not a structure that is unready.
    bool usable = false;
    // The bun's favourite, any bun's keepsake, an ocean item or the ocean: tried first or last.
    bool priority = false;
    // Unix time at which its construction ends; -infinity when it is not being built.
    double construction_end = -INFINITY;
};

class SpawnRules {
public:
    using BunPtr = std::shared_ptr<Bun_Resource>;

    static constexpr int SPAWN_MIN_TIME = 1200;
    static constexpr int SPAWN_MAX_TIME = 2400;
    static constexpr int FORCE_RESPAWN_TIME = 3600;
    static constexpr int FORCE_HIGHER_MIN_BUNS_TIME = 18000;
    // Percent draws: a bun stays through a pass below this, buns come below ARRIVAL_CHANCE
    // (unless they must), a structure is tried first at or below STRUCTURE_FIRST_CHANCE,
    // priority objects go first below PRIORITY_FIRST_CHANCE, a saved bun left while the game
    // was closed below LEFT_WHILE_AWAY_CHANCE.
    static constexpr double STAY_CHANCE = 38;
    static constexpr double ARRIVAL_CHANCE = 65;
    static constexpr double STRUCTURE_FIRST_CHANCE = 42;
    static constexpr double PRIORITY_FIRST_CHANCE = 50;
    static constexpr double LEFT_WHILE_AWAY_CHANCE = 50;
    // Spawn-weight gains per pass: per placed favourite, and by friendship rank.
    static constexpr double FAVORITE_WEIGHT = 0.3;

    // --- when a pass acts ----------------------------------------------------------------
    enum class Action {
        REFUSED,     // a pass is running already
        LATE_PASS,   // the schedule has come: departures (once initialised), simulated visits, arrivals
        EMPTY_PASS,  // nobody is on the island: forced arrivals
        RESCHEDULE,  // the schedule lies too far ahead (clock moved back, or never drawn)
        NOTHING,
    };
    struct PassDecision {
        Action action = Action::NOTHING;
        bool forced = false;      // more than FORCE_RESPAWN_TIME late, or the empty island
        bool departures = false;  // only once the island is initialised
    };
    static PassDecision decide_pass(double now, double next_spawn_time, bool in_progress, bool initialized,
                                    bool island_empty);
    // now + a whole number of seconds from SPAWN_MIN_TIME to SPAWN_MAX_TIME.
    static double next_spawn_time(double now, eng::Rng& rng);

    // Whether a bun on the island leaves this pass. A bun in a game always stays and draws
    // nothing; a forced pass draws nothing either.
    static bool leaves(bool in_game, bool forced, eng::Rng& rng);
    // For each saved bun at start: whether it left while the game was closed (then it tips).
    static std::vector<bool> left_while_away(int saved_buns, double now, double next_spawn_time, eng::Rng& rng);

    // --- who may come and how many -------------------------------------------------------
    // In catalogue order: not on the island, allowed by its rule or a resident, and not the
    // builder bun during a construction unless it is a resident.
    static std::vector<BunPtr> free_buns(const std::vector<BunPtr>& catalogue, const std::vector<int>& on_island,
                                         bool construction_ongoing);
    static int minimum_buns(double late_by, int max_occupancy, int free_spots, int catalogue_size, int residents);

    struct ArrivalInput {
        int free_spots = 0;
        int max_occupancy = 0;
        int on_island = 0;         // bun nodes on the island now
        double late_by = 0;        // now minus the schedule
        int catalogue_size = 0;
        int residents = 0;         // every resident, on the island or not
        bool forced = false;
        std::vector<BunPtr> free_buns;
        std::vector<BunPtr> residents_not_on_island;  // in catalogue order
    };
    struct ArrivalPlan {
        bool no_free_spots = false;
        bool residents_only = false;
        int min_buns = 0;
        int min_buns_to_spawn = 0;
        int max_spawn_spots = 0;
        int num_to_spawn = 0;
        // The drawn buns, then the residents brought first.
        std::vector<BunPtr> arrivals;
    };
    // Everything of the arrivals but the spawn weights, which the caller raises first.
    static ArrivalPlan plan_arrivals(ArrivalInput in, eng::Rng& rng);

    // Raises every bun's spawn_weight for this pass: FAVORITE_WEIGHT per placed copy of a
    // favourite, then 0.1 / 0.2 / 0.3 at the ranks friend / good friend / bestie.
    static void add_spawn_weights(const std::vector<int>& placed_item_ids, const std::vector<BunPtr>& catalogue);

    // Weighted draw of up to `count` buns without replacement, in the order drawn. A step
    // whose draw is 0 draws nobody; a bun of weight 0 is never drawn.
    static std::vector<BunPtr> pick_buns(const std::vector<BunPtr>& candidates, int count, eng::Rng& rng);
    // Up to `max_residents` residents (a uniform count from 1), from a shuffle of all of them.
    static std::vector<BunPtr> pick_random_residents(const std::vector<BunPtr>& residents, int max_residents,
                                                     eng::Rng& rng);

    // --- where a bun goes -------------------------------------------------------------------
    // Moves the structures out of `objects` (like the island's own list, the caller's list is
    // left without them), tries them first with a chance, else the rest; returns the key of
    // the chosen object, or null when none is usable.
    static const void* pick_random_interactable(std::vector<SeatObject>& objects, eng::Rng& rng);
    // One of the free seats, uniformly; -1 when there is none.
    static int pick_free_point(const std::vector<int>& free_points, eng::Rng& rng);

    // Fisher-Yates with the injected source (a scripted source that answers i keeps order).
    template <class T>
    static void shuffle(std::vector<T>& v, eng::Rng& rng) {
        for (std::size_t i = v.size(); i > 1; --i) {
            auto j = std::size_t(rng.randi_range(0, std::int64_t(i - 1)));
            if (j != i - 1) std::swap(v[i - 1], v[j]);
        }
    }
    // A uniform percent in [0, 100).
    static double percent(eng::Rng& rng) { return rng.randf_range(0.0, 100.0); }

private:
    static const void* pick_among(std::vector<SeatObject> objects, eng::Rng& rng);
};
