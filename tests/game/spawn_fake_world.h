#pragma once
// A spawn world made of plain lists: objects with seats, visiting buns, a small catalogue, a
// wallet and a hand-set clock. The island's seat totals are kept the way the island keeps
// them (a change per seat taken or freed), so tests can compare them with the seats. The
// loader is a queue the test runs: each arrival takes its seat when it "starts".

#include <cmath>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/catalog/bun_resource.h"
#include "game/island/bun_spawner.h"
#include "game/island/spawn_world.h"
#include "game/state/wallet.h"

namespace spawn_test {

struct FakeObject {
    int item_id = 39;
    bool structure = false;
    bool active = true;
    bool priority = false;
    // Unix time its construction ends; -inf when not being built.
    double construction_end = -INFINITY;
    bool ready(double now) const { return !structure || construction_end <= now; }
    // One entry per seat: the bun that reserved or took it, or none.
    std::vector<std::shared_ptr<Bun_Resource>> seats;
    int free_seats() const {
        int n = 0;
        for (auto& s : seats) n += s ? 0 : 1;
        return n;
    }
};

struct FakeVisitor {
    std::shared_ptr<Bun_Resource> record;
    int object = 0;
    int seat = 0;
    bool in_game = false;
    bool interacted = false;
};

class FakeWorld : public SpawnWorld {
public:
    double clock = 1'000'000;
    bool is_initialized = true;
    int saved_entries = 0;
    std::vector<FakeObject> objects;
    std::list<FakeVisitor> visitors;  // stable addresses: they are the buns' keys
    std::vector<BunPtr> buns;
    std::shared_ptr<Wallet> purse = std::make_shared<Wallet>();
    std::vector<std::string> saves;
    std::deque<BunPtr> load_queue;
    // The island's running totals.
    int island_free = 0;
    int island_max = 0;
    bool double_booking = false;

    // Counts every object the island counts (active, item or ready structure) and sets the
    // totals from the seats, as the island does when it loads.
    void count_seats() {
        island_free = island_max = 0;
        for (auto& o : objects) {
            if (!counted(o)) continue;
            island_max += int(o.seats.size());
            island_free += o.free_seats();
        }
    }
    bool counted(const FakeObject& o) const { return o.active && o.ready(clock); }
    int seats_free_now() const {
        int n = 0;
        for (auto& o : objects)
            if (counted(o)) n += o.free_seats();
        return n;
    }
    BunPtr add_bun(int id, double weight = 1.0) {
        auto b = std::make_shared<Bun_Resource>();
        b->id = id;
        b->name = "Bun" + std::to_string(id);
        b->set_base_spawn_weight(weight);
        buns.push_back(b);
        return b;
    }
    int object_index(const void* key) const {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (&objects[i] == key) return int(i);
        return -1;
    }

    // Runs the loader queue: each bun takes a seat when its load starts; then the run closes.
    void run_loads(BunSpawner& spawner) {
        bool any = !load_queue.empty();
        while (!load_queue.empty()) {
            BunPtr b = load_queue.front();
            load_queue.pop_front();
            auto seat = spawner.pick_new_bun_position(b);
            if (!seat) continue;
            int oi = object_index(seat->object);
            visitors.push_back({b, oi, seat->point});
        }
        if (any) spawner.load_run_finished();
    }

    // --- SpawnWorld ---
    double now() const override { return clock; }
    bool initialized() const override { return is_initialized; }
    int saved_bun_entries() const override { return saved_entries; }
    int free_spots() const override { return island_free; }
    int max_occupancy() const override { return island_max; }
    int free_spots_until(double t) const override {
        int n = island_free;
        for (auto& o : objects)
            if (counted(o) && o.structure && o.construction_end > t) n -= o.free_seats();
        return n;
    }
    bool construction_ongoing() const override {
        for (auto& o : objects)
            if (o.structure && !o.ready(clock)) return true;
        return false;
    }
    std::vector<int> placed_interactable_ids() const override {
        std::vector<int> ids;
        for (auto& o : objects) ids.push_back(o.item_id);
        return ids;
    }
    std::vector<SeatObject> seat_objects(const Bun_Resource& bun) const override {
        std::vector<SeatObject> out;
        for (auto& o : objects) {
            SeatObject s;
            s.key = &o;
            s.item_id = o.item_id;
            s.structure = o.structure;
            s.usable = o.active && o.ready(clock) && !o.seats.empty() && o.free_seats() > 0;
            s.priority = o.priority || bun.has_favorite_item(o.item_id);
            s.construction_end = o.construction_end;
            out.push_back(s);
        }
        return out;
    }
    std::vector<int> free_points(const void* object) const override {
        std::vector<int> out;
        int i = object_index(object);
        if (i < 0) return out;
        for (std::size_t p = 0; p < objects[std::size_t(i)].seats.size(); ++p)
            if (!objects[std::size_t(i)].seats[p]) out.push_back(int(p));
        return out;
    }
    void reserve(const void* object, int point, const BunPtr& bun) override {
        FakeObject& o = objects[std::size_t(object_index(object))];
        if (o.seats[std::size_t(point)]) double_booking = true;
        o.seats[std::size_t(point)] = bun;
        if (counted(o)) --island_free;
    }
    std::vector<BunPtr> catalogue() const override { return buns; }
    std::vector<VisitingBun> buns_on_island() const override {
        std::vector<VisitingBun> out;
        for (auto& v : visitors)
            out.push_back({&v, v.record, v.in_game, v.interacted, objects[std::size_t(v.object)].item_id});
        return out;
    }
    void remove_bun(const VisitingBun& bun) override {
        for (auto it = visitors.begin(); it != visitors.end(); ++it) {
            if (&*it != bun.key) continue;
            FakeObject& o = objects[std::size_t(it->object)];
            o.seats[std::size_t(it->seat)] = nullptr;
            if (counted(o)) ++island_free;
            it->record->spawn_weight = it->record->base_spawn_weight();
            visitors.erase(it);
            return;
        }
    }
    Wallet* wallet() const override { return purse.get(); }
    void start_load_bun(const BunPtr& bun) override { load_queue.push_back(bun); }
    void request_save(const std::string& what) override { saves.push_back(what); }
    void save_bun_records(const std::vector<int>& ids) override { bun_saves.push_back(ids); }
    std::vector<std::vector<int>> bun_saves;
};

}  // namespace spawn_test
