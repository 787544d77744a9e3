// The shop's stock rotation: when a rotation is due on the local clock (boundaries, a clock
// set back, a time zone moved), what a rotation draws (ownership, once-only structures, the
// shop building first, short lists that never hang), the manual refresh and the label of the
// next boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/shop/shop_stock_rotation.h"
#include "game/state/tutorial.h"
#include "records_catalogue_fixture.h"

namespace {

using Check = ShopStockRotation::Check;

// Drives a ShopStockRotation built on the test's own Globals, with a hand-set clock, a set of
// owned ids and one seeded generator, and reads the outcome from the ShopStock record. Timed tests
// set the clock and call check_rotation, which decides whether a draw is due; drawing tests call
// rotate directly and skip that decision. Each category has at least twelve records, more than the
// nine a full stock shows, unless a test shortens it.
struct LockedRecord : Item_Resource {
    bool is_unlocked() const override { return false; }
};

struct ShopRotationTest : CatalogueRecordsFixture {
    eng::Rng seeded{2024};
    std::set<int> owned;
    std::unique_ptr<ShopStockRotation> rotation;
    // The game's own record: a rotation saves it.
    ShopStock& stock() { return *g().shop_stock; }

    void SetUp() override {
        CatalogueRecordsFixture::SetUp();
        // One seeded source for every draw, as the game has.
        GameServices s = g().services();
        // The generator has to be in the services before Globals is built from them, and the
        // rotation is made later still because it takes this new Globals.
        s.rng = &seeded;
        globals = std::make_unique<Globals>(s);
        g().set_load_stage(Globals::SHOP_STOCK);
        g().inventory_has_item = [this](int id) { return owned.count(id) > 0; };
        rotation = std::make_unique<ShopStockRotation>(g());
        g().shop_stock = std::make_shared<ShopStock>();
        item(Tutorial::TUTORIAL_SHOP_ID, Item_Resource::STRUCTURE, "Dango Shop");
        for (int i = 0; i < 12; ++i) item(100 + i, Item_Resource::ITEM);
        for (int i = 0; i < 12; ++i) item(200 + i, Item_Resource::STRUCTURE);
        for (int i = 0; i < 12; ++i) item(300 + i, Item_Resource::PLANT);
        for (int i = 0; i < 12; ++i) item(400 + i, Item_Resource::HEADWEAR);
        // Owning the shop building keeps the rule that puts it first out of the ordinary draws;
        // one test erases it to bring the rule in.
        owned.insert(Tutorial::TUTORIAL_SHOP_ID);
    }
    void at(int hour, int minute = 0, int second = 0, int day = 1) { clock.set_local(2026, 5, day, hour, minute, second); }
    // Local wall-clock seconds with no zone applied, the same scale as last_stock_rotation: hour 6
    // is the day's midnight plus 21600.
    double local(int hour, int day = 1) { return double(eng::days_from_civil(2026, 5, day) * 86400 + hour * 3600); }
    static std::vector<int> ids(const ShopStock::Stock& s) {
        std::vector<int> out;
        for (auto& e : s) out.push_back(e.item->id);
        return out;
    }
};

TEST_F(ShopRotationTest, ABoundaryIsDueFromItsFirstSecond) {
    at(0, 30);
    EXPECT_EQ(rotation->check_rotation(stock()), Check::ROTATED) << "never rotated: at once";
    // The mark is the boundary at midnight, not the 0:30 at which the draw happened; counted from
    // 0:30, the next one would come due at 6:30.
    EXPECT_EQ(stock().last_stock_rotation, local(0));
    auto drawn = ids(stock().item_stock);
    at(5, 59, 59);
    EXPECT_EQ(rotation->check_rotation(stock()), Check::NOT_DUE);
    EXPECT_EQ(ids(stock().item_stock), drawn);
    at(6, 0, 0);
    EXPECT_EQ(rotation->check_rotation(stock()), Check::ROTATED);
    EXPECT_EQ(stock().last_stock_rotation, local(6));
    ASSERT_FALSE(g().save_requests.empty());
    EXPECT_EQ(g().save_requests.back(), "shop_stock") << "a rotation is saved at once";
    g().finish_pending_saves();
    EXPECT_TRUE(eng::file_exists(g().shop_save_path()));
}

TEST_F(ShopRotationTest, AClockSetBackKeepsTheStockAndItsMarks) {
    at(13);
    rotation->check_rotation(stock());
    ASSERT_EQ(stock().last_stock_rotation, local(12));
    // The first rotation asked for a save as well, so the list is emptied to leave just the
    // request made after the clock change.
    g().save_requests.clear();
    stock().item_stock[2].sold = true;
    stock().refresh = 1;
    auto drawn = ids(stock().item_stock);
    at(1);  // two periods back
    EXPECT_EQ(rotation->check_rotation(stock()), Check::CLOCK_SET_BACK);
    // The mark follows the clock back from 12:00 to 0:00. Left at 12:00, it would still lie ahead
    // of the clock at 6:00, where a rotation is expected below.
    EXPECT_EQ(stock().last_stock_rotation, local(0));
    EXPECT_EQ(ids(stock().item_stock), drawn);
    EXPECT_TRUE(stock().item_stock[2].sold);
    EXPECT_EQ(stock().refresh, 1);
    flush();
    EXPECT_EQ(g().save_requests, std::vector<std::string>{"shop_stock"}) << "saved at the end of the frame";
    at(5, 59, 59);
    EXPECT_EQ(rotation->check_rotation(stock()), Check::NOT_DUE);
    at(6);
    EXPECT_EQ(rotation->check_rotation(stock()), Check::ROTATED);
    EXPECT_EQ(stock().refresh, 0);
}

TEST_F(ShopRotationTest, ATimeZoneMovedEastCanMakeARotationDueAtOnce) {
    at(10);
    rotation->check_rotation(stock());
    ASSERT_EQ(stock().last_stock_rotation, local(6));
    clock.set_utc_offset(4 * 3600);  // the same instant, four hours later on the local clock
    EXPECT_EQ(rotation->check_rotation(stock()), Check::ROTATED);
    // 10:00 plus four hours reads 14:00, whose boundary is 12:00. The old mark is 6:00, so a
    // period is over although no time went by.
    EXPECT_EQ(stock().last_stock_rotation, local(12));
}

TEST_F(ShopRotationTest, EverythingOwnedStillFillsTheItems) {
    // All twelve items are owned, so a draw that left owned ones out would come back empty.
    for (int i = 0; i < 12; ++i) owned.insert(100 + i);
    for (int round = 0; round < 20; ++round) {
        rotation->rotate(stock(), local(0) + round * ShopStockRotation::STOCK_ROTATION_INTERVAL);
        auto drawn = ids(stock().item_stock);
        ASSERT_EQ(drawn.size(), 9u) << "round " << round;
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 9u) << "no record twice";
    }
}

