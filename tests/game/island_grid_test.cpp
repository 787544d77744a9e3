// The placement grid: the strict, drop and owner tests over land, painted cells, oceans and
// bounds; the neighbour trial order; claims by living and dead owners; random placement.
#include <gtest/gtest.h>

#include "engine/physics/area2d.h"
#include "game/island/grid_placeable.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

// Serves both as a physics area on the ocean layer and as the `OceanArea` that reports whether
// there is room. The rectangle is centred on the node, so an ocean placed at (800, 420) covers x
// 650 to 950 and y 270 to 570.
struct TestOcean : eng::Area2D, OceanArea {
    bool full = false;
    TestOcean() : eng::Area2D("TestOcean") {
        add_shape(eng::CollisionShape::make_rect(eng::Rect2(-150, -150, 300, 300)));
        set_collision_layer(constants::COLLISION_OCEAN_LAYER);
    }
    bool is_ocean_full() const override { return full; }
};

// Overrides the type's answer, not the record's. In the table this makes it need an ocean with
// room, while a plain `Item` built from the same record 90 is also accepted on land.
struct Floater : Item {
    bool is_ocean_interactable() const override { return true; }
};

// Built from the same record as the plain item, so only the override sets it apart.
struct Carrot : Prop {
    bool is_collectable() const override { return true; }
};

std::shared_ptr<Item_Resource> record_by_id(Globals& g, int id) { return g.get_item_resource(id); }

}  // namespace

TEST(PlacementGrid, StrictDropAndOwnerTestsAsATable) {
    IslandGame t;
    Globals& g = t.g();
    Island& island = t.island();
    Tile_Map& tiles = *island.tiles;
    auto* ocean = island.add<TestOcean>();
    ocean->set_global_position({800, 420});
    auto* full_ocean = island.add<TestOcean>();
    full_ocean->full = true;
    full_ocean->set_global_position({-600, 420});

    // Each prop is parked far from the tested points, so it cannot block another row. The tests
    // get the target point as an argument, and the closing position check relies on this parking
    // spot.
    auto make = [&](Prop* p, std::shared_ptr<Item_Resource> r) {
        p->init_prop(r);
        island.interactables_node->add_child(p);  // standing somewhere out of the way
        p->set_global_position({-1200, -800});
        return p;
    };
    Prop* item = make(new Item(), g.ItemResourceList.at(0));
    Prop* ocean_item = make(new Item(), record_by_id(g, 90));  // a jellyfish floats
    // The ocean rows mean nothing unless record 90 counts as an ocean item, so the test stops here
    // if it does not.
    ASSERT_TRUE(ocean_item->is_ocean_item());
    Prop* floater = make(new Floater(), record_by_id(g, 90));
    Prop* carrot = make(new Carrot(), g.ItemResourceList.at(0));
    Prop* flat = make(new Item(), g.ItemResourceList.at(0));
    // With no footprint cells, painted ground has nothing to collide with, yet the bounds must
    // still refuse the prop, as the last two rows show.
    flat->tile_grid->set_used_cells({});

    // `land` lies between the two oceans, which end at x = -450 and begin at x = 650, so neither
    // touches it.
    const eng::Vec2 land{200, 420}, pond = island.data().pond_center, sea_ok{800, 420}, sea_full{-600, 420},
                    outside{0, 970};
    eng::Node* ISL = &island;
    // A null owner does not mean the spot is allowed: an item over an ocean is refused by both
    // tests and still names nobody. The island is named for painted cells, and for a floating
    // object without an ocean that has room.
    struct Case {
        const char* what;
        Prop* node;
        eng::Vec2 at;
        bool strict, lenient;
        eng::Node* owner;
    } cases[] = {
        {"item on free land", item, land, true, true, nullptr},
        {"item on a painted cell", item, pond, false, false, ISL},
        {"item over an ocean", item, sea_ok, false, false, nullptr},
        {"item over a full ocean", item, sea_full, false, false, nullptr},
        {"item outside the bounds", item, outside, false, false, nullptr},
        {"ocean item over an ocean", ocean_item, sea_ok, true, true, nullptr},
        {"ocean item over a full ocean", ocean_item, sea_full, false, false, nullptr},
        {"ocean item on land", ocean_item, land, true, true, nullptr},
        {"floating object on land", floater, land, false, false, ISL},
        {"floating object over an ocean", floater, sea_ok, true, true, nullptr},
        {"floating object over a full ocean", floater, sea_full, false, false, ISL},
        {"collectable over an ocean", carrot, sea_ok, false, false, nullptr},
        {"empty footprint on a painted cell", flat, pond, true, true, nullptr},
        {"empty footprint outside the bounds", flat, outside, false, false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles.allowed_to_move(c.node, c.at), c.strict) << c.what;
        EXPECT_EQ(tiles.allowed_to_move_lenient(c.node, c.at), c.lenient) << c.what;
        EXPECT_EQ(tiles.allowed_to_move_tile_owner(c.node, c.at), c.owner) << c.what;
    }
    // No test moved anything.
    EXPECT_EQ(item->global_position(), (eng::Vec2{-1200, -800}));
}

