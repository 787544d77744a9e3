/*
 * Turns clock times, counts and lists into the choices of a spawn pass. decide_pass() picks the
 * kind of pass, free_buns() filters the candidates, and plan_arrivals() settles the number and
 * draws the buns through pick_buns(). add_spawn_weights() has to run before that, since it changes
 * the shared records whose weights the draw reads. Seats are chosen apart from this, object first
 * and point second. Chance comes only from the rng passed in, so adding, dropping or reordering a
 * draw changes every later result of a scripted source.
 */
#include "game/island/spawn_rules.h"

#include <algorithm>

#include "game/buns/bun.h"
#include "game/catalog/bun_resource.h"

using BunPtr = SpawnRules::BunPtr;

SpawnRules::PassDecision SpawnRules::decide_pass(double now, double next_spawn_time, bool in_progress,
                                                 bool initialized, bool island_empty) {
    PassDecision d;
    if (in_progress) {
        d.action = Action::REFUSED;
        return d;
    }
    // Lateness is tested before emptiness, so a late pass on an empty island is still a LATE_PASS.
    // It is forced only when over 3600 seconds late: at 3600 exactly it is not.
    if (now > next_spawn_time) {
        d.action = Action::LATE_PASS;
        d.forced = now - next_spawn_time > FORCE_RESPAWN_TIME;
        d.departures = initialized;
    } else if (island_empty) {
        d.action = Action::EMPTY_PASS;
        d.forced = true;
    } else if (next_spawn_time - now > SPAWN_MAX_TIME) {
        // next_spawn_time() never draws more than 2400 seconds ahead, so a larger gap cannot be a
        // valid schedule for the present clock.
        d.action = Action::RESCHEDULE;
    }
    return d;
}

double SpawnRules::next_spawn_time(double now, eng::Rng& rng) {
    return now + double(rng.randi_range(SPAWN_MIN_TIME, SPAWN_MAX_TIME));
}

bool SpawnRules::leaves(bool in_game, bool forced, eng::Rng& rng) {
    if (in_game) return false;
    // A draw of 38 or more means leaving, about 62 in 100. The forced test comes first so that no
    // number is drawn for it.
    return forced || percent(rng) >= STAY_CHANCE;
}

std::vector<bool> SpawnRules::left_while_away(int saved_buns, double now, double next_spawn_time, eng::Rng& rng) {
    std::vector<bool> left;
    for (int i = 0; i < saved_buns; ++i) {
        // Past the force limit everyone has left and nothing is drawn; before the schedule nobody
        // has, again without a draw.
        if (now - next_spawn_time > FORCE_RESPAWN_TIME)
            left.push_back(true);
        else
            left.push_back(now > next_spawn_time && percent(rng) < LEFT_WHILE_AWAY_CHANCE);
    }
    return left;
}

std::vector<BunPtr> SpawnRules::free_buns(const std::vector<BunPtr>& catalogue, const std::vector<int>& on_island,
                                          bool construction_ongoing) {
    std::vector<BunPtr> out;
    for (const BunPtr& b : catalogue) {
        if (!b) continue;
        if (std::find(on_island.begin(), on_island.end(), b->id) != on_island.end()) continue;
        // A resident skips can_spawn() altogether, as it does the construction rule below.
        if (!b->resident && !b->can_spawn()) continue;
        if (!b->resident && construction_ongoing && b->id == Bun::MARON_ID) continue;
        out.push_back(b);
    }
    return out;
}

// With an occupancy of 13, a pass over 18000 seconds late wants ceil(6.5) = 7 buns, and otherwise
// one with 10 or more free spots wants floor(3.25) = 3, both capped by the catalogue. Residents
// can raise this, up to the occupancy.
int SpawnRules::minimum_buns(double late_by, int max_occupancy, int free_spots, int catalogue_size, int residents) {
    int min_buns = 1;
    if (late_by > FORCE_HIGHER_MIN_BUNS_TIME)
        min_buns = std::min(int(std::ceil(max_occupancy * 0.5)), catalogue_size);
    else if (free_spots >= 10)
        min_buns = std::min(int(std::floor(max_occupancy * 0.25)), catalogue_size);
    return std::max(min_buns, std::min(residents, max_occupancy));
}