TEST_F(ShopRotationTest, OwnedOnceOnlyStructuresAreNeverDrawnAndOwnedOnesLessOften) {
    g().get_item_resource(200)->allowed_only_once = true;
    owned.insert(200);
    owned.insert(201);  // owned, ordinary
    int owned_ordinary = 0, unowned = 0;
    for (int round = 0; round < 120; ++round) {
        // rotate draws whenever it is called, due or not, so the same hour serves for all 120
        // rounds.
        rotation->rotate(stock(), local(0));
        auto drawn = ids(stock().structure_stock);
        ASSERT_EQ(drawn.size(), 9u);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 200), 0);
        owned_ordinary += int(std::count(drawn.begin(), drawn.end(), 201));
        unowned += int(std::count(drawn.begin(), drawn.end(), 202));
    }
    // 201 and 202 differ just in ownership, so the summed counts compare their odds. The fixed
    // seed repeats the same draws in each run, which keeps the comparison from depending on luck.
    EXPECT_LT(owned_ordinary, unowned);
}

TEST_F(ShopRotationTest, WithoutTheShopBuildingTheShopComesFirst) {
    owned.erase(Tutorial::TUTORIAL_SHOP_ID);
    rotation->rotate(stock(), local(0));
    ASSERT_FALSE(stock().structure_stock.empty());
    EXPECT_EQ(stock().structure_stock.front().item->id, Tutorial::TUTORIAL_SHOP_ID);
    auto drawn = ids(stock().structure_stock);
    // Once placed in front, the building must not be drawn a second time by the ordinary
    // selection.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), Tutorial::TUTORIAL_SHOP_ID), 1);
}

TEST_F(ShopRotationTest, ShortCategoriesStayShortInsteadOfLoopingForEver) {
    // Five plants, and items of which only five are unlocked and none owned.
    g().PlantResourceList.resize(5);
    // Five usable and six locked records make eleven, more than the nine places, so the length of
    // the list does not show the shortage. Drawing until nine are found would never finish.
    auto keep = std::vector<std::shared_ptr<Item_Resource>>(g().ItemResourceList.begin(), g().ItemResourceList.begin() + 5);
    for (int i = 0; i < 6; ++i) {
        auto locked = std::make_shared<LockedRecord>();
        locked->id = 500 + i;
        locked->type = Item_Resource::ITEM;
        keep.push_back(locked);
    }
    g().ItemResourceList = keep;
    // Structures: every one but the shop is owned once-only, and the shop is owned too.
    for (auto& s : g().StructureResourceList) {
        s->allowed_only_once = true;
        owned.insert(s->id);
    }
    rotation->rotate(stock(), local(0));
    EXPECT_EQ(stock().plant_stock.size(), 5u);
    EXPECT_EQ(stock().item_stock.size(), 5u);
    EXPECT_TRUE(stock().structure_stock.empty());
    EXPECT_EQ(stock().headwear_stock.size(), 9u);
}

