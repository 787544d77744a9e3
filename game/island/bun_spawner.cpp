/*
 * Carries out on the world what SpawnRules decides, with spawn_in_progress and next_bun_spawn_time
 * as the state that ties the steps together. respawn_island raises the flag and, in a late or
 * empty pass, hands over to spawn_buns. The pass then ends in end_without_arrivals when nobody
 * comes, or in load_run_finished once the loaders are through. Both draw the next time, lower the
 * flag and ask for the saves, so the old time stays readable until then.
 */
#include "game/island/bun_spawner.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/catalog/bun_resource.h"
#include "game/island/spawn_world.h"
#include "game/state/wallet.h"

// The reference is bound once, to the caller's double or to own_schedule_, so a schedule passed in
// must outlive the spawner.
BunSpawner::BunSpawner(SpawnWorld& world, eng::Rng& rng, double* schedule)
    : next_bun_spawn_time(schedule ? *schedule : own_schedule_), world_(world), rng_(rng), offline_(world, rng) {}

void BunSpawner::set_next_bun_spawn_time() {
    next_bun_spawn_time = SpawnRules::next_spawn_time(world_.now(), rng_);
    ++schedule_draws_;
}

void BunSpawner::respawn_island() {
    const bool initialized = world_.initialized();
    const bool empty = initialized ? world_.buns_on_island().empty() : world_.saved_bun_entries() == 0;
    const double now = world_.now();
    SpawnRules::PassDecision d =
        SpawnRules::decide_pass(now, next_bun_spawn_time, spawn_in_progress, initialized, empty);
    if (d.action == SpawnRules::Action::REFUSED) {
        eng::log_info("respawn_island: Spawn is already in progress, bailing out...");
        return;
    }
    // Raised before any work, so that a second call while loaders still run is refused. A late or
    // empty pass may leave this method with it raised.
    spawn_in_progress = true;
    switch (d.action) {
        case SpawnRules::Action::LATE_PASS:
            ++passes_acted_;
            // Departures come first because spawn_buns counts free spots and occupants anew. The
            // replay needs the old due time, which spawn_buns may replace, so it runs before that
            // call.
            if (d.departures) despawn_buns(d.forced);
            offline_.simulate_tips(next_bun_spawn_time, now);
            spawn_buns(d.forced);
            break;
        case SpawnRules::Action::EMPTY_PASS:
            ++passes_acted_;
            // An empty island forces arrivals whatever d.forced says, and replays no tips.
            spawn_buns(true);
            break;
        case SpawnRules::Action::RESCHEDULE:
            set_next_bun_spawn_time();
            world_.request_save("island");
            world_.request_save("timestamp");
            spawn_in_progress = false;
            break;
        default: spawn_in_progress = false; break;
    }
    world_.request_save("wallet");
}

void BunSpawner::despawn_buns(bool force) {
    Wallet* wallet = world_.wallet();
    for (const VisitingBun& b : world_.buns_on_island()) {
        if (!b.record || !SpawnRules::leaves(b.in_game, force, rng_)) continue;
        Tip tip = b.record->calculate_tip(b.seat_item_id, b.interacted, &rng_);
        if (wallet) wallet->add_tip(b.record->id, b.seat_item_id, tip.tip_type, tip.tip_amt);
        world_.remove_bun(b);
    }
}

std::vector<BunSpawner::BunPtr> BunSpawner::get_free_buns() const {
    std::vector<int> on_island;
    for (const VisitingBun& b : world_.buns_on_island())
        if (b.record) on_island.push_back(b.record->id);
    return SpawnRules::free_buns(world_.catalogue(), on_island, world_.construction_ongoing());
}

