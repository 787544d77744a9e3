// The island's saved state: flips saved once per burst, mirrored objects coming back
// mirrored, unconfirmed structures going back to the inventory, and saved bun entries keeping
// the object they sat at when an entry before it is not placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/io/files.h"
#include "game/buns/bun.h"
#include "game/interactables/interaction_point.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {
int count_of(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }
}  // namespace

TEST(IslandSaves, TwoQuickFlipsGiveOneSave) {
    IslandGame t;
    Item* item = t.place_item({-100, 300}, 1);
    t.g().save_requests.clear();
    item->_on_PropFlip_pressed();
    EXPECT_TRUE(item->is_flipped());
    t.seconds(0.4);
    item->_on_PropFlip_pressed();
    EXPECT_FALSE(item->is_flipped());
    t.seconds(0.9);
    EXPECT_EQ(count_of(t.g().save_requests, "island"), 0);  // the timer restarted at the second flip
    t.seconds(0.3);
    EXPECT_EQ(count_of(t.g().save_requests, "island"), 1);
    t.seconds(2);
    EXPECT_EQ(count_of(t.g().save_requests, "island"), 1);
}

TEST(IslandSaves, AMirroredObjectComesBackMirrored) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    eng::Vec2 where;
    {
        test_support::GameHarness game(dir.path());
        ASSERT_TRUE(game.run_start());
        Island* island = game.world().island;
        Prop* p = island->make_object(game.g().ItemResourceList.at(1));
        ASSERT_TRUE(island->add_item_to_island(p, {-100, 300}, -1.0f));
        where = p->global_position();
        ASSERT_TRUE(game.g().save_island());
    }
    test_support::GameHarness game(dir.path());
    ASSERT_TRUE(game.run_start());
    ASSERT_TRUE(game.run_until([&] { return game.world().island->is_load_stage_finished(Island::INITIALIZED); }));
    auto objects = game.world().island->get_interactables();
    ASSERT_EQ(objects.size(), 1u);
    auto* p = dynamic_cast<Prop*>(objects[0]);
    EXPECT_TRUE(p->is_flipped());
    EXPECT_EQ(p->saved_orientation, -1.0f);
    EXPECT_EQ(p->global_position(), where);
    // Its mirrored footprint is claimed where it stands.
    for (eng::Cell c : game.world().island->tiles->footprint_cells_at(p, where))
        EXPECT_EQ(game.world().island->tiles->tile_owner(c), p);
}

TEST(IslandSaves, AnUnconfirmedStructureGoesBackAndBunsKeepTheirObject) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    {
        // A save written by an earlier run: an unconfirmed structure first, then an item with a
        // bun seated at it (saved index 1), and an entry whose record no longer exists.
        test_support::GameHarness probe(dir.path(), false);
        Globals& g = probe.g();
        g.load_catalogue();
        IslandSave s;
        int structure_id = g.StructureResourceList.at(0)->id;
        int item_id = g.ItemResourceList.at(1)->id;
        s.save_interactable(eng::Value{{"global_position", IslandSave::vec2(0, 0)},
                                       {"saved_position", IslandSave::vec2(INFINITY, INFINITY)},
                                       {"resource", structure_id}, {"flipped", false},
                                       {"creation_time", INFINITY}, {"under_construction", false},
                                       {"force_finish", false}});
        s.save_interactable(eng::Value{{"global_position", IslandSave::vec2(-96, 288)},
                                       {"saved_position", IslandSave::vec2(-96, 288)},
                                       {"resource", item_id}, {"flipped", false}, {"playing", true}});
        s.save_bun(eng::Value{{"id", 2}, {"interactable_id", item_id}, {"interactable_idx", 1}, {"ip_idx", 0},
                              {"resource", 2}, {"friendship", 10}, {"visits", 1}, {"resident", false},
                              {"interacted", false}, {"num_games_played", 0}, {"pet", false}});
        s.save_island(eng::Value{{"next_bun_spawn_time", 1.0e12}});
        std::string err;
        ASSERT_TRUE(eng::write_file_atomic(g.island_save_path(), eng::record_to_text(s), &err)) << err;
    }
    test_support::GameHarness game(dir.path());
    ASSERT_TRUE(game.run_start());
    Island& island = *game.world().island;
    ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
    Globals& g = game.g();
    EXPECT_TRUE(g.inventory->has_item(g.StructureResourceList.at(0)->id));
    auto objects = island.get_interactables();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(island.object_for_saved_index(1), objects[0]);
    EXPECT_EQ(island.object_for_saved_index(0), nullptr);
    ASSERT_EQ(island.get_buns_on_island().size(), 1u) << "the bun is seated again at its object";
    EXPECT_EQ(island.get_buns_on_island()[0]->interaction_point->parent_interactable, objects[0]);
    // A schedule that far ahead (a clock moved back) is drawn anew by the first pass.
    const double now = g.clock().unix_time();
    EXPECT_GE(island.next_bun_spawn_time, now + 1200);
    EXPECT_LE(island.next_bun_spawn_time, now + 2400);
    EXPECT_TRUE(g.player_has_item(g.ItemResourceList.at(1)->id));
    IslandSave out;
    island.save(out);
    ASSERT_EQ(out.buns.size(), 1u);
    EXPECT_EQ(out.buns[0]["interactable_idx"], 0);  // follows its object, not the old index
    ASSERT_EQ(out.interactables.size(), 1u);
    EXPECT_EQ(out.interactables[0]["playing"], true);  // a key this object does not know is kept
}

TEST(IslandSaves, TheHatSellerStandsOnAFreeSpotOrNowhere) {
    IslandGame t;
    Island& island = t.island();
    island.make_mako = nullptr;
    EXPECT_FALSE(island.spawn_mako());  // nothing makes a seller
    island.make_mako = [&t]() -> eng::Node2D* { return t.island().make_object(t.g().ItemResourceList.at(1)); };
    ASSERT_TRUE(island.spawn_mako());
    eng::Node2D* seller = island.mako();
    ASSERT_TRUE(seller);
    EXPECT_EQ(seller->parent(), island.player_interactables_node);
    EXPECT_TRUE(seller->is_visible());
    EXPECT_FALSE(island.is_position_outside_boundaries(seller->global_position()));
    // Placed again, it is the same node, and its old cells are free.
    eng::Vec2 first = seller->global_position();
    auto cells = island.tiles->footprint_cells_at(seller, first);
    ASSERT_TRUE(island.spawn_mako());
    EXPECT_EQ(island.mako(), seller);
    for (eng::Cell c : cells)
        if (seller->global_position() != first) EXPECT_NE(island.tiles->tile_owner(c), seller);
    // With no free spot at all it is taken off again.
    eng::Node blocker("Blocker");
    island.tiles->remove_from_tilemap(seller);
    // Every cell of the island and its upper extension.
    for (int y = -70; y <= 30; ++y)
        for (int x = -40; x <= 40; ++x) island.tiles->occupy_tile(&blocker, {x, y});
    EXPECT_FALSE(island.spawn_mako());
    EXPECT_EQ(seller->parent(), nullptr);
    delete seller;
}
