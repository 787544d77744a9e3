#pragma once
// The island's buns: the bridge between the island's placed objects and seats and the bun
// visits. It decides the saved buns' fate at start (left with a tip, or seated again), runs
// the spawn passes (at the end of the start, and on every return of focus) and the offline
// tips over the island, and hosts the bun loader that makes and seats the bun nodes. It also
// answers the special buns' questions about what stands on the island.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "game/island/bun_loader.h"
#include "game/island/bun_spawner.h"
#include "game/island/spawn_world.h"
#include "game/state/island_queries.h"

class Island;
class Bun;
class Interactable;
class Interaction_Point;
class IslandSave;
class Prop;

class IslandBuns : public eng::Object, public SpawnWorld, public BunLoaderHost, public IslandQueries {
public:
    explicit IslandBuns(Island& island);
    ~IslandBuns() override;

    BunSpawner& spawner() { return spawner_; }
    BunLoader& loader() { return loader_; }

    // --- start --------------------------------------------------------------------------------
    // The saved buns' fate, once the saved objects are back (main loop): each leaves with its
    // tip, or is seated again at the seat its entry names (through the saved index's object).
    // Returns how many loads it started; their end marks SAVE_BUNS_LOADED.
    int restore_saved_buns(IslandSave& save, const std::function<Prop*(int)>& object_for_saved_index);

    // --- passes -------------------------------------------------------------------------------
    // Tried at the end of the island's start and on returns of focus (IslandStart).
    void respawn_island() { spawner_.respawn_island(); }
    // No pass running and no bun still loading on its thread.
    bool settled() const { return !spawner_.spawn_in_progress && !loader_.busy(); }

    // --- buns on the island -------------------------------------------------------------------
    std::vector<Bun*> get_buns_on_island() const;
    Bun* get_bun_on_island(int bun_id) const;
    bool is_bun_on_island(int bun_id) const { return get_bun_on_island(bun_id) != nullptr; }
    // The bun leaves at once, without animation.
    void remove_bun_from_island(Bun* bun);
    // A bun node seated at a seat: spawn with the pose (the island's add_bun_to_island).
    void add_bun_to_island(Bun* bun, Interaction_Point* ip, const std::string& anim_id, bool add_visit);
    // The pose for a bun at that seat: a generic one where the seat asks for it.
    std::string pose_for(Interaction_Point* ip) const;

    // --- SpawnWorld ---
    double now() const override;
    bool initialized() const override;
    int saved_bun_entries() const override;
    int free_spots() const override;
    int max_occupancy() const override;
    int free_spots_until(double t) const override;
    bool construction_ongoing() const override;
    std::vector<int> placed_interactable_ids() const override;
    std::vector<SeatObject> seat_objects(const Bun_Resource& bun) const override;
    std::vector<int> free_points(const void* object) const override;
    void reserve(const void* object, int point, const BunPtr& bun) override;
    std::vector<BunPtr> catalogue() const override;
    std::vector<VisitingBun> buns_on_island() const override;
    void remove_bun(const VisitingBun& bun) override;
    Wallet* wallet() const override;
    void start_load_bun(const BunPtr& bun) override;
    void request_save(const std::string& what) override;
    void save_bun_records(const std::vector<int>& bun_ids) override;

    // --- BunLoaderHost ---
    eng::Node* pick_seat(const std::shared_ptr<Bun_Resource>& bun) override;
    std::string choose_pose(eng::Node* seat) override;
    double pose_stagger() override;
    std::shared_ptr<const BunPoses> poses() const override;
    bool seat_bun(Arrival& arrival) override;
    void release_seat(eng::Node* seat, const std::shared_ptr<Bun_Resource>& bun) override;
    bool restoring() const override;
    void restore_finished() override;
    void run_finished() override { spawner_.load_run_finished(); }

    // --- IslandQueries ---
    bool has_interactable(int item_id) const override;
    bool has_plant(int item_id) const override;
    std::vector<int> interactable_ids() const override;
    std::vector<int> plant_ids() const override;

    // Seconds a structure is built for (its construction ends that long after it started).
    static constexpr double CONSTRUCTION_SECONDS = 3;

private:
    std::vector<Interactable*> interactables() const;
    static double construction_end(const Interactable& object);

    Island& island_;
    BunSpawner spawner_;
    BunLoader loader_{*this};
};