// The list passed in is ignored: residents are counted over the whole catalogue, whether they are
// on the island or not.
int BunSpawner::get_island_minimum_buns(const std::vector<BunPtr>& /*free_buns*/) const {
    int residents = 0;
    const std::vector<BunPtr> catalogue = world_.catalogue();
    for (const BunPtr& b : catalogue)
        if (b && b->resident) ++residents;
    return SpawnRules::minimum_buns(world_.now() - next_bun_spawn_time, world_.max_occupancy(), world_.free_spots(),
                                    int(catalogue.size()), residents);
}

void BunSpawner::save_changed_records() {
    // The simulated visits changed these records; arrivals write their own when they sit.
    std::vector<int> ids = offline_.take_visitors();
    if (!ids.empty()) world_.save_bun_records(ids);
}

void BunSpawner::end_without_arrivals() {
    set_next_bun_spawn_time();
    spawn_in_progress = false;
    save_changed_records();
    world_.request_save("island");
    world_.request_save("timestamp");
}

void BunSpawner::spawn_buns(bool force) {
    if (world_.free_spots() <= 0) {
        eng::log_info("spawn_buns: no free spots exist, bailing out");
        end_without_arrivals();
        return;
    }
    const std::vector<BunPtr> catalogue = world_.catalogue();
    const std::vector<VisitingBun> here = world_.buns_on_island();
    std::vector<int> on_island;
    for (const VisitingBun& b : here)
        if (b.record) on_island.push_back(b.record->id);

    SpawnRules::ArrivalInput in;
    in.free_spots = world_.free_spots();
    in.max_occupancy = world_.max_occupancy();
    in.on_island = int(here.size());
    // Must be read before a new time is drawn. Due at 10000 with the clock at 13600 gives 3600; a
    // schedule that was never drawn gives minus infinity.
    in.late_by = world_.now() - next_bun_spawn_time;
    in.catalogue_size = int(catalogue.size());
    in.forced = force;
    in.free_buns = SpawnRules::free_buns(catalogue, on_island, world_.construction_ongoing());
    for (const BunPtr& b : catalogue) {
        // Residents are counted present or not, but just the absent ones are listed: with three
        // residents and one here, the count is 3 and the list holds two.
        if (!b || !b->resident) continue;
        ++in.residents;
        if (std::find(on_island.begin(), on_island.end(), b->id) == on_island.end())
            in.residents_not_on_island.push_back(b);
    }
    // Weights rise every pass that has seats to offer, before anyone is drawn.
    SpawnRules::add_spawn_weights(world_.placed_interactable_ids(), catalogue);
    SpawnRules::ArrivalPlan plan = SpawnRules::plan_arrivals(std::move(in), rng_);

    if (plan.arrivals.empty()) {
        end_without_arrivals();
        return;
    }
    // The flag stays raised and the due time unchanged here; load_run_finished settles both when
    // the loaders end.
    for (const BunPtr& b : plan.arrivals) world_.start_load_bun(b);
}

std::optional<BunSpawner::Seat> BunSpawner::pick_new_bun_position(const BunPtr& bun) {
    if (!bun) return std::nullopt;
    std::vector<SeatObject> objects = world_.seat_objects(*bun);
    const std::vector<SeatObject> all = objects;
    const void* key = SpawnRules::pick_random_interactable(objects, rng_);
    if (!key) return std::nullopt;
    int point = SpawnRules::pick_free_point(world_.free_points(key), rng_);
    // A negative point means the chosen object has no free seat: nothing is reserved, no favourite
    // is marked as seen and no other object is tried.
    if (point < 0) return std::nullopt;
    world_.reserve(key, point, bun);
    for (const SeatObject& o : all) {
        if (o.key != key) continue;
        if (bun->has_favorite_item(o.item_id) && !bun->has_seen_favorite_item(o.item_id))
            bun->add_seen_favorite_item(o.item_id);
    }
    return Seat{key, point};
}

void BunSpawner::load_run_finished() {
    set_next_bun_spawn_time();
    spawn_in_progress = false;
    save_changed_records();
    world_.request_save("island");
    world_.request_save("timestamp");
}