TEST(PlacementGrid, NeighbourTrialOrderAndTies) {
    // The order matters as much as the members, because the first fitting offset wins. The centre
    // cell itself is not in the list.
    const std::vector<eng::Cell> expected = {{1, 1},  {2, 2},  {-2, -2}, {-1, -1}, {1, 0},  {0, 1},  {-1, 0},
                                             {0, -1}, {1, -1}, {-1, 1},  {1, 2},   {2, 1},  {1, -2}, {-2, 1},
                                             {-1, 2}, {2, -1}, {0, 2},   {2, 0},   {-2, 0}, {0, -2}};
    EXPECT_EQ(Tile_Map::try_tile_list({0, 0}), expected);
    // The offsets are relative to the given cell: (5, -3) plus the first offset (1, 1) gives (6,
    // -2).
    EXPECT_EQ(Tile_Map::try_tile_list({5, -3})[0], (eng::Cell{6, -2}));

    IslandGame t;
    Tile_Map& tiles = *t.island().tiles;
    eng::Node blocker("Blocker");
    // The exact cell is blocked; both (1, 1) and (1, 0) would fit: (1, 1) comes first.
    tiles.occupy_tile(&blocker, {9, 3});
    Prop* p = t.loose();
    // At (10, 4) the prop would cover (9, 3) and (10, 3), and the first is claimed. At (11, 5) it
    // covers (10, 4) and (11, 4), both free.
    ASSERT_TRUE(tiles.drag_and_snap(p, tiles.map_to_world({10, 4}) + eng::Vec2{5, 5}));
    EXPECT_EQ(p->global_position(), tiles.map_to_world({11, 5}));
    // A target free only at its exact cell is taken there, by every test.
    Prop* q = t.loose();
    eng::Cell c{4, 10};
    // Claims the footprint of every neighbour except (3, 9) and (4, 9), which the exact cell
    // needs. Each neighbour still loses at least one cell: (5, 10) needs (4, 9) and (5, 9), and
    // the second is claimed.
    for (eng::Cell n : Tile_Map::try_tile_list(c))
        for (eng::Cell fp : {eng::Cell{n.x - 1, n.y - 1}, eng::Cell{n.x, n.y - 1}})
            if (!(fp == eng::Cell{3, 9}) && !(fp == eng::Cell{4, 9})) tiles.occupy_tile(&blocker, fp);
    eng::Vec2 at = tiles.map_to_world(c);
    EXPECT_TRUE(tiles.allowed_to_move(q, at));
    EXPECT_TRUE(tiles.allowed_to_move_lenient(q, at));
    ASSERT_TRUE(tiles.drag_and_snap(q, at + eng::Vec2{20, 20}));
    EXPECT_EQ(q->global_position(), at);
}

