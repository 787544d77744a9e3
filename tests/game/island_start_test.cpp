// The island's start sequence and its returns to focus: the stages in their order with one
// spawn pass tried before INITIALIZED, the full-tip-jar notice at start and after an absence,
// the focus rules on desktops and touch screens, the camera at the shop, and objects found
// outside the island going back to the inventory (or staying, with a notice, when it is full).
#include <gtest/gtest.h>

#include "engine/i18n/translation.h"
#include "game/island/island_refresh.h"
#include "game/island/island_start.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/settings.h"
#include "game/state/tutorial.h"
#include "game/state/wallet.h"
#include "game/ui/long_notification.h"
#include "game/ui/ui.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

// A game whose start is watched from the beginning: every spawn pass is counted with the
// island's stage and refresh count at that moment.
struct WatchedStart {
    IslandGame t{false};
    struct Pass {
        int stage;
        int refreshes;
    };
    std::vector<Pass> passes;

    WatchedStart() {
        t.island().spawn_pass_tried.connect([this] {
            passes.push_back({t.island().load_stage(), t.island().refresher->refresh_count()});
        });
    }
    bool start() {
        return t.game->run_start() &&
               t.game->run_until([this] { return t.island().is_load_stage_finished(Island::INITIALIZED); });
    }
    void focus_out() { t.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT); }
    void focus_in() { t.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_IN); }
};

LongNotification* notice_titled(UI& ui, const std::string& key) {
    for (auto& entry : ui.captive_UI())
        if (auto* n = dynamic_cast<LongNotification*>(entry.node.get()); n && n->title_text == eng::tr(key)) return n;
    return nullptr;
}

// Writes a first run's records: `prepare` changes the started game, then everything is saved.
template <class F>
void first_run(const std::string& dir, F prepare) {
    test_support::GameHarness game(dir);
    ASSERT_TRUE(game.run_start());
    ASSERT_TRUE(game.run_until([&] { return game.world().island->is_load_stage_finished(Island::INITIALIZED); }));
    prepare(game);
    auto quit = game.g().save_game();
    ASSERT_TRUE(game.run_task(quit));
}

void fill_tip_jar(Globals& g) {
    for (int i = 0; i < Wallet::TIP_JAR_SIZE; ++i) g.wallet->add_tip(i % 3, 1, CarrotType::CARROT, 5);
    ASSERT_TRUE(g.wallet->is_tip_jar_full());
}

}  // namespace

TEST(IslandStart, StagesComeInOrderAndOnePassIsTriedBeforeInitialized) {
    WatchedStart w;
    ASSERT_TRUE(w.start());
    const std::vector<std::string> expected = {"save_loaded", "achievements", "shores", "objects_placed", "refreshed",
                                               "initialized"};
    EXPECT_EQ(w.t.island().starter->stages_reached(), expected);
    ASSERT_EQ(w.passes.size(), 1u);
    EXPECT_EQ(w.passes[0].stage, Island::SAVE_BUNS_LOADED);  // tried before INITIALIZED...
    EXPECT_EQ(w.passes[0].refreshes, 1);                    // ...and after the first refresh
    EXPECT_EQ(w.t.island().spawn_passes_tried(), 1);
    EXPECT_EQ(w.t.island().starter->full_tipjar_notices(), 0);
    // A day's first refresh leaves carrots lying about and the music of the hour chosen.
    EXPECT_GE(w.t.island().refresher->collectables().size(), 1u);
    w.t.seconds(2);
    EXPECT_EQ(w.t.island().spawn_passes_tried(), 1);
}

TEST(IslandStart, AFullTipJarIsToldAtStartAndAfterAnAbsence) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    first_run(dir.path(), [](test_support::GameHarness& game) { fill_tip_jar(game.g()); });

    test_support::GameHarness game(dir.path());
    ASSERT_TRUE(game.run_start());
    Island& island = *game.world().island;
    ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
    EXPECT_EQ(island.starter->full_tipjar_notices(), 1);
    ASSERT_TRUE(game.run_until([&] { return notice_titled(*game.world().ui, "TIPS_FULL_TITLE") != nullptr; }));
    LongNotification* n = notice_titled(*game.world().ui, "TIPS_FULL_TITLE");
    EXPECT_NE(n->descr_text->find(eng::tr("TIPS_FULL_DESCR")), std::string::npos);

    // Back after 60 s: no refresh, no notice. Back after 91 s: both.
    const int refreshes = island.refresher->refresh_count();
    game.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
    game.clock().advance(60);
    game.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
    EXPECT_EQ(island.refresher->refresh_count(), refreshes);
    EXPECT_EQ(island.starter->full_tipjar_notices(), 1);
    game.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
    game.clock().advance(91);
    game.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
    EXPECT_EQ(island.refresher->refresh_count(), refreshes + 1);
    EXPECT_EQ(island.starter->full_tipjar_notices(), 2);
}

