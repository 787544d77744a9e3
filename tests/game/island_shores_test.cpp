// The island's edges: its bounds at each edge (at creation, with the upper extension, with the
// oceans), the beach bought at its lock for gold carrots (refused short of them, charged once
// however many confirmations were queued), the ocean's four pieces however often its unlock
// is asked for, the ocean arriving as an achievement, the lock's wobble and its move to the
// water's edge, and the sea and gull sounds fading with the waves.
#include <gtest/gtest.h>

#include "game/interactables/ocean.h"
#include "game/island/beach_area.h"
#include "game/island/camera2d.h"
#include "game/island/island_shores.h"
#include "game/island/locked_beach_area.h"
#include "game/sound/ambience_player.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/wallet.h"
#include "island_fixture.h"
#include "island_notices.h"

using island_test::IslandGame;
using island_test::shows;

namespace {

// Takes the short keys the tests use to the ids the achievement store is asked with, so no test
// spells out an id itself.
std::string id_of(const char* key) { return constants::achievement_ids().at(key); }

// With `start` true the game is started and run until the shores report their locks settled, so a
// test may use the locks at once. With false nothing is waited for, as the island has not been
// started and keeps its creation bounds.
struct Shores : IslandGame {
    explicit Shores(bool start = true) : IslandGame(start) {
        if (start) game->run_until([this] { return island().shores->locks_settled(); });
    }
    IslandShores& shores() { return *island().shores; }
    LockedBeachArea* left_lock() { return shores().left_waves()->lock(); }
    void set_gold(int n) { g().wallet->set_gold_carrots(n); }
    int gold() { return g().wallet->gold_carrots(); }
    bool earned(const char* key) { return g().achievements->has_achievement(id_of(key)); }
};

// A point and whether it must count as outside. The cases come in pairs one unit apart, the last
// point inside and the first one outside, which pins each bound exactly.
struct BoundCase {
    float x, y;
    bool outside;
};

// Uses EXPECT, not ASSERT, so one wrong bound does not hide the others; the message gives the
// stage and the point.
void expect_bounds(Island& island, const std::vector<BoundCase>& cases, const char* what) {
    for (const BoundCase& c : cases)
        EXPECT_EQ(island.is_position_outside_boundaries({c.x, c.y}), c.outside)
            << what << ": (" << c.x << ", " << c.y << ")";
}

TEST(IslandBounds, AtEachEdgeAtCreationWithTheExtensionAndWithTheOceans) {
    {
        // Before its start the island has its first bounds: 100 kept free below the top.
        Shores fresh(false);
        // A point on the bound itself is still inside: x 1480 is in and 1481 is out.
        expect_bounds(fresh.island(), {{1480, 0, false}, {1481, 0, true}, {-1480, 0, false}, {-1481, 0, true},
                                       {0, -890, false}, {0, -891, true}, {0, 950, false}, {0, 951, true}},
                      "at creation");
    }
    Shores t;
    ASSERT_TRUE(t.shores().extension_applied());
    // The extension moves the top alone, from -890 to -2800. The sides and the bottom keep their
    // creation values.
    expect_bounds(t.island(), {{1480, 0, false}, {1481, 0, true}, {-1480, 0, false}, {-1481, 0, true},
                               {0, -2800, false}, {0, -2801, true}, {0, 950, false}, {0, 951, true}},
                  "with the extension");
    // Calls the handler directly, without payment or a lock. Each edge moves by its own amount:
    // right by 135 (1480 to 1615), left by 169 (1480 to 1649), top and bottom by 90 each.
    t.shores()._on_unlock_ocean_areas();
    expect_bounds(t.island(), {{1615, 0, false}, {1616, 0, true}, {-1649, 0, false}, {-1650, 0, true},
                               {0, -2890, false}, {0, -2891, true}, {0, 1040, false}, {0, 1041, true}},
                  "with the oceans");
    // The markers the floating menus clamp to moved with them.
    EXPECT_EQ(t.shores().bound_marker("AbsoluteLeftBound")->position().x, -1649);
    EXPECT_EQ(t.shores().bound_marker("AbsoluteLowerBound")->position().y, 1040);
}

TEST(IslandBounds, TheCameraLimitsWidenWithTheOceans) {
    Shores t;
    eng::ViewLimits before = t.camera().view_limits();
    // The started island already has the extension, so the top limit is 1864 above its constant
    // before any ocean comes.
    EXPECT_EQ(before.top, Camera2d::TOP_LIMIT - 1864) << "the extension";
    t.shores()._on_unlock_ocean_areas();
    eng::ViewLimits after = t.camera().view_limits();
    EXPECT_EQ(after.left, Camera2d::LEFT_LIMIT - 170);
    EXPECT_EQ(after.right, Camera2d::RIGHT_LIMIT + 153);
    EXPECT_EQ(after.bottom, Camera2d::BOTTOM_LIMIT + 136);
    // The 2000 is counted from the constant, not added to the earlier 1864, so the oceans raise
    // the top by a further 136, as much as they lower the bottom.
    EXPECT_EQ(after.top, Camera2d::TOP_LIMIT - 2000);
}

TEST(BeachLock, NineGoldRefusesTenOpensEveryStripAndLeavesNone) {
    Shores t;
    // One short of the price of 10, the nearest amount that must be refused.
    t.set_gold(9);
    t.left_lock()->unlock_beach();
    t.seconds(0.2);
    EXPECT_TRUE(shows("ERROR_NOT_ENOUGH_GOLD_CARROTS"));
    EXPECT_FALSE(t.earned("bun_beach"));
    EXPECT_EQ(t.gold(), 9);
    for (BeachArea* b : t.shores().beach_areas()) EXPECT_FALSE(b->lock()->beach_released());

    // The same lock is asked again, so this also shows that a refusal does not leave it unable to
    // sell.
    t.set_gold(10);
    t.left_lock()->unlock_beach();
    t.seconds(0.2);
    EXPECT_TRUE(t.earned("bun_beach"));
    EXPECT_EQ(t.gold(), 0);
    // Must stop the test when it fails: with an empty list the loop below would pass without
    // checking a thing.
    ASSERT_EQ(t.shores().beach_areas().size(), 4u) << "the lower pair and the upper pair";
    for (BeachArea* b : t.shores().beach_areas()) {
        EXPECT_TRUE(b->lock()->beach_released()) << b->name();
        EXPECT_TRUE(b->lock()->get_tile_global_positions().empty()) << b->name();
        EXPECT_FALSE(b->lock()->disabled_area()) << b->name();
    }
    // Four strips opened, yet the unlock was announced once.
    EXPECT_EQ(t.shores().beach_unlocked_events, 1);
}

TEST(BeachLock, ASecondQueuedConfirmationChargesNothing) {
    Shores t;
    t.set_gold(25);
    t.left_lock()->unlock_beach();
    // The second confirmation goes to another strip's lock with no frame in between, so neither
    // the first lock's own state nor a passing frame can be what prevents the charge. A second
    // charge would leave 5, not 15.
    t.shores().right_waves()->lock()->unlock_beach();
    EXPECT_EQ(t.gold(), 15) << "the beach is paid once";
    // Enough for two payments of 35, so a second one could not be turned away for lack of gold.
    // One payment leaves 45, two would leave 10.
    t.set_gold(80);
    t.left_lock()->unlock_ocean();
    t.left_lock()->unlock_ocean();
    t.seconds(0.5);
    EXPECT_EQ(t.gold(), 45) << "the ocean is paid once";
    EXPECT_EQ(t.shores().oceans().size(), 4u);
}

TEST(BeachLock, TheOceanGivesFourPiecesHoweverManyUnlocksArrive) {
    Shores t;
    // Exactly the beach's 10 and the ocean's 35, which is why the purse must end at 0.
    t.set_gold(45);
    t.left_lock()->unlock_beach();
    t.left_lock()->unlock_ocean();
    t.seconds(1);
    // With the purchase above, the ocean's unlock has now arrived four times; the pieces, the
    // width and the boundary must look as after one.
    for (int i = 0; i < 3; ++i) t.shores()._on_unlock_ocean_areas();
    t.seconds(0.5);
    EXPECT_EQ(t.shores().oceans().size(), 4u);
    EXPECT_TRUE(t.shores().does_island_have_lower_oceans());
    EXPECT_TRUE(t.shores().does_island_have_upper_oceans());
    EXPECT_EQ(t.shores().background_size.x, IslandShores::BACKGROUND_WIDTH + 340) << "widened once";
    EXPECT_EQ(t.shores().background_size.y, 4326);
    EXPECT_EQ(t.island().RIGHT_BOUNDARY, IslandShores::OCEAN_RIGHT_BOUNDARY);
    EXPECT_EQ(t.gold(), 0);
    EXPECT_TRUE(shows("OCEAN_UNLOCKED_TITLE"));
}

TEST(BeachLock, AnOceanAchievementFromTheServiceOpensEveryStripWithoutPaymentOrNotices) {
    Shores t;
    // Below the price of the beach and of the ocean, so a payment on this path could not go
    // through unnoticed.
    t.set_gold(3);
    t.g().achievements->unlock_achievement(id_of("ocean_explorer"));
    t.seconds(1);
    EXPECT_EQ(t.shores().oceans().size(), 4u);
    EXPECT_EQ(t.gold(), 3);
    EXPECT_TRUE(island_test::notices().empty());
    // A strip that no longer has a lock counts as open.
    for (BeachArea* b : t.shores().beach_areas()) EXPECT_TRUE(!b->lock() || b->lock()->ocean_released()) << b->name();
}

TEST(BeachLock, OnceTheBeachIsOpenTheLockWobblesAtTheWatersEdge) {
    Shores t;
    LockedBeachArea* lock = t.left_lock();
    ASSERT_TRUE(lock->wobbling());
    // A wobble: bigger after a tenth of a second, brightest at 0.3 s.
    float biggest = 1, brightest = 0;
    // One whole cycle of wobble and pause at 60 frames a second, plus two frames for rounding, so
    // the peak is met whatever point of the cycle the lock is at when the loop begins.
    for (int i = 0; i < int((LockedBeachArea::WOBBLE_SECONDS + LockedBeachArea::WOBBLE_PAUSE) * 60) + 2; ++i) {
        t.game->frames(1);
        biggest = std::max(biggest, std::abs(lock->sign()->scale().x));
        brightest = std::max(brightest, lock->sign()->glow);
    }
    EXPECT_GT(biggest, 1.2f);
    EXPECT_GT(brightest, 0.3f);
    t.set_gold(10);
    lock->unlock_beach();
    // Waits out a full cycle and half a second more before looking for the sign at its new place.
    t.seconds(LockedBeachArea::WOBBLE_SECONDS + LockedBeachArea::WOBBLE_PAUSE + 0.5);
    EXPECT_FLOAT_EQ(lock->sign()->position().x, LockedBeachArea::WATER_EDGE.x);
    EXPECT_FLOAT_EQ(lock->resting_height(), LockedBeachArea::WATER_EDGE.y);
    EXPECT_TRUE(lock->sign()->offers_ocean);
}

TEST(BeachSounds, TheSeaFadesInWithTheWavesAndBothFadeOutOnlyOnceTheyWereSeen) {
    Shores t;
    BeachArea* strip = t.shores().left_waves();
    ASSERT_TRUE(strip->ocean_sound && strip->gull_sound);
    // Puts the strip into a known state. The running fade is stopped first, or it could go on
    // changing the volume set next; the sea and the gulls get different volumes so that each can
    // be followed alone.
    strip->waves_visible = false;
    strip->ocean_sound->stop_fade();
    strip->ocean_sound->set_volume_db(-30);
    strip->gull_sound->set_volume_db(-10);
    // Gone before they were ever seen: nothing fades.
    strip->_on_waves_screen_exited();
    EXPECT_FALSE(strip->ocean_sound->is_fading());
    EXPECT_EQ(strip->ocean_sound->volume_db(), -30);
    strip->_on_waves_screen_entered();
    EXPECT_TRUE(strip->waves_visible);
    // The extra tenth of a second lets the fade reach its end before the volume is read.
    t.seconds(BeachArea::FADE_IN_SECONDS + 0.1);
    EXPECT_NEAR(strip->ocean_sound->volume_db(), BeachArea::WAVES_SHOWN_DB, 0.01);
    EXPECT_EQ(strip->gull_sound->volume_db(), -10) << "the gulls are not raised again";
    strip->_on_waves_screen_exited();
    EXPECT_FALSE(strip->waves_visible) << "the left beach is off the screen";
    // Now that the waves have been seen, the same handler that did nothing above fades both sounds
    // to the same level.
    t.seconds(BeachArea::FADE_OUT_SECONDS + 0.1);
    EXPECT_NEAR(strip->ocean_sound->volume_db(), BeachArea::WAVES_GONE_DB, 0.01);
    EXPECT_NEAR(strip->gull_sound->volume_db(), BeachArea::WAVES_GONE_DB, 0.01);
}

}  // namespace