TEST(PlacementGrid, SnapTestsTheCellsItClaims) {
    IslandGame t;
    Tile_Map& tiles = *t.island().tiles;
    eng::Node blocker("Blocker");
    // Near the right edge of cell (10, 4) the footprint would reach into the next cells; the
    // snapped footprint, (9, 3) and (10, 3), holds a claimed cell, so the spot is refused.
    tiles.occupy_tile(&blocker, {9, 3});
    Prop* p = t.loose();
    ASSERT_TRUE(tiles.drag_and_snap(p, tiles.map_to_world({10, 4}) + eng::Vec2{45, 10}));
    EXPECT_NE(p->global_position(), tiles.map_to_world({10, 4}));
    // The claims must match the position after snapping, not the raw drop point, or later tests
    // would look at the wrong cells.
    for (eng::Cell c : tiles.footprint_cells_at(p, p->global_position())) EXPECT_EQ(tiles.tile_owner(c), p);
    EXPECT_EQ(tiles.tile_owner({9, 3}), &blocker);
}

TEST(PlacementGrid, ClaimsOfLivingAndDeadOwners) {
    IslandGame t;
    Tile_Map& tiles = *t.island().tiles;
    eng::Node first("First"), later("Later");
    // Forced overlapping claims stay with the earlier owner.
    tiles.occupy_tile(&first, {2, 2});
    tiles.occupy_tile(&later, {2, 2});
    EXPECT_EQ(tiles.tile_owner({2, 2}), &first);
    // `later` never got the cell, so its release must not free what `first` holds.
    tiles.unoccupy_tile(&later, {2, 2});
    EXPECT_TRUE(tiles.tile_is_occupied({2, 2}));
    tiles.unoccupy_tile(&first, {2, 2});
    EXPECT_FALSE(tiles.tile_is_occupied({2, 2}));
    // A cell whose owner is gone is free, and the next claim takes it over.
    auto* gone = new eng::Node("Gone");
    tiles.occupy_tile(gone, {3, 3});
    // Nothing releases the claim before the owner dies, so the grid still has an entry for (3, 3)
    // when it is asked next.
    delete gone;
    EXPECT_FALSE(tiles.tile_is_occupied({3, 3}));
    tiles.occupy_tile(&later, {3, 3});
    EXPECT_EQ(tiles.tile_owner({3, 3}), &later);
    // An object freed while it stood on the island leaves its cells claimable.
    Item* item = t.place_item({300, 300});
    // The cells are read while the item is alive, since it cannot be asked once freed.
    auto cells = t.island().tiles->footprint_cells_at(item, item->global_position());
    eng::Node::free_now(item);
    for (eng::Cell c : cells) EXPECT_FALSE(tiles.tile_is_occupied(c));
    Item* next = t.place_item({300, 300});
    // One leftover claim would push the second item to a neighbouring cell, so equal footprints
    // show that all of them were given up.
    EXPECT_EQ(tiles.footprint_cells_at(next, next->global_position()), cells);
}

TEST(PlacementGrid, RandomPlacementGivesUpAfterAHundredTries) {
    IslandGame t;
    Tile_Map& tiles = *t.island().tiles;
    Prop* p = t.loose({10, 10});
    // All of it beyond the lower bound.
    EXPECT_FALSE(tiles.drag_and_snap_random(p, {0, 1400}, 200, 100, 0));
    EXPECT_EQ(tiles.last_random_attempts, Tile_Map::RANDOM_ATTEMPTS);
    // A failed search must leave the prop where it stood, not at the last point tried.
    EXPECT_EQ(p->global_position(), (eng::Vec2{10, 10}));
    EXPECT_TRUE(tiles.drag_and_snap_random(p, {0, 200}, 600, 300, 100));
    // The counter covers one search only. Had it carried on from the failed one, it could not be
    // below the limit here.
    EXPECT_LT(tiles.last_random_attempts, Tile_Map::RANDOM_ATTEMPTS);
}
