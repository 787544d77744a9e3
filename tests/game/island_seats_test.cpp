// Bun seats: the reserve/seat/leave protocol of a point, the free-seat count of an object and
// the island's totals through link, unlink, drag and removal; pose animation ids.
#include <gtest/gtest.h>

#include "game/catalog/bun_resource.h"
#include "island_fixture.h"

using island_test::IslandGame;

// The steps run in order on one item, and each starts from the seats the step before left, so
// moving or dropping a step changes the numbers expected after it.
TEST(Seats, EventSequencesGiveFreeSpotsAndIslandTotals) {
    IslandGame t;
    Island& island = t.island();
    auto bun = t.g().get_bun_resource(0);
    struct Step {
        const char* what;
        std::function<void(Item*)> act;
        int free_spots;       // of the object
        int island_free;      // island total, relative to the start
        int island_max;       // island total, relative to the start
    };
    // Read before the item is placed, so its two seats show up as +2 free and +2 in all. When the
    // drag starts with one seat reserved, both differences fall to 0 while the item itself still
    // reports 1 free seat.
    const int base_free = island.free_spots, base_max = island.max_occupancy;
    Item* item = t.place_item({-200, 400}, 1);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->max_occupancy, 2);
    auto ip = [item](int i) { return item->interaction_points.at(size_t(i)); };
    // Stands in for a bun's node. It takes seat 0 under id 0, the same id as the reservation, so
    // the free count stays at 1 instead of dropping to 0.
    eng::Node seated("Bun");
    std::vector<Step> steps = {
        {"placed", [](Item*) {}, 2, 2, 2},
        {"reserve seat 0", [&](Item*) { ip(0)->link_bun(bun); }, 1, 1, 2},
        {"the bun takes the seat: no second report", [&](Item*) { ip(0)->link_bun(&seated, 0); }, 1, 1, 2},
        {"reserve seat 1", [&](Item*) { ip(1)->link_bun(t.g().get_bun_resource(1)); }, 0, 0, 2},
        {"seat 0 freed", [&](Item*) { ip(0)->unlink_bun(); }, 1, 1, 2},
        {"drag starts: not counted", [&](Item* i) { i->is_being_dragged = true; i->on_drag_start(); }, 1, 0, 0},
        {"seat 1 freed while not counted", [&](Item*) { ip(1)->unlink_bun(); }, 2, 0, 0},
        {"reserved while not counted", [&](Item*) { ip(0)->link_bun(bun); }, 1, 0, 0},
        {"dropped back: counted whole", [&](Item* i) {
             // The flag is cleared before the item is added again. Seat 0 was reserved during the
             // drag, so the island gets back 1 free seat of 2, not the 2 free seats it had when
             // the item was first placed.
             i->is_being_dragged = false;
             island.remove_item_from_island(i, false);
             island.add_item_to_island(i, {-200, 400});
         }, 1, 1, 2},
        {"freed while counted", [&](Item*) { ip(0)->unlink_bun(); }, 2, 2, 2},
        {"removed to the inventory", [&](Item* i) { i->_on_PropRemove_pressed(); }, 2, 0, 0},
    };
    for (const Step& s : steps) {
        s.act(item);
        EXPECT_EQ(item->free_spots, s.free_spots) << s.what;
        EXPECT_EQ(island.free_spots - base_free, s.island_free) << s.what;
        EXPECT_EQ(island.max_occupancy - base_max, s.island_max) << s.what;
    }
}

TEST(Seats, ReservationAndSeatingEmitOnce) {
    IslandGame t;
    Item* item = t.place_item({-200, 400}, 1);
    Interaction_Point* ip = item->interaction_points.at(0);
    std::vector<bool> signals;
    ip->occupied_changed.connect([&](bool v) { signals.push_back(v); });
    auto bun = t.g().get_bun_resource(3);
    ip->link_bun(bun);
    // A reservation holds the seat by id alone: the point is linked to bun 3 although no node sits
    // there yet.
    EXPECT_EQ(ip->get_bun(), nullptr);
    EXPECT_TRUE(ip->is_linked_to(3));
    eng::Node node("Bun");
    ip->link_bun(&node, 3);
    EXPECT_EQ(ip->get_bun(), &node);
    EXPECT_TRUE(ip->is_linked_to(3));
    EXPECT_FALSE(ip->is_linked_to(4));
    ip->unlink_bun();
    EXPECT_FALSE(ip->is_linked_to(3));
    // Two link calls and one unlink give a single true and a single false, because seating the bun
    // that reserved the point does not change whether it is occupied.
    EXPECT_EQ(signals, (std::vector<bool>{true, false}));
    // The last bun leaving tells waiters before it is taken out.
    eng::Node a("A"), b("B");
    // The test deletes these two nodes itself at the end, after remove_bun has taken them out of
    // the item.
    auto* pa = new eng::Node("PA");
    auto* pb = new eng::Node("PB");
    item->add_bun(pa);
    item->add_bun(pb);
    int unoccupied = 0;
    int children_when_told = -1;
    item->interactable_unoccupied.connect([&] {
        ++unoccupied;
        // Counted inside the signal: 1 means the leaving bun is still a child when listeners hear
        // of it.
        children_when_told = item->buns->child_count();
    });
    item->remove_bun(pa);
    EXPECT_EQ(unoccupied, 0);
    item->remove_bun(pb);
    EXPECT_EQ(unoccupied, 1);
    EXPECT_EQ(children_when_told, 1);
    delete pa;
    delete pb;
}

TEST(Seats, AnimationIdsAsATable) {
    IslandGame t;
    Item* item = t.place_item({-200, 400}, 1);
    Interaction_Point* ip = item->interaction_points.at(1);
    std::string id = std::to_string(item->id);
    // Setups build on each other, as all change the same point. The variants case relies on
    // use_index from the case before, and the fixed index has to switch it off and put
    // poses_per_index back to 1.
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::vector<std::string> allowed;
    } cases[] = {
        {"a named pose", [&] { ip->use_specific_anim_name = "x"; }, {"x"}},
        {"the point's index", [&] { ip->use_specific_anim_name = ""; ip->use_index = true; }, {id + "_1"}},
        {"the index with variants",
         [&] { ip->poses_per_index = 3; }, {id + "_1_0", id + "_1_1", id + "_1_2"}},
        {"a fixed index", [&] { ip->use_index = false; ip->poses_per_index = 1; ip->use_specific_anim_index = "4"; },
         {id + "_4"}},
        {"a random pose of the record", [&] { ip->use_specific_anim_index = ""; }, {}},
    };
    for (const Case& c : cases) {
        c.setup();
        // Asked repeatedly because the id may be picked at random; each answer must be allowed,
        // but not every allowed id has to turn up.
        for (int i = 0; i < 12; ++i) {
            std::string got = ip->get_animation_id();
            // An empty list means the ids come from the record: with 3 poses, the suffixes _0 to
            // _2 pass, and with 0 poses only _0 does.
            if (c.allowed.empty()) {
                int n = item->get_num_poses();
                bool ok = false;
                for (int k = 0; k < std::max(1, n); ++k) ok = ok || got == id + "_" + std::to_string(k);
                EXPECT_TRUE(ok) << c.what << ": " << got;
            } else {
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end()) << c.what << ": " << got;
            }
        }
    }
}
