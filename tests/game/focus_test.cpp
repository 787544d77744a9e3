// Focus, back and quit on Globals: the stamps, who counts as away, and which back requests
// open the quit confirmation.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/ui/ui.h"
#include "support/game_harness.h"
#include "support/globals_only.h"

namespace {

// Sends window notifications through the scene tree and checks how Globals answers them.
// FocusFixture works on a bare Globals with a hand-set clock, so absences are exact numbers of
// seconds. BackFixture runs the whole game over a temporary folder, because the answer to a back
// or quit request depends on how far the loading screen has got and on what the UI shows. Its
// tests therefore first bring the game to a known page and only then send the request.
struct FocusFixture : ::testing::Test, test_support::GlobalsOnly {
    // Copied while the fixture is being built, after its bases, so it relies on GlobalsOnly having
    // set globals in its own construction.
    Globals* g = globals;
    int returns = 0;
    void SetUp() override {
        eng::log_set_stdout(false);
        g->game_focus_in.connect([this] { ++returns; });
        clock.set_local(2026, 5, 1, 12, 0, 0);
    }
    void TearDown() override {
        // The tree goes while logging is still off, so whatever its teardown logs stays out of the
        // test output.
        tree.reset();
        eng::log_set_stdout(true);
    }
    void out() { tree->notify_all(eng::NOTIFICATION_WM_FOCUS_OUT); }
    void in() { tree->notify_all(eng::NOTIFICATION_WM_FOCUS_IN); }
};

TEST_F(FocusFixture, NothingCountsBeforeTheFirstEvent) {
    EXPECT_FALSE(g->is_focus_out());
    EXPECT_FALSE(g->player_was_away());
}

TEST_F(FocusFixture, AwayMeansMoreThanNinetySeconds) {
    // The limit is strict: 90 seconds is not an absence, 91 is. Both rounds use the same Globals,
    // so the second also shows that new stamps replace the old ones.
    for (int seconds : {90, 91}) {
        SCOPED_TRACE(seconds);
        out();
        EXPECT_TRUE(g->is_focus_out());
        EXPECT_TRUE(g->player_was_away());  // during the absence
        clock.advance(seconds);
        in();
        EXPECT_FALSE(g->is_focus_out());
        EXPECT_EQ(g->player_was_away(), seconds > 90);
        // Time spent in focus must not count: the next round starts 1000 seconds after the return,
        // yet only the 91 seconds between out and in are measured.
        clock.advance(1000);
    }
    EXPECT_EQ(returns, 2);
}

TEST_F(FocusFixture, AClockSetBackResetsTheAbsenceToNothing) {
    out();
    // The return would be stamped an hour before the loss, an absence of -3600 seconds; equal
    // stamps make it zero.
    clock.set_local(2026, 5, 1, 11, 0, 0);
    in();
    EXPECT_DOUBLE_EQ(g->focus_out_timestamp, g->focus_in_timestamp);
    EXPECT_FALSE(g->player_was_away());
    EXPECT_FALSE(g->is_focus_out());
}

TEST_F(FocusFixture, LosingFocusWhileTheSavedGamesListIsRequestedMarksItShown) {
    g->set_load_stage(Globals::CLOUD_REQUEST_SHOW_SNAPSHOTS);
    out();
    EXPECT_EQ(g->load_stage(), Globals::CLOUD_SHOWING_SNAPSHOTS);
    in();
    // The first loss moved the stage from requested to showing; a second one must leave it there.
    out();
    EXPECT_EQ(g->load_stage(), Globals::CLOUD_SHOWING_SNAPSHOTS);
}

struct BackFixture : ::testing::Test {
    test_support::TempDir dir;
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }
    static bool quit_confirmation_shown() {
        UI* ui = UI::get();
        return ui->UI_is_busy() && ui->is_pop_up_menu_open();
    }
};

