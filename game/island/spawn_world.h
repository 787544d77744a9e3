#pragma once
// What a spawn pass and the offline tip walk need of the island: the clock, the seat counts
// and the placed objects as seat choices, the visiting buns, the catalogue, the tip jar and
// the saves. The island answers it for the running game; tests answer it with plain lists.

#include <memory>
#include <string>
#include <vector>

#include "game/island/spawn_rules.h"

class Bun_Resource;
class Wallet;

// A bun on the island as a pass sees it.
struct VisitingBun {
    const void* key = nullptr;  // the bun node
    std::shared_ptr<Bun_Resource> record;
    bool in_game = false;
    bool interacted = false;
    int seat_item_id = 0;  // the object it sits at
};

class SpawnWorld {
public:
    using BunPtr = std::shared_ptr<Bun_Resource>;
    virtual ~SpawnWorld() = default;

    virtual double now() const = 0;
    // The island has run its first pass (departures are allowed from then on).
    virtual bool initialized() const = 0;
    // Bun entries in the island record (the start sequence's "empty island" test).
    virtual int saved_bun_entries() const = 0;

    virtual int free_spots() const = 0;
    virtual int max_occupancy() const = 0;
    // free_spots without the seats of structures whose construction ends after `t`.
    virtual int free_spots_until(double t) const = 0;
    virtual bool construction_ongoing() const = 0;
    // Item ids of the placed items, structures and oceans (not plants), one per copy.
    virtual std::vector<int> placed_interactable_ids() const = 0;
    // The placed objects (not plants) as seat choices for this bun, in child order.
    virtual std::vector<SeatObject> seat_objects(const Bun_Resource& bun) const = 0;
    // Child indices of the seats of that object that are neither reserved nor taken.
    virtual std::vector<int> free_points(const void* object) const = 0;
    // Reserves that seat for the bun's record (the seat counts follow).
    virtual void reserve(const void* object, int point, const BunPtr& bun) = 0;

    virtual std::vector<BunPtr> catalogue() const = 0;
    virtual std::vector<VisitingBun> buns_on_island() const = 0;
    // The bun leaves at once, without animation, freeing its seat.
    virtual void remove_bun(const VisitingBun& bun) = 0;
    virtual Wallet* wallet() const = 0;

    // Asks the loader (deferred) to bring this bun; it chooses the seat when it starts.
    virtual void start_load_bun(const BunPtr& bun) = 0;
    // Deferred saves: "island", "timestamp", "wallet".
    virtual void request_save(const std::string& what) = 0;
    // Deferred writes of these buns' records (those a pass changed).
    virtual void save_bun_records(const std::vector<int>& bun_ids) = 0;
};