SpawnRules::ArrivalPlan SpawnRules::plan_arrivals(ArrivalInput in, eng::Rng& rng) {
    ArrivalPlan plan;
    if (in.free_spots <= 0) {
        plan.no_free_spots = true;
        return plan;
    }
    const int free_count = int(in.free_buns.size());
    plan.min_buns = minimum_buns(in.late_by, in.max_occupancy, in.free_spots, in.catalogue_size, in.residents);
    const int p = in.on_island;
    // With a minimum of 7 and 4 on the island, 3 are missing; 2 absent residents make it 5. A
    // minimum already met still counts 1. The cap keeps the number within both seats and
    // candidates.
    int to_spawn = plan.min_buns > p ? plan.min_buns - p : 1;
    to_spawn += int(in.residents_not_on_island.size());
    plan.min_buns_to_spawn = std::min(to_spawn, std::min(in.free_spots, free_count));

    const bool arrive = in.forced || p == 0 || (in.free_spots >= plan.min_buns && p < plan.min_buns) ||
                        percent(rng) < ARRIVAL_CHANCE;
    plan.residents_only = !arrive;

    int max_spots = std::min(in.free_spots, free_count);
    const double factor = in.max_occupancy > 20 ? 0.6 : 0.4;
    // 7 usable spots give ceil(4.2) = 5 on an island for more than 20, else ceil(2.8) = 3. The
    // outer max keeps the lower bound of the clamp below from passing its upper one.
    max_spots = std::max(int(std::ceil(max_spots * factor)), plan.min_buns_to_spawn);
    plan.max_spawn_spots = max_spots;

    int num = plan.min_buns_to_spawn;
    // Clamping favours the minimum: with 3 to 5 allowed, draws of 1, 2 and 3 all become 3.
    if (!plan.residents_only && max_spots > 0)
        num = std::clamp(int(rng.randi_range(1, max_spots)), plan.min_buns_to_spawn, max_spots);

    std::vector<BunPtr> residents;
    for (const BunPtr& r : in.residents_not_on_island) {
        if (num < 1) break;
        auto it = std::find(in.free_buns.begin(), in.free_buns.end(), r);
        // Residents use up places of num before anyone is drawn; taking them out of the candidates
        // keeps pick_buns() from bringing the same bun twice.
        if (it != in.free_buns.end()) in.free_buns.erase(it);
        residents.push_back(r);
        --num;
    }
    plan.num_to_spawn = num;
    if (!plan.residents_only && num > 0) plan.arrivals = pick_buns(in.free_buns, num, rng);
    plan.arrivals.insert(plan.arrivals.end(), residents.begin(), residents.end());
    return plan;
}

void SpawnRules::add_spawn_weights(const std::vector<int>& placed_item_ids, const std::vector<BunPtr>& catalogue) {
    // Gains add up: two copies of a favourite and the good friend rank give 0.3 + 0.3 + 0.2 = 0.8.
    for (int item_id : placed_item_ids)
        for (const BunPtr& b : catalogue)
            if (b && b->has_favorite_item(item_id)) b->spawn_weight += FAVORITE_WEIGHT;
    for (const BunPtr& b : catalogue) {
        if (!b) continue;
        switch (b->get_friendship_rank()) {
            case Bun_Resource::FRIENDSHIP_LEVEL_FRIEND: b->spawn_weight += 0.1; break;
            case Bun_Resource::FRIENDSHIP_LEVEL_GOOD_FRIEND: b->spawn_weight += 0.2; break;
            case Bun_Resource::FRIENDSHIP_LEVEL_BESTIE: b->spawn_weight += 0.3; break;
            default: break;
        }
    }
}