TEST_F(BackFixture, BackRequestsOpenTheQuitConfirmationOnlyOnTheIdleIsland) {
    test_support::GameHarness game(dir.path());
    LoadingScreen* ls = game.world().loading_screen;
    ASSERT_TRUE(game.run_until([&] { return ls->current_page() == "age_gate"; }));
    // Before the fade-out the back request is ignored.
    game.tree().notify_all(eng::NOTIFICATION_WM_GO_BACK_REQUEST);
    // Thirty frames give a confirmation time to open, so an idle UI means the request was dropped
    // and is not merely pending.
    game.frames(30);
    EXPECT_FALSE(UI::get()->UI_is_busy());
    EXPECT_FALSE(game.tree().quit_requested());

    ls->age_slider()->set_value(10);
    ASSERT_TRUE(game.run_until([&] { return !ls->animating(); }));
    ls->age_confirm()->pressed.emit();
    ASSERT_TRUE(game.run_until([&] { return ls->finished(); }));

    // With a screen open, the screen answers and no confirmation is stacked on it.
    UI::get()->open_long_notification("Hello", "");
    ASSERT_TRUE(game.run_until([&] { return UI::get()->UI_is_busy(); }));
    std::size_t entries = UI::get()->captive_UI().size();
    game.tree().notify_all(eng::NOTIFICATION_WM_GO_BACK_REQUEST);
    game.frames(2);
    // The open screen may close or stay, but the stack must not grow.
    EXPECT_LE(UI::get()->captive_UI().size(), entries);
    ASSERT_TRUE(game.run_until([&] { return !UI::get()->UI_is_busy(); }));  // it closed itself

    // On the empty island, closing the window asks first and does not quit.
    game.tree().notify_all(eng::NOTIFICATION_WM_QUIT_REQUEST);
    ASSERT_TRUE(game.run_until([&] { return quit_confirmation_shown(); }));
    EXPECT_FALSE(game.tree().quit_requested());
}

TEST_F(BackFixture, ClosingTheWindowOnTheFirstStartPagesClosesAtOnce) {
    test_support::GameHarness game(dir.path());
    LoadingScreen* ls = game.world().loading_screen;
    ASSERT_TRUE(game.run_until([&] { return ls->current_page() == "age_gate"; }));
    game.tree().notify_all(eng::NOTIFICATION_WM_QUIT_REQUEST);
    // Checked without running a frame: the request takes effect inside the notification.
    EXPECT_TRUE(game.tree().quit_requested());
    EXPECT_FALSE(eng::dir_exists(dir.path() + "SaveData"));  // nothing was there to save
}

TEST_F(BackFixture, ClosingTheWindowWhileLoadingSavesAndClosesOnceLoaded) {
    {
        // The inner scope ends the first game before the second one opens the same folder.
        test_support::GameHarness first(dir.path());
        LoadingScreen* ls = first.world().loading_screen;
        ASSERT_TRUE(first.run_until([&] { return ls->current_page() == "age_gate" && !ls->animating(); }));
        ls->age_slider()->set_value(12);
        ASSERT_TRUE(first.run_until([&] { return !ls->animating(); }));
        ls->age_confirm()->pressed.emit();
        // The first start's answers are saved when the loading screen ends, not at DONE.
        ASSERT_TRUE(first.run_until([&] { return ls->finished(); }));
    }
    test_support::GameHarness game(dir.path());
    // The hour is added before closed_at is read, so a stamp written while this game was starting
    // would be too old to pass the last check.
    game.clock().advance(3600);
    long long closed_at = game.clock().unix_seconds();
    game.tree().notify_all(eng::NOTIFICATION_WM_QUIT_REQUEST);  // a later start, still loading
    EXPECT_FALSE(game.tree().quit_requested());
    ASSERT_TRUE(game.run_until([&] { return game.tree().quit_requested(); }));
    EXPECT_TRUE(game.world().loading_screen->finished());
    auto stamp = eng::read_file(dir.path() + "SaveData/save_timestamp");
    ASSERT_TRUE(stamp);
    EXPECT_GE(std::stoll(*stamp), closed_at);  // saved by this close
}

}  // namespace
