// Catalogue and bun lookups of Globals: the search order, the ocean only with the island,
// tutorial structures, bun ids, residents, albums and friendship totals.
#include <gtest/gtest.h>

#include <limits>

#include "catalog_fixture.h"
#include "game/island/island.h"
#include "game/state/photo_album_resource.h"

using catalog_test::CatalogFixture;

namespace {

// The ocean record is loaded with the catalogue, yet get_item_resource hands it out only while
// set_island holds an island. The same id is therefore asked twice, and is_ocean has to change
// together with the lookup.
TEST_F(CatalogFixture, OceanIsFoundOnlyOnceTheIslandExists) {
    const int ocean = Island::OCEAN_ID;
    EXPECT_EQ(globals->get_item_resource(ocean), nullptr);
    EXPECT_FALSE(globals->is_ocean(ocean));
    EXPECT_EQ(globals->get_item_type(ocean), -1);

    Island island;
    globals->set_island(&island);
    auto rec = globals->get_item_resource(ocean);
    ASSERT_TRUE(rec);
    // Shared pointers compare by address, so this checks that the lookup returns the very record
    // Globals keeps and not an equal copy.
    EXPECT_EQ(rec, globals->OceanResource);
    EXPECT_EQ(rec->type, Item_Resource::ITEM);
    EXPECT_TRUE(globals->is_ocean(ocean));
    EXPECT_FALSE(globals->is_ocean(39));
    // The ocean is in no list, so its type is not looked up.
    EXPECT_EQ(globals->get_item_type(ocean), -1);
    // The island is a local of this test and dies before TearDown drops the Globals. Clearing the
    // pointer first keeps Globals from holding an address that is no longer valid.
    globals->set_island(nullptr);
}

// The order is tested by planting a clash: a plant gets the id of an item already loaded, and both
// the record and the type must still be the item's. Records pushed after load_catalogue have to be
// found too, so the lookup cannot rest on an index built only at loading.
TEST_F(CatalogFixture, SearchOrderAndTutorialStructures) {
    auto ball = globals->get_item_resource(39);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->name, "Ball");
    // The same object the tutorial list holds: one record per id.
    ASSERT_FALSE(globals->TutorialItemsResourceList.empty());
    EXPECT_EQ(globals->TutorialItemsResourceList.front(), ball);
    EXPECT_EQ(globals->TutorialStructuresResourceList.front(), globals->get_item_resource(20));

    // A later list with the same id loses to the items.
    auto plant = std::make_shared<Item_Resource>();
    plant->id = 39;
    plant->type = Item_Resource::PLANT;
    globals->PlantResourceList.push_back(plant);
    EXPECT_EQ(globals->get_item_resource(39), ball);
    EXPECT_EQ(globals->get_item_type(39), Item_Resource::ITEM);

    // A structure only the tutorial offers is found but has no type.
    auto tut = std::make_shared<Item_Resource>();
    tut->id = 999;
    tut->type = Item_Resource::STRUCTURE;
    globals->TutorialStructuresResourceList.push_back(tut);
    EXPECT_EQ(globals->get_item_resource(999), tut);
    // Finding a record and typing it are separate questions: -1 means no type, even though
    // get_item_resource has just returned this record with its own type set.
    EXPECT_EQ(globals->get_item_type(999), -1);

    EXPECT_EQ(globals->get_item_resource(-5), nullptr);
    EXPECT_EQ(globals->get_item_type(15), Item_Resource::STRUCTURE);
    EXPECT_EQ(globals->get_item_type(107), Item_Resource::PLANT);
}

TEST_F(CatalogFixture, OceanItemsAndKeepsakes) {
    EXPECT_TRUE(globals->is_ocean_item(85));    // rubber duck
    EXPECT_FALSE(globals->is_ocean_item(39));
    EXPECT_FALSE(globals->is_ocean_item(4242));
    EXPECT_TRUE(globals->is_bun_keepsake(73));
    EXPECT_TRUE(globals->is_bun_keepsake(81));
    EXPECT_FALSE(globals->is_bun_keepsake(39));
}

// Two hooks stand in for the bag and the placed objects. Inventory is asked at any time, while the
// island hook counts only once an island is set: id 20 is refused first and accepted later with
// the same hook in place.
TEST_F(CatalogFixture, PlayerHasItemAsksTheInventoryAndThePlacedObjects) {
    EXPECT_FALSE(globals->player_has_item(39));
    globals->inventory_has_item = [](int id) { return id == 39; };
    globals->island_has_item = [](int id) { return id == 20; };
    EXPECT_TRUE(globals->player_has_item(39));
    EXPECT_FALSE(globals->player_has_item(20)) << "no island yet";
    Island island;
    globals->set_island(&island);
    EXPECT_TRUE(globals->player_has_item(20));
    EXPECT_FALSE(globals->player_has_item(5));
    globals->set_island(nullptr);
}

