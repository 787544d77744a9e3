// Departure tips: the gold draw by rank (and bun 29's own chance), the base draw, the
// multiplier and the price bonus, with every draw scripted.
#include <gtest/gtest.h>

#include "catalog_fixture.h"

using catalog_test::CatalogFixture;

namespace {

// Adds four records whose prices lie on either side of the bonus limits, and one hand-made bun
// that is not in the catalogue list.
class TipTest : public CatalogFixture {
protected:
    void SetUp() override {
        // The base class has to run first: add_item pushes into the lists of the Globals that it
        // creates.
        CatalogFixture::SetUp();
        add_item(900, 300, CarrotType::CARROT);
        add_item(901, 10, CarrotType::GOLD_CARROT);
        add_item(902, 25, CarrotType::GOLD_CARROT);
        add_item(903, 40, CarrotType::CARROT);
        bun.id = 5;
        // Only item 900 is a favourite, so the other three ids leave the favourite share out of
        // the multiplier.
        bun.set_favorites({900});
    }
    Bun_Resource bun;
};

struct TipCase {
    const char* what;
    int bun_id;
    int points;
    int item_id;
    bool interacted;
    // The comparison is strict: a draw equal to the chance gives carrots.
    double gold_draw;  // [0, 100): below the chance gives gold
    int base;
    Tip expected;
};

// A tip is the drawn base times the multiplier, plus the price bonus in the tip's own currency.
// For example, bun 29 at item 902 gets 1 + ceil(2.5) = 1 + 3 = 4 gold carrots, while the same kind
// of tip at a price of 10 stays at 1.
TEST_F(TipTest, DocumentedCases) {
    const TipCase cases[] = {
        // 4 x (1 + 0.5 + 0.1 + 0.15) = 7, plus ceil(300 x 0.01) = 3.
        {"bestie at a favourite of 300 carrots after a game", 5, 200, 900, true, 50.0, 4, {10, CarrotType::CARROT}},
        {"friend's gold tip at a carrot item is 2, not 1", 5, 60, 903, false, 4.9, 1, {2, CarrotType::GOLD_CARROT}},
        {"stranger bun 29 tips 1 gold carrot", 29, 0, 903, false, 10.0, 1, {1, CarrotType::GOLD_CARROT}},
        {"carrot tip at 10 gold carrots gets 3 carrots more", 5, 0, 901, false, 99.0, 2, {5, CarrotType::CARROT}},
        {"gold tip at 10 gold carrots gets no bonus", 29, 0, 901, false, 0.0, 1, {1, CarrotType::GOLD_CARROT}},
        {"gold tip at 25 gold carrots gets ceil(2.5)", 29, 0, 902, false, 0.0, 1, {4, CarrotType::GOLD_CARROT}},
        {"carrot tip below 250 carrots gets no bonus", 5, 0, 903, false, 0.0, 3, {3, CarrotType::CARROT}},
        {"an id without a record gives no bonus", 5, 120, 12345, true, 99.9, 4, {5, CarrotType::CARROT}},
    };
    for (const auto& c : cases) {
        bun.id = c.bun_id;
        bun.set_friendship_points(c.points);
        rng.push_float(c.gold_draw);
        rng.push_int(c.base);
        EXPECT_EQ(bun.calculate_tip(c.item_id, c.interacted), c.expected) << c.what;
        // Both queues must be empty after each case, or a draw left over would be taken by the
        // next case and shift all the results that follow.
        EXPECT_EQ(rng.ints_left(), 0u) << c.what << ": every tip draws its base";
        EXPECT_EQ(rng.floats_left(), 0u) << c.what;
    }
}

TEST_F(TipTest, GoldChanceByRankAndBunTwentyNineHalfTheTime) {
    const std::pair<int, int> by_points[] = {{0, 0}, {40, 0}, {60, 5}, {120, 10}, {200, 15}};
    for (auto [points, chance] : by_points) {
        bun.set_friendship_points(points);
        EXPECT_EQ(bun.gold_tip_chance(), chance) << points;
    }
    bun.id = 29;
    // With no points the rank gives a chance of 0, so gold can come only from the bun's own chance
    // of 50: 49.9 is below it and 50.0 is not.
    bun.set_friendship_points(0);
    rng.push_float(49.9);
    rng.push_int(1);
    EXPECT_EQ(bun.calculate_tip(903).tip_type, CarrotType::GOLD_CARROT);
    rng.push_float(50.0);
    rng.push_int(1);
    EXPECT_EQ(bun.calculate_tip(903).tip_type, CarrotType::CARROT);
}

TEST_F(TipTest, CarrotBaseIsDrawnFromOneToFour) {
    // The scripted source clamps to the bounds asked for, so a wild value shows the range.
    bun.set_friendship_points(0);
    rng.push_float(99.0);
    // The 9 is cut to the upper bound 4 and the -3 below to the lower bound 1, which shows the
    // range calculate_tip asked for.
    rng.push_int(9);
    EXPECT_EQ(bun.calculate_tip(903).tip_amt, 4);
    rng.push_float(99.0);
    rng.push_int(-3);
    EXPECT_EQ(bun.calculate_tip(903).tip_amt, 1);
    // A gold tip's base is always 1.
    rng.push_int(4);
    EXPECT_EQ(bun.calculate_gold_tip(903).tip_amt, 1);
}

}  // namespace
