// Catalogue records: sell prices, unlock rules (bestie and achievement, with the wait for the
// achievements), friendship ranks, hats, seen favourites and the save records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "catalog_fixture.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_save.h"
#include "game/catalog/ocean_item_resource.h"
#include "game/catalog/unlock_rules.h"
#include "game/state/game_constants.h"

using catalog_test::CatalogFixture;

namespace {

// One price with the amount expected back; the currency is expected to stay the same, so it needs
// no second field.
struct SellCase {
    int price;
    CarrotType type;
    int sell;
};

// Half the price is rounded up: 5 gives 2.5 and so 3, 7 gives 3.5 and so 4. A price of 1 still
// sells for 1, and 0 stays 0. The records are built by hand, so no catalogue is needed.
TEST(CatalogRecords, SellPriceIsHalfRoundedUpInTheSameCurrency) {
    const SellCase cases[] = {{5, CarrotType::CARROT, 3},
                              {4, CarrotType::CARROT, 2},
                              {0, CarrotType::CARROT, 0},
                              {1, CarrotType::CARROT, 1},
                              {7, CarrotType::GOLD_CARROT, 4}};
    for (const auto& c : cases) {
        Item_Resource r;
        r.price = c.price;
        r.price_type = c.type;
        EXPECT_EQ(r.get_sell_price(), c.sell) << "price " << c.price;
        EXPECT_EQ(r.get_sell_price_type(), c.type) << "price " << c.price;
    }
}

// These two hats are an exception to the half-price rule: both the amount and the currency are
// replaced. The hat is reached through the bun's keepsake_id, so the link between the two records
// is tested as well.
TEST_F(CatalogFixture, KeepsakeHatsOfMaronAndMugiSellForOneCarrot) {
    for (int bun_id : {34, 29}) {
        auto bun = globals->get_bun_resource(bun_id);
        ASSERT_TRUE(bun);
        auto keepsake = globals->get_item_resource(bun->keepsake_id);
        ASSERT_TRUE(keepsake) << bun->name;
        EXPECT_TRUE(keepsake->is_headwear());
        // Priced in gold in the data, sold for a carrot all the same.
        EXPECT_EQ(keepsake->price_type, CarrotType::GOLD_CARROT);
        EXPECT_EQ(keepsake->get_sell_price(), 1);
        EXPECT_EQ(keepsake->get_sell_price_type(), CarrotType::CARROT);
    }
}

// A rank is the highest of the steps 0, 40, 60, 120 and 200 that the points have reached. So 119
// points still give 60, and 120 give 120; the cases sit on both sides of each step.
TEST(CatalogRecords, FriendshipRankBoundaries) {
    const std::pair<int, int> cases[] = {{0, 0},    {39, 0},   {40, 40},   {59, 40},  {60, 60},
                                         {119, 60}, {120, 120}, {199, 120}, {200, 200}};
    Bun_Resource b;
    for (auto [points, rank] : cases) {
        b.set_friendship_points(points);
        EXPECT_EQ(b.get_friendship_rank(), rank) << points << " points";
    }
}

// Both setting and adding clamp to 0 to 200: 190 + 25 = 215 becomes 200, 30 - 50 = -20 becomes 0,
// and 260 set directly becomes 200. Loading a save does not clamp, as the save test below shows.
TEST(CatalogRecords, FriendshipPointsStayWithinTheScale) {
    Bun_Resource b;
    b.set_friendship_points(190);
    b.add_friendship_points(25);
    EXPECT_EQ(b.get_friendship_points(), 200);
    b.set_friendship_points(30);
    b.add_friendship_points(-50);
    EXPECT_EQ(b.get_friendship_points(), 0);
    b.set_friendship_points(260);
    EXPECT_EQ(b.get_friendship_points(), 200);
}

TEST_F(CatalogFixture, BestieRuleOpensAtTwoHundredPoints) {
    for (int bun_id : {27, 29, 34}) {
        auto bun = globals->get_bun_resource(bun_id);
        ASSERT_TRUE(bun);
        auto keepsake = globals->get_item_resource(bun->keepsake_id);
        ASSERT_TRUE(keepsake);
        // One point short of the last rank, the hat must still be locked. The answer follows the
        // bun's current points, since the same record opens as soon as they reach 200.
        bun->set_friendship_points(199);
        EXPECT_FALSE(keepsake->is_unlocked()) << keepsake->name;
        EXPECT_FALSE(keepsake->is_unlock_pending()) << "a bestie rule never waits";
        bun->set_friendship_points(200);
        EXPECT_TRUE(keepsake->is_unlocked()) << keepsake->name;
    }
}

// Asks a rule through its coroutine form and keeps the answer.
eng::Task ask_unlocked(const Item_Resource* record, std::shared_ptr<std::optional<bool>> answer) {
    // The record is a plain pointer and must outlive the wait. The answer is a shared pointer
    // taken by value, so the coroutine keeps it alive; an empty optional means that no answer has
    // come yet.
    bool ok = co_await record->wait_unlocked();
    *answer = ok;
}

TEST_F(CatalogFixture, AchievementRuleWaitsForTheAchievementsThenAnswers) {
    std::string earned = constants::achievement_ids().at("track_star");
    // The hook captures earned by reference, so assigning another id to it later changes what the
    // player has earned without installing a new hook.
    globals->achievements_has = [&earned](const std::string& id) { return id == earned; };
    Tiara tiara;
    BeachItemResource beach;
    // An earlier stage than ACHIEVEMENTS leaves the rule without its facts: the quick form says no
    // and reports itself pending, while the coroutine form has to wait.
    globals->set_load_stage(Globals::BUN_DATA);

    EXPECT_TRUE(tiara.is_unlock_pending());
    EXPECT_FALSE(tiara.is_unlocked()) << "before the stage the quick form cannot know";
    auto tiara_answer = std::make_shared<std::optional<bool>>();
    auto beach_answer = std::make_shared<std::optional<bool>>();
    // The returned tasks are dropped on purpose here; the coroutines must carry on without them
    // and still deliver their answers.
    ask_unlocked(&tiara, tiara_answer);
    ask_unlocked(&beach, beach_answer);
    // Running the deferred calls gives a premature answer its chance to appear before the test
    // checks that there is none.
    eng::flush_deferred();
    EXPECT_FALSE(tiara_answer->has_value());
    EXPECT_FALSE(beach_answer->has_value());

    globals->set_load_stage(Globals::ACHIEVEMENTS);
    eng::flush_deferred();
    ASSERT_TRUE(tiara_answer->has_value());
    // The first star reaches the optional through the shared pointer, the second reads the bool
    // inside it. A missing value was ruled out by the assertion before.
    EXPECT_TRUE(**tiara_answer);
    ASSERT_TRUE(beach_answer->has_value());
    EXPECT_FALSE(**beach_answer);

    // After the stage both forms answer at once, and follow the record.
    EXPECT_FALSE(tiara.is_unlock_pending());
    earned = constants::achievement_ids().at("bun_beach");
    EXPECT_TRUE(beach.is_unlocked());
    EXPECT_FALSE(tiara.is_unlocked());
    auto again = std::make_shared<std::optional<bool>>();
    ask_unlocked(&beach, again);
    // No deferred calls are run between asking and reading, so the answer has to be there by the
    // time the call returns.
    ASSERT_TRUE(again->has_value());
    EXPECT_TRUE(**again);
}

TEST(CatalogRecords, OrdinaryRecordsAreAlwaysUnlockedAndOceanItemsFloat) {
    Item_Resource plain;
    EXPECT_TRUE(plain.is_unlocked());
    EXPECT_FALSE(plain.is_unlock_pending());
    Ocean_Item_Resource duck;
    EXPECT_TRUE(duck.ocean_item);
    EXPECT_STREQ(duck.unlock_achievement(), "ocean_explorer");
}

TEST(CatalogRecords, HatsAndSeenFavouritesHoldNoDuplicates) {
    Bun_Resource b;
    // The favourites must be set first, because add_seen_favorite_item accepts only ids among
    // them: 14 goes in once although added twice, and 99 is dropped.
    b.set_favorites({14, 39});
    b.add_seen_favorite_item(14);
    b.add_seen_favorite_item(14);
    b.add_seen_favorite_item(99);  // not a favourite
    EXPECT_EQ(b.seen_favorites, std::vector<int>{14});
    b.add_headwear(122);
    b.add_headwear(122);
    b.add_headwear(126);
    EXPECT_EQ(b.get_all_headwear(), (std::vector<int>{122, 126}));
    b.remove_headwear(122);
    // Taking off a hat that is not worn changes nothing. The remaining hat 126 shows that the
    // others keep their place in the list.
    b.remove_headwear(500);
    EXPECT_EQ(b.get_all_headwear(), std::vector<int>{126});
    b.remove_all_headwear();
    EXPECT_FALSE(b.has_headwear());
}

TEST_F(CatalogFixture, FavouritesRegisterTheBunUnderEachItem) {
    for (const auto& bun : globals->get_bun_resource_list()) {
        for (int item_id : bun->favorites()) {
            // The map runs the other way from the buns' own lists: from an item id to the buns
            // that like it. A count of exactly 1 catches both a bun left out and a bun registered
            // twice.
            const auto& fans = globals->bun_favorites[item_id];
            EXPECT_EQ(std::count(fans.begin(), fans.end(), bun->id), 1) << bun->name << " / " << item_id;
        }
    }
    // The bakery is a favourite of more than one bun.
    EXPECT_GE(globals->bun_favorites[84].size(), 2u);
}

// The values go from the bun to a BunSave, then to JSON, and back into a second bun, so a field
// forgotten in either direction shows up. The six are friendship points, resident, visits, seen,
// seen favourites and headwear.
TEST(CatalogRecords, BunSaveCarriesTheSixFieldsBothWays) {
    Bun_Resource b;
    b.set_favorites({5});
    b.set_friendship_points(150);
    b.resident = true;
    b.visits = 12;
    b.seen = true;
    b.add_seen_favorite_item(5);
    b.add_headwear(130);
    BunSave s;
    b.save(s);
    nlohmann::json j;
    s.save(j);
    // The flag is written as the number 1: a JSON true would not compare equal to it.
    EXPECT_EQ(j["seen"], 1);
    EXPECT_EQ(j["friendship_points"], 150);

    // A stored value above the scale is taken as it is.
    j["friendship_points"] = 230;
    BunSave back;
    std::string err;
    ASSERT_TRUE(back.load(j, &err)) << err;
    Bun_Resource c;
    c.load(back);
    EXPECT_EQ(c.get_friendship_points(), 230);
    // Points above 200 still give the highest rank, because a rank asks only which step has been
    // reached.
    EXPECT_EQ(c.get_friendship_rank(), Bun_Resource::FRIENDSHIP_LEVEL_BESTIE);
    EXPECT_TRUE(c.resident);
    EXPECT_EQ(c.visits, 12);
    EXPECT_TRUE(c.seen);
    // The second bun was given no favourites, so loading takes the list as stored and does not
    // filter it as add_seen_favorite_item does.
    EXPECT_EQ(c.seen_favorites, std::vector<int>{5});
    EXPECT_EQ(c.headwear, std::vector<int>{130});

    // A missing field makes the whole load fail, and the message has to name the field so that a
    // bad file can be traced.
    j.erase("headwear");
    EXPECT_FALSE(back.load(j, &err));
    EXPECT_NE(err.find("headwear"), std::string::npos);
}

TEST(CatalogRecords, ItemSaveCarriesTheStackCount) {
    Item_Resource r;
    r.quantity = 7;
    ItemSave s;
    r.save(s);
    nlohmann::json j;
    s.save(j);
    ItemSave back;
    std::string err;
    ASSERT_TRUE(back.load(j, &err)) << err;
    Item_Resource again;
    again.load(back);
    EXPECT_EQ(again.quantity, 7);
    // An object without the count is refused; it is not read as a stack of zero.
    EXPECT_FALSE(back.load(nlohmann::json::object(), &err));
}

// A key is a prefix for the kind followed by the name in capitals, with spaces turned into
// underscores and apostrophes dropped. Descriptions add _DESCR, and changing the type alone
// changes the prefix.
TEST(CatalogRecords, NameKeysFollowTheKindAndDropApostrophes) {
    Item_Resource r;
    r.name = "Maron's Hard Hat";
    r.type = Item_Resource::STRUCTURE;
    EXPECT_EQ(r.get_name_key(), "STRUCT_MARONS_HARD_HAT");
    r.type = Item_Resource::HEADWEAR;
    EXPECT_EQ(r.get_description_key(), "HEADWEAR_MARONS_HARD_HAT_DESCR");
    Bun_Resource b;
    b.name = "Mugi";
    b.personality = "Hard Working";
    EXPECT_EQ(b.get_name_key(), "BUN_MUGI");
    EXPECT_EQ(b.get_personality_key(), "BUN_PERSONALITY_HARD_WORKING");
}

}  // namespace