std::vector<BunPtr> SpawnRules::pick_buns(const std::vector<BunPtr>& candidates, int count, eng::Rng& rng) {
    std::vector<BunPtr> drawn;
    if (count < 1) return drawn;
    std::vector<BunPtr> pool = candidates;
    shuffle(pool, rng);
    // count limits the steps, not the result: a step that draws nobody is still spent, so fewer
    // buns may come back.
    for (int step = 0; step < count && !pool.empty(); ++step) {
        double sum = 0;
        for (const BunPtr& b : pool) sum += std::max(0.0, b->spawn_weight);
        // Walks the weights until the draw is used up. For weights 0.5, 0 and 0.3, a draw of 0.6
        // leaves 0.1 after the first, skips the second and ends on the third.
        double remaining = rng.randf() * sum;
        if (remaining <= 0) continue;
        // A draw at the very end of the range can keep a rounding crumb above 0 after the
        // last bun: it falls to the last bun that has any weight.
        std::size_t chosen = pool.size();
        std::size_t last_weighted = pool.size();
        for (std::size_t i = 0; i < pool.size(); ++i) {
            double w = std::max(0.0, pool[i]->spawn_weight);
            if (w <= 0) continue;
            last_weighted = i;
            remaining -= w;
            if (remaining <= 0) {
                chosen = i;
                break;
            }
        }
        if (chosen == pool.size()) chosen = last_weighted;
        if (chosen == pool.size()) continue;
        drawn.push_back(pool[chosen]);
        pool.erase(pool.begin() + std::ptrdiff_t(chosen));
    }
    return drawn;
}

std::vector<BunPtr> SpawnRules::pick_random_residents(const std::vector<BunPtr>& residents, int max_residents,
                                                      eng::Rng& rng) {
    if (max_residents < 1 || residents.empty()) return {};
    // The cap makes high draws equal: with 2 residents and a limit of 5, every draw from 2 to 5
    // takes both.
    int n = std::min(int(rng.randi_range(1, max_residents)), int(residents.size()));
    std::vector<BunPtr> all = residents;
    shuffle(all, rng);
    all.resize(std::size_t(n));
    return all;
}

const void* SpawnRules::pick_random_interactable(std::vector<SeatObject>& objects, eng::Rng& rng) {
    std::vector<SeatObject> structures;
    std::vector<SeatObject> rest;
    for (const SeatObject& o : objects) (o.structure ? structures : rest).push_back(o);
    objects = rest;
    const void* chosen = nullptr;
    if (!structures.empty() && percent(rng) <= STRUCTURE_FIRST_CHANCE) {
        shuffle(structures, rng);
        chosen = pick_among(structures, rng);
    }
    // Also reached when structures were tried but none was usable.
    if (!chosen) {
        std::vector<SeatObject> copy = objects;
        shuffle(copy, rng);
        chosen = pick_among(copy, rng);
    }
    return chosen;
}

const void* SpawnRules::pick_among(std::vector<SeatObject> objects, eng::Rng& rng) {
    std::vector<SeatObject> priority, rest;
    for (const SeatObject& o : objects) (o.priority ? priority : rest).push_back(o);
    // Only the priority objects are shuffled here; the rest keep the order the caller has already
    // shuffled.
    shuffle(priority, rng);
    std::vector<SeatObject> order;
    if (percent(rng) < PRIORITY_FIRST_CHANCE) {
        order = priority;
        order.insert(order.end(), rest.begin(), rest.end());
    } else {
        order = rest;
        order.insert(order.end(), priority.begin(), priority.end());
    }
    for (const SeatObject& o : order)
        if (o.usable) return o.key;
    return nullptr;
}

int SpawnRules::pick_free_point(const std::vector<int>& free_points, eng::Rng& rng) {
    if (free_points.empty()) return -1;
    return free_points[std::size_t(rng.randi_range(0, std::int64_t(free_points.size()) - 1))];
}
