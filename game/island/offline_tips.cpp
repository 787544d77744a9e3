/*
 * Replays missed bun visits as tips in the wallet. spawn_bun_tips_from_starting_time() walks the
 * absence in random intervals and calls spawn_bun_tips() for each one; that picks the buns, finds
 * each an object and records the tip and the visit. Their ids gather in visitors_ until
 * take_visitors() hands them over. The random generator is shared by reference, so each draw also
 * advances it for its other users.
 */
#include "game/island/offline_tips.h"

#include <algorithm>
#include <cmath>

#include "game/catalog/bun_resource.h"
#include "game/island/spawn_world.h"
#include "game/state/wallet.h"

using BunPtr = std::shared_ptr<Bun_Resource>;

int OfflineTips::spawn_bun_tips_from_starting_time(double starting_time, double ending_time) {
    if (!(starting_time < ending_time)) return 0;
    Wallet* wallet = world_.wallet();
    if (!wallet) return 0;
    auto interval = [this]() { return double(rng_.randi_range(SpawnRules::SPAWN_MIN_TIME, SpawnRules::SPAWN_MAX_TIME)); };
    double t = starting_time + interval();
    // Too little time after the skipped first interval gives nothing: 40 minutes away with a first
    // interval of 25 leaves 15, under the minimum of 20.
    if (ending_time - t < SpawnRules::SPAWN_MIN_TIME) return 0;
    int visits = 0;
    while (!wallet->is_tip_jar_full() && t < ending_time) {
        t += interval();
        spawn_bun_tips(t);
        ++visits;
    }
    return visits;
}

int OfflineTips::get_free_spots_until_time(double end_interval_timestamp) const {
    return world_.free_spots_until(end_interval_timestamp);
}

void OfflineTips::spawn_bun_tips(double end_interval_timestamp) {
    Wallet* wallet = world_.wallet();
    if (!wallet || world_.free_spots() <= 0 || world_.max_occupancy() <= 0) return;

    std::vector<int> on_island;
    for (const VisitingBun& b : world_.buns_on_island())
        if (b.record) on_island.push_back(b.record->id);
    const std::vector<BunPtr> catalogue = world_.catalogue();
    std::vector<BunPtr> free_buns = SpawnRules::free_buns(catalogue, on_island, world_.construction_ongoing());
    const int free_spots = get_free_spots_until_time(end_interval_timestamp);
    if (free_spots <= 0) return;

    // At most a quarter of the free spots, rounded up: 10 spots give ceil(2.5) = 3, so one to
    // three buns come, or fewer if fewer are free.
    const int max_tips = int(std::ceil(free_spots * 0.25));
    int num_to_spawn = std::min(int(rng_.randi_range(1, std::max(1, max_tips))), int(free_buns.size()));
    std::vector<BunPtr> residents;
    // Residents use up places from the same number. They are appended after the visitors, so they
    // are the first to miss out when the jar fills.
    if (SpawnRules::percent(rng_) > SpawnRules::STAY_CHANCE) {
        std::vector<BunPtr> all_residents;
        for (const BunPtr& b : catalogue)
            if (b && b->resident) all_residents.push_back(b);
        residents = SpawnRules::pick_random_residents(all_residents, num_to_spawn, rng_);
        num_to_spawn -= int(residents.size());
    }
    std::vector<BunPtr> visitors = SpawnRules::pick_buns(free_buns, num_to_spawn, rng_);
    visitors.insert(visitors.end(), residents.begin(), residents.end());

    for (const BunPtr& bun : visitors) {
        if (wallet->is_tip_jar_full()) return;
        const std::vector<SeatObject> all = world_.seat_objects(*bun);
        // chosen points into this list, so it stays unchanged while the draws work on the copy.
        std::vector<SeatObject> list = all;
        auto find = [&all](const void* key) -> const SeatObject* {
            for (const SeatObject& o : all)
                if (o.key == key) return &o;
            return nullptr;
        };
        // A structure still being built when the interval ends gives way to a second draw.
        const SeatObject* chosen = find(SpawnRules::pick_random_interactable(list, rng_));
        if (chosen && chosen->structure && chosen->construction_end > end_interval_timestamp)
            chosen = find(SpawnRules::pick_random_interactable(list, rng_));
        // Nowhere to sit for this bun: it leaves no tip, and the others still come.
        if (!chosen) continue;
        if (bun->has_favorite_item(chosen->item_id) && !bun->has_seen_favorite_item(chosen->item_id))
            bun->add_seen_favorite_item(chosen->item_id);
        Tip tip = bun->calculate_tip(chosen->item_id, false, &rng_);
        wallet->add_tip(bun->id, chosen->item_id, tip.tip_type, tip.tip_amt);
        bun->add_visit();
        // A bun that visits several times is listed once, at its first visit.
        if (std::find(visitors_.begin(), visitors_.end(), bun->id) == visitors_.end()) visitors_.push_back(bun->id);
    }
}

std::vector<int> OfflineTips::take_visitors() {
    std::vector<int> out;
    // The swap leaves visitors_ empty, so the next call returns only newer visits.
    out.swap(visitors_);
    return out;
}
