#pragma once
// The visits missed while the game was closed or in the background, replayed as tips: each
// interval of 20 to 40 minutes lets a few buns tip for a random placed object and count a
// visit, until the tip jar is full. No node is made and no seat reserved, so every visit
// sees the same free seats.

#include <memory>
#include <vector>

#include "engine/platform/rng.h"

class SpawnWorld;
class Bun_Resource;

class OfflineTips {
public:
    OfflineTips(SpawnWorld& world, eng::Rng& rng) : world_(world), rng_(rng) {}

    // Replays the visits between the two unix times; nothing when start is not before end.
    void simulate_tips(double start_time, double end_time) { spawn_bun_tips_from_starting_time(start_time, end_time); }
    // The walk: the first interval is the pass acting now and is not simulated. Returns the
    // number of simulated visits.
    int spawn_bun_tips_from_starting_time(double starting_time, double ending_time);
    // One simulated visit whose interval ends at that time.
    void spawn_bun_tips(double end_interval_timestamp);
    int get_free_spots_until_time(double end_interval_timestamp) const;
    // The ids of the buns whose records the visits changed (a visit, a seen favourite), in
    // the order they first visited; the caller takes them away.
    std::vector<int> take_visitors();

private:
    std::vector<int> visitors_;
    SpawnWorld& world_;
    eng::Rng& rng_;
};