TEST(IslandStart, FocusReturnsOnADesktopAndOnATouchScreen) {
    WatchedStart w;
    // Before INITIALIZED a return of focus neither refreshes nor tries a pass.
    w.t.island().starter->can_respawn = true;
    w.t.island().starter->_on_focus_in();
    EXPECT_EQ(w.t.island().refresher->refresh_count(), 0);
    EXPECT_TRUE(w.passes.empty());
    w.t.island().starter->can_respawn = false;
    ASSERT_TRUE(w.start());
    ASSERT_EQ(w.passes.size(), 1u);

    // Desktop: a pass on the first return after a loss only.
    w.focus_in();
    EXPECT_EQ(w.passes.size(), 1u);
    w.focus_out();
    EXPECT_TRUE(w.t.island().starter->can_respawn);
    w.focus_in();
    EXPECT_EQ(w.passes.size(), 2u);
    w.focus_in();
    EXPECT_EQ(w.passes.size(), 2u);
    // A short absence: a pass, but the carrots stay as they were.
    std::vector<Carrot_Collectable*> before = w.t.island().refresher->collectables();
    w.focus_out();
    w.t.game->clock().advance(30);
    w.focus_in();
    EXPECT_EQ(w.passes.size(), 3u);
    EXPECT_EQ(w.t.island().refresher->collectables(), before);

    // Touch screen: every return tries a pass; a loss sets nothing.
    w.t.tree().set_touchscreen(true);
    w.focus_out();
    EXPECT_FALSE(w.t.island().starter->can_respawn);
    w.focus_in();
    w.focus_in();
    EXPECT_EQ(w.passes.size(), 5u);
    w.t.tree().set_touchscreen(false);
}

TEST(IslandStart, TheCameraStartsAtAFinishedShop) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());
    eng::Vec2 shop_at;
    first_run(dir.path(), [&](test_support::GameHarness& game) {
        auto record = game.g().get_item_resource(Tutorial::TUTORIAL_SHOP_ID);
        ASSERT_TRUE(record);
        Island& island = *game.world().island;
        auto* shop = dynamic_cast<Structure*>(island.make_object(record));
        ASSERT_TRUE(shop);
        shop->creation_time = game.clock().unix_time() - 3600;  // built an hour ago
        ASSERT_TRUE(island.add_item_to_island(shop, {600, 300}));
        shop_at = shop->global_position();
    });
    test_support::GameHarness game(dir.path());
    ASSERT_TRUE(game.run_start());
    ASSERT_TRUE(game.run_until([&] { return game.world().island->is_load_stage_finished(Island::INITIALIZED); }));
    EXPECT_EQ(game.world().camera->target_position, shop_at + eng::Vec2({0, -50}));
}

TEST(IslandStart, ObjectsOutsideTheIslandGoBackOrStayWithANotice) {
    for (bool inventory_full : {false, true}) {
        SCOPED_TRACE(inventory_full ? "inventory full" : "room in the inventory");
        test_support::TempDir dir;
        saving_test::plant_settings(dir.path());
        std::shared_ptr<Item_Resource> record;
        first_run(dir.path(), [&](test_support::GameHarness& game) {
            Globals& g = game.g();
            record = g.ItemResourceList.at(2);
            Island& island = *game.world().island;
            // Stands far outside the island (as an old save with other bounds might have it).
            Prop* outside = island.make_object(record);
            island.interactables_node->add_child(outside);
            outside->set_position({island.RIGHT_BOUNDARY + 300, 0});
            outside->saved_position = outside->position();
            for (auto& slot : g.inventory->items) slot = nullptr;
            if (inventory_full)
                for (int i = 0; i < Inventory_Resource::INVENTORY_SIZE; ++i)
                    ASSERT_TRUE(g.inventory->insert_item(g.ItemResourceList.at(size_t(3 + i))));
        });
        test_support::GameHarness game(dir.path());
        ASSERT_TRUE(game.run_start());
        Island& island = *game.world().island;
        ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
        const char* notice = "ERROR_ITEM_OUT_OF_BOUNDS";
        ASSERT_TRUE(game.run_until([&] { return notice_titled(*game.world().ui, notice) != nullptr; }));
        LongNotification* n = notice_titled(*game.world().ui, notice);
        const std::string text = *n->descr_text;
        game.frames(90);
        const bool on_island = island.has_interactable(record->id);
        if (inventory_full) {
            EXPECT_TRUE(on_island);
            EXPECT_NE(text.find(eng::tr("ERROR_ITEM_OUT_OF_BOUNDS_DESCR2_INVENTORY_FULL")), std::string::npos);
        } else {
            EXPECT_FALSE(on_island);
            EXPECT_EQ(text, eng::tr("ERROR_ITEM_OUT_OF_BOUNDS_DESCR"));
            EXPECT_TRUE(game.g().inventory->has_item(record->id));
        }
    }
}

TEST(IslandStart, RefreshesComeAtNightfallAtSunriseAndWithTheDaytimeOnlySetting) {
    WatchedStart w;
    ASSERT_TRUE(w.start());
    IslandRefresh& refresh = *w.t.island().refresher;
    auto& clock = w.t.game->clock();
    auto carrots = [&] { return refresh.collectables(); };
    const int first = refresh.refresh_count();
    // Nightfall: new carrots and the night's music and ambience.
    clock.set_local(2026, 5, 1, 18, 59, 30);
    w.t.seconds(0.1);
    const auto evening = carrots();
    clock.set_local(2026, 5, 1, 19, 0, 0);
    w.t.seconds(0.1);
    EXPECT_EQ(refresh.refresh_count(), first + 1);
    EXPECT_NE(carrots(), evening);
    // The daytime-only setting, either way: a refresh that keeps the carrots.
    const auto night = carrots();
    w.t.g().settings()->set_daytime_only(true);
    w.t.seconds(0.1);
    EXPECT_EQ(refresh.refresh_count(), first + 2);
    EXPECT_EQ(carrots(), night);
    // Switched off at night, night comes back (carrying "no new carrots") with another one.
    w.t.g().settings()->set_daytime_only(false);
    w.t.seconds(0.2);
    EXPECT_EQ(refresh.refresh_count(), first + 4);
    EXPECT_EQ(carrots(), night);
    // Sunrise: new carrots again.
    clock.set_local(2026, 5, 2, 5, 0, 0);
    w.t.seconds(0.1);
    EXPECT_EQ(refresh.refresh_count(), first + 5);
    EXPECT_NE(carrots(), night);
}