TEST_F(ShopRotationTest, AManualRefreshUnsellsEverythingAndUsesUpThePeriod) {
    at(8);
    rotation->check_rotation(stock());
    for (auto& e : stock().item_stock) e.sold = true;
    // The last argument makes this a manual refresh. The time passed in is 8:00 but the mark stays
    // at the 6:00 boundary, so a refresh does not postpone the rotation at 12:00.
    rotation->rotate(stock(), ShopStockRotation::local_clock_seconds(clock), true);
    for (auto* list : {&stock().item_stock, &stock().plant_stock, &stock().structure_stock, &stock().headwear_stock})
        for (auto& e : *list) EXPECT_FALSE(e.sold);
    EXPECT_EQ(stock().refresh, 1);
    EXPECT_EQ(stock().last_stock_rotation, local(6)) << "the boundaries do not move";
    at(11, 59, 59);
    EXPECT_EQ(rotation->check_rotation(stock()), Check::NOT_DUE);
    at(12);
    EXPECT_EQ(rotation->check_rotation(stock()), Check::ROTATED);
    EXPECT_EQ(stock().refresh, 0) << "the next rotation gives the refresh back";
}

TEST_F(ShopRotationTest, OneSeededSourceDrawsEveryStock) {
    // Reseeding from the clock before each shuffle would draw the same stock twice here.
    rotation->rotate(stock(), local(0));
    auto first = ids(stock().item_stock);
    rotation->rotate(stock(), local(0));
    EXPECT_NE(ids(stock().item_stock), first);
    // And the same seed draws the same stock again.
    seeded.set_seed(2024);
    ShopStock again_a, again_b;
    rotation->rotate(again_a, local(0));
    seeded.set_seed(2024);
    rotation->rotate(again_b, local(0));
    EXPECT_EQ(ids(again_a.item_stock), ids(again_b.item_stock));
}

TEST_F(ShopRotationTest, TheLabelNamesTheNextBoundaryOnATwelveHourDial) {
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    // The label rounds up where the rotation mark rounds down: at 13:30 the mark is 12:00 but the
    // label says 6:00pm. Exactly on a boundary it names that boundary, so 6:00:00 gives 6:00am and
    // one second later gives 12:00pm.
    for (const Case& c : {Case{23, 0, 0, "12:00am"}, Case{0, 0, 1, "6:00am"}, Case{6, 0, 0, "6:00am"},
                          Case{6, 0, 1, "12:00pm"}, Case{12, 0, 0, "12:00pm"}, Case{13, 30, 0, "6:00pm"},
                          Case{17, 59, 59, "6:00pm"}, Case{18, 0, 1, "12:00am"}}) {
        at(c.hour, c.minute, c.second);
        EXPECT_EQ(ShopStockRotation::countdown_text(ShopStockRotation::local_clock_seconds(clock)), c.text)
            << c.hour << ":" << c.minute << ":" << c.second;
    }
    // The dial's hour uses a true modulo: 6 reads 6, not 18.
    for (auto [hour, dial] : {std::pair{0, 12}, {6, 6}, {12, 12}, {18, 6}, {23, 11}}) EXPECT_EQ(ShopStockRotation::twelve_hour_dial(hour), dial);
}

TEST_F(ShopRotationTest, TheTutorialStockIsTheTutorialListsWithoutHats) {
    g().TutorialItemsResourceList = {g().get_item_resource(101)};
    g().TutorialPlantsResourceList = {g().get_item_resource(300), g().get_item_resource(301)};
    // The shop building is already owned here and must still be listed: the tutorial lists are
    // taken as they stand, without the ownership rules of a draw.
    g().TutorialStructuresResourceList = {g().get_item_resource(Tutorial::TUTORIAL_SHOP_ID)};
    // A hat put in beforehand shows that the list is emptied, not merely left unfilled.
    stock().headwear_stock.push_back({g().get_item_resource(400), false});
    rotation->initialize_tutorial_stock(stock());
    EXPECT_EQ(ids(stock().item_stock), std::vector<int>{101});
    EXPECT_EQ(ids(stock().plant_stock), (std::vector<int>{300, 301}));
    EXPECT_EQ(ids(stock().structure_stock), std::vector<int>{Tutorial::TUTORIAL_SHOP_ID});
    EXPECT_TRUE(stock().headwear_stock.empty());
    EXPECT_TRUE(std::isinf(stock().last_stock_rotation));
    EXPECT_FALSE(eng::file_exists(g().shop_save_path()));
}

}  // namespace