// The id of a bun doubles as its index in the list, so a gap or a swapped pair would make lookups
// return the wrong bun. With n buns the valid ids are 0 to n - 1, and both ends are tried from
// each side.
TEST_F(CatalogFixture, BunIdsAreDenseFromZero) {
    const auto& list = globals->get_bun_resource_list();
    const int n = int(list.size());
    ASSERT_GE(n, 35);
    for (int i = 0; i < n; ++i) EXPECT_EQ(list[std::size_t(i)]->id, i);
    EXPECT_FALSE(globals->is_bun_id_valid(-1));
    EXPECT_FALSE(globals->is_bun_id_valid(n));
    EXPECT_TRUE(globals->is_bun_id_valid(0));
    EXPECT_TRUE(globals->is_bun_id_valid(n - 1));
    EXPECT_EQ(globals->get_bun_resource(n), nullptr);
    EXPECT_EQ(globals->get_bun_resource(3), list[3]);
}

// An unknown id, below zero or past the end, must give an empty string, list or picture instead of
// a failure. The id 500 has to stay larger than the number of buns for this to hold.
TEST_F(CatalogFixture, BunLookupsForUnknownIdsGiveEmptyAnswers) {
    EXPECT_EQ(globals->get_bun_name(-1), "");
    EXPECT_TRUE(globals->get_bun_favorites(500).empty());
    EXPECT_FALSE(globals->get_bun_avatar(500));
    EXPECT_FALSE(globals->get_bun_avatar_head(-1));
    EXPECT_FALSE(globals->is_bun_lop(500));
    EXPECT_FALSE(globals->is_bun_favorite(500, 14));

    EXPECT_EQ(globals->get_bun_name(29), "Mugi");
    EXPECT_EQ(globals->get_bun_resource(34)->get_bun_personality(), "Hard Working");
    auto head = globals->get_bun_avatar_head_alt(3);
    ASSERT_TRUE(head);
    EXPECT_EQ(head.pose, BunPose::HEAD_ALT);
    // The picture refers to its bun by plain pointer, so it is compared with the address held by
    // the shared record.
    EXPECT_EQ(head.bun, globals->get_bun_resource(3).get());
    EXPECT_TRUE(globals->is_bun_lop(27));
    EXPECT_TRUE(globals->is_bun_favorite(24, 84));
}

TEST_F(CatalogFixture, ResidentsAndThoseAwayFromTheIsland) {
    // Bun 7 is marked before bun 2, so the expected order 2, 7 shows that residents come in list
    // order and not in the order they moved in.
    globals->get_bun_resource(7)->resident = true;
    globals->get_bun_resource(2)->resident = true;
    auto residents = globals->get_bun_residents();
    ASSERT_EQ(residents.size(), 2u);
    EXPECT_EQ(residents[0]->id, 2);
    EXPECT_EQ(residents[1]->id, 7);
    Island island;
    globals->set_island(&island);
    // Only bun 7 is reported as placed, which leaves bun 2 as the one resident away.
    globals->island_has_bun = [](int id) { return id == 7; };
    auto away = globals->get_bun_residents_not_on_island();
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away[0]->id, 2);
    globals->set_island(nullptr);
}

TEST_F(CatalogFixture, PhotoAlbumOfABunOrThePlayer) {
    auto player = std::make_shared<PhotoAlbum_Resource>();
    auto bun_album = std::make_shared<PhotoAlbum_Resource>(24);
    globals->player_photo_album = [player]() { return player; };
    globals->get_bun_resource(4)->set_photo_album(bun_album);
    // The album was made for id 24; giving it to bun 4 must overwrite that id.
    EXPECT_EQ(bun_album->bun_id, 4.0);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(globals->get_photo_album(inf), player);
    EXPECT_EQ(globals->get_photo_album(4), bun_album);
    EXPECT_EQ(globals->get_photo_album(500), player);
    EXPECT_EQ(globals->get_photo_album(-1), player);
    // Ids are real numbers here. A fraction must not be cut down to bun 4, so 4.5 falls back to
    // the player's album, as infinity and unknown ids do.
    EXPECT_EQ(globals->get_photo_album(4.5), player);
}

TEST_F(CatalogFixture, SeenAndFriendshipTotals) {
    auto& list = globals->get_bun_resource_list();
    EXPECT_FALSE(globals->has_seen_all_special_buns());
    // These three ids are the whole special group: marking them is enough for the first answer but
    // not for the answer about all buns.
    for (int id : {21, 22, 23}) globals->get_bun_resource(id)->seen = true;
    EXPECT_TRUE(globals->has_seen_all_special_buns()) << "the other buns do not count";
    EXPECT_FALSE(globals->has_seen_all_buns());
    for (auto& b : list) b->seen = true;
    EXPECT_TRUE(globals->has_seen_all_buns());

    EXPECT_EQ(globals->get_bun_friends_count(), 0);
    list[0]->set_friendship_points(59);
    list[1]->set_friendship_points(60);
    list[2]->set_friendship_points(200);
    // A friend starts at 60 points: 59 is left out, 60 and 200 count, which gives 2. Being best
    // friends needs 200 with every bun in the list.
    EXPECT_EQ(globals->get_bun_friends_count(), 2);
    EXPECT_FALSE(globals->is_best_friends_with_all_buns());
    for (auto& b : list) b->set_friendship_points(200);
    EXPECT_TRUE(globals->is_best_friends_with_all_buns());
}

}  // namespace
