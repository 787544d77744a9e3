// Start-up: the staged-loading waits, the first-start answers, the chain of loader threads,
// the locale remap, version comparison and the recursive folder removal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/deferred.h"
#include "engine/io/files.h"
#include "engine/platform/os.h"
#include "game/island/island.h"
#include "game/state/game_constants.h"
#include "game/state/loading_screen.h"
#include "game/state/tutorial.h"
#include "game/ui/ui.h"
#include "support/game_harness.h"

using test_support::GameHarness;
using test_support::TempDir;

namespace {

// --- wait_for_load -------------------------------------------------------------------------

struct TestLoader : Loadable {
    // Adds nothing to Loadable but a name, so its stage moves only when a test sets it.
    TestLoader() : Loadable("TestLoader") {}
};

// A node in the tree, so that it can read the frame counter at the moment the wait ends. Comparing
// that with the counter before the frame shows when exactly the coroutine went on.
struct Waiter : eng::Node {
    bool done = false;
    bool on_main = false;
    std::uint64_t resumed_frame = 0;
    bool saw_popup_while_waiting = false;
    // The tests drop the returned task, and the coroutine still runs on to its end. It keeps the
    // loader by reference and uses this node after the wait, so both must outlive it; here they
    // live until the harness goes.
    eng::Task wait(Loadable& loader, int stage, bool popup, int globals_stage) {
        co_await loader.wait_for_load(stage, popup, globals_stage);
        done = true;
        on_main = eng::is_main_thread();
        resumed_frame = tree()->frame();
    }
};

// For tests of the waits alone: the harness is built without an island, and the tests move the
// stages by hand. The loader and the waiter belong to the tree, so the plain pointers are valid
// only while the harness lives.
struct LoadFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<GameHarness> game;
    TestLoader* loader = nullptr;
    Waiter* waiter = nullptr;
    void SetUp() override {
        eng::log_set_stdout(false);
        game = std::make_unique<GameHarness>(dir.path(), false);
        loader = game->tree().root()->add<TestLoader>();
        waiter = game->tree().root()->add<Waiter>();
    }
    void TearDown() override {
        // The harness goes first, while the log is still kept off the standard output, so that
        // lines logged during shutdown stay quiet too.
        game.reset();
        eng::log_set_stdout(true);
    }
    // Looks the popup up by its node name under the menus, so it tells shown from not shown and
    // does not count several.
    int popups() { return UI::get()->menus()->find_child("LoadingBun") ? 1 : 0; }
};

// Stage 3 already covers the wanted 2, yet the wait always gives up control until the end of the
// frame. Code after a wait can thus rely on running later than its caller, whether or not the
// stage was reached. The popup is allowed here, but with nothing left to wait for it must not
// appear.
TEST_F(LoadFixture, ReachedStagesStillCompleteAtTheEndOfTheFrameWithoutAPopup) {
    loader->set_load_stage(3);
    waiter->wait(*loader, 2, true, Globals::START);
    EXPECT_FALSE(waiter->done);  // not at once
    EXPECT_EQ(popups(), 0);
    std::uint64_t frame = game->tree().frame();
    game->frame();
    EXPECT_TRUE(waiter->done);
    EXPECT_EQ(waiter->resumed_frame, frame + 1);
}

// The stage changes on another thread, but the waiter goes on to touch the tree, so it must be
// resumed on the main thread. Two frames at the lower stage first show that the wait really holds.
TEST_F(LoadFixture, AStageSetOnAWorkerWakesTheWaiterOnTheMainThreadAtTheEndOfThatFrame) {
    Globals* g = Globals::get();
    g->set_load_stage(Globals::SETTINGS);
    waiter->wait(*g, Globals::INVENTORY, false, Globals::START);
    game->frames(2);
    EXPECT_FALSE(waiter->done);
    EXPECT_EQ(popups(), 0);
    // The thread is joined before the frame counter is read. Otherwise the stage could be set a
    // frame later and the exact frame checked below would depend on timing.
    std::thread([g]() { g->set_load_stage(Globals::INVENTORY); }).join();
    std::uint64_t frame = game->tree().frame();
    game->frame();
    EXPECT_TRUE(waiter->done);
    EXPECT_TRUE(waiter->on_main);
    EXPECT_EQ(waiter->resumed_frame, frame + 1);
}

// A stage counts as finished once the loader stands at it or beyond it, so the cloud stages, which
// come before SETTINGS, must leave the waiter asleep.
TEST_F(LoadFixture, CloudStagesDoNotWakeASettingsWaiterAndSkippedStagesCountAsFinished) {
    Globals* g = Globals::get();
    waiter->wait(*g, Globals::SETTINGS, false, Globals::START);
    for (int stage = Globals::CLOUD_REQUEST_SHOW_SNAPSHOTS; stage <= Globals::CLOUD_LOAD_SNAPSHOT_FINISHED; ++stage) {
        g->set_load_stage(stage);
        // A frame after each stage gives the waiter its chance to wake; without it a wrong wake-up
        // would go unseen until the end of the loop.
        game->frame();
        EXPECT_FALSE(waiter->done) << stage;
    }
    g->set_load_stage(Globals::SETTINGS);
    game->frame();
    EXPECT_TRUE(waiter->done);

    TestLoader skipping;
    // The stage jumps straight to 5: 3 was never set but counts as finished, and 6 does not.
    skipping.set_load_stage(5);
    EXPECT_TRUE(skipping.is_load_stage_finished(3));
    EXPECT_FALSE(skipping.is_load_stage_finished(6));
}

// The wait has two conditions, the loader's own stage and a stage of Globals, and the popup has to
// stay until both hold. The loader is finished first, so that dropping the popup after the first
// condition would be noticed.
TEST_F(LoadFixture, LoadingPopupShowsOnlyWhileWaitingForBothStages) {
    Globals* g = Globals::get();
    waiter->wait(*loader, 2, true, Globals::PHOTO_ALBUM);
    game->frame();
    EXPECT_EQ(popups(), 1);
    loader->set_load_stage(2);
    game->frames(2);
    EXPECT_EQ(popups(), 1);  // still waiting for Globals
    EXPECT_FALSE(waiter->done);
    g->set_load_stage(Globals::PHOTO_ALBUM);
    game->frame();
    EXPECT_TRUE(waiter->done);
    game->frame();  // the popup is freed at the end of the frame it was removed in
    EXPECT_EQ(popups(), 0);
}

// --- the whole start-up ----------------------------------------------------------------------

struct StartFixture : ::testing::Test {
    TempDir dir;
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }

    // Pages change with an animation. The helper below waits for its end before it uses a page's
    // buttons.
    static bool idle(GameHarness& g) { return !g.world().loading_screen->animating(); }
    // Answers the first-start pages: age, then (when asked) the consent toggle and the path.
    static void answer(GameHarness& g, int age, bool consent, const std::vector<std::string>& then) {
        LoadingScreen* ls = g.world().loading_screen;
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on and fails at its next wait.
        ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "age_gate" && idle(g); }));
        ls->age_slider()->set_value(age);
        // Setting the age brings up the confirm button, so its animation has to end before the
        // press.
        ASSERT_TRUE(g.run_until([&] { return idle(g); }));
        ls->age_confirm()->pressed.emit();
        // Below 18 the consent page is not shown, and waiting for it would only run into the limit
        // of run_until.
        if (age < 18) return;
        ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "consent" && idle(g); }));
        ls->analytics_check()->set_toggled(consent);
        ls->consent_continue()->pressed.emit();
        // The further steps are taken in order. "reject" and "fix" answer the page that asks again
        // after consent was left off; "fix" leads back to the consent page, where "on" switches it
        // on and continues. So {"fix", "on"} ends with analytics on.
        for (const std::string& step : then) {
            if (step == "reject" || step == "fix") {
                ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "are_you_sure" && idle(g); }));
                (step == "reject" ? ls->reject() : ls->fix_settings())->pressed.emit();
            } else if (step == "on") {
                ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "consent" && idle(g); }));
                ls->analytics_check()->set_toggled(true);
                ls->consent_continue()->pressed.emit();
            }
        }
    }
    // Compares whole lines of the start-up log; part of a line is not found.
    static bool seen(const LoadingScreen* ls, const std::string& line) {
        return std::find(ls->chain_log.begin(), ls->chain_log.end(), line) != ls->chain_log.end();
    }
};

// Each row is a first start of its own. Age 17 sees neither page and ends with analytics off and
// not eligible. At 30, refusing twice keeps analytics off but the player is still eligible, so the
// two settings must not be taken for one.
TEST_F(StartFixture, FirstStartAnswersEndInTheSettingsRecord) {
    struct Case {
        int age;
        bool consent;
        std::vector<std::string> then;
        bool analytics, eligible, consent_shown, sure_shown;
    };
    const Case cases[] = {
        {17, false, {}, false, false, false, false},
        {30, true, {}, true, true, true, false},
        {30, false, {"reject"}, false, true, true, true},
        {30, false, {"fix", "on"}, true, true, true, true},
        {65, true, {}, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.age));
        // A new folder for each row. With the settings of the row before, the start would show no
        // pages.
        TempDir folder;
        GameHarness g(folder.path());
        answer(g, c.age, c.consent, c.then);
        LoadingScreen* ls = g.world().loading_screen;
        ASSERT_TRUE(g.run_until([&] { return ls->finished(); }));
        EXPECT_EQ(seen(ls, "consent form"), c.consent_shown);
        EXPECT_EQ(seen(ls, "are you sure"), c.sure_shown);
        // Submission is switched before any loader thread starts.
        auto on = std::find(ls->chain_log.begin(), ls->chain_log.end(), c.analytics ? "analytics on" : "analytics off");
        auto t1 = std::find(ls->chain_log.begin(), ls->chain_log.end(), "thread 1 started");
        // If the expected analytics line is missing, the search gives the end of the log, which is
        // not before the thread's line, and the check fails. Order and presence are thus tested at
        // once.
        EXPECT_TRUE(on < t1);
        EXPECT_EQ(g.analytics().event_submission_enabled(), c.analytics);
        // Settings are written by a separate saver, so the file may not be there yet when the
        // loading screen has finished. Reading it without this wait would depend on timing.
        Globals::get()->finish_pending_saves();  // the saver writes the answers
        Settings s;
        auto text = eng::read_file(folder.path() + "SaveData/Settings.res");
        ASSERT_TRUE(text);
        std::string err;
        ASSERT_TRUE(s.from_text(*text, &err));
        EXPECT_EQ(s.analytics, c.analytics);
        EXPECT_EQ(s.analytics_eligible, c.eligible);
        EXPECT_EQ(s.version_string, "1.5.15");
    }
}

// The confirm button stays hidden until the slider is set, so a player can't confirm an age that
// was never chosen. 65 is the top and stands for everyone above it too, which is why 64 has no
// plus.
TEST_F(StartFixture, SliderLabelShowsThePlusOnlyAtTheTop) {
    GameHarness g(dir.path());
    LoadingScreen* ls = g.world().loading_screen;
    ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "age_gate"; }));
    EXPECT_FALSE(ls->age_confirm()->is_visible());
    ls->age_slider()->set_value(64);
    EXPECT_EQ(ls->age_label()->text(), "64");
    EXPECT_TRUE(ls->age_confirm()->is_visible());
    EXPECT_TRUE(ls->eula_descr()->is_visible());
    ls->age_slider()->set_value(65);
    EXPECT_EQ(ls->age_label()->text(), "65+");
}

TEST_F(StartFixture, SecondStartShowsNoPageAndFollowsTheStoredConsent) {
    {
        // The first run lives in its own block, so it is shut down before the second one opens the
        // same folder.
        GameHarness g(dir.path());
        answer(g, 30, true, {});
        ASSERT_TRUE(g.run_until([&] { return g.world().loading_screen->finished(); }));
    }
    GameHarness g(dir.path());
    LoadingScreen* ls = g.world().loading_screen;
    ASSERT_TRUE(g.run_until([&] { return ls->finished(); }));
    EXPECT_FALSE(seen(ls, "consent form"));
    EXPECT_EQ(ls->current_page(), "");
    // No question was answered in this run, so there is nothing new to write to the settings.
    EXPECT_FALSE(ls->save_settings);
    EXPECT_TRUE(g.analytics().event_submission_enabled());
    EXPECT_FALSE(Globals::get()->tutorial_mode());
}

// The island can register before the loader threads or long after them. Both orders must give the
// same chain, apart from the one line that tells of the wait.
TEST_F(StartFixture, ChainRunsInOrderAndThreadFiveWaitsForTheIsland) {
    for (bool island_late : {false, true}) {
        SCOPED_TRACE(island_late ? "island registers after thread 3" : "island registers first");
        TempDir folder;
        {
            // A settings file makes this a later start: no pages.
            eng::make_dirs(folder.path() + "SaveData");
            // Analytics is left at its default here, which is why the expected log begins with
            // "analytics off".
            Settings s;
            s.version_string = "1.5.15";
            eng::write_file_atomic(folder.path() + "SaveData/Settings.res", s.to_text());
        }
        GameHarness g(folder.path(), !island_late);
        LoadingScreen* ls = g.world().loading_screen;
        if (island_late) {
            ASSERT_TRUE(g.run_until([&] { return seen(ls, "thread 4 started"); }));
            // Some frames without an island show that thread 5 is really held back and not just a
            // frame behind.
            g.frames(3);
            EXPECT_FALSE(seen(ls, "thread 5 started"));
            g.world().add_island(g.tree());
        }
        ASSERT_TRUE(g.run_until([&] { return ls->finished(); }));
        // The log is compared in two pieces, because "waiting for the island" appears in only one
        // of the two runs. Thread 3 starts without a logged join of thread 2, while threads 1 and
        // 3 are joined before the next carrot.
        const std::vector<std::string> expected_start = {"analytics off", "thread 1 started", "thread 1 joined",
                                                         "carrot 1",      "thread 2 started", "thread 3 started",
                                                         "thread 3 joined", "carrot 2",       "thread 4 started"};
        // Must come before the comparison: std::equal with three iterators does not check the
        // length of the log and would read past a shorter one. It also makes stepping back 5 lines
        // from the end valid.
        ASSERT_GE(ls->chain_log.size(), expected_start.size());
        EXPECT_TRUE(std::equal(expected_start.begin(), expected_start.end(), ls->chain_log.begin()));
        EXPECT_EQ(seen(ls, "waiting for the island"), island_late);
        std::vector<std::string> tail(ls->chain_log.end() - 5, ls->chain_log.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"thread 5 started", "thread 5 joined", "carrot 3", "fade out",
                                                  "load_finished"}));
        EXPECT_EQ(ls->carrot_idx, 3);
        EXPECT_TRUE(ls->load_finished);
        // The last stage may come some time after the loading screen has finished, so it is waited
        // for and not checked at once.
        ASSERT_TRUE(g.run_until([&] { return Globals::get()->is_load_stage_finished(Globals::DONE); }));
    }
}

TEST_F(StartFixture, OnceLoadedTheFadingScreenLetsTouchesThroughToTheIslandButNotInTheTutorial) {
    // Finds the control that would take a touch at this point and walks up its parents until it
    // meets the loading screen. Running out of parents, or finding no control at all, means the
    // touch is not held by that screen.
    auto on_loading_screen = [](GameHarness& g) {
        const eng::Node* n = g.tree().control_at({640, 360});
        while (n && n != g.world().loading_screen) n = n->parent();
        return n != nullptr;
    };
    {
        // First start, in the tutorial: the screen holds touches until its fade has ended.
        GameHarness g(dir.path());
        LoadingScreen* ls = g.world().loading_screen;
        answer(g, 17, false, {});
        // The third carrot comes before loading is marked as done. Checking here and again after
        // load_finished tells apart the two moments between which a later start begins to let
        // touches through.
        ASSERT_TRUE(g.run_until([&] { return ls->carrot_idx == 3; }));
        EXPECT_TRUE(on_loading_screen(g));
        ASSERT_TRUE(g.run_until([&] { return ls->load_finished; }));
        EXPECT_TRUE(Globals::get()->tutorial_mode());
        EXPECT_FALSE(ls->finished());
        EXPECT_TRUE(on_loading_screen(g));
        // The first start has to run to its end. A run broken off in the tutorial would have its
        // save wiped, and the next start would be a first start again.
        ASSERT_TRUE(g.run_until([&] { return ls->finished(); }));
    }
    // A later start: from the moment loading is done the island takes the touch, while the
    // screen still fades.
    GameHarness g(dir.path());
    LoadingScreen* ls = g.world().loading_screen;
    ASSERT_TRUE(g.run_until([&] { return ls->carrot_idx == 3; }));
    EXPECT_TRUE(on_loading_screen(g));
    ASSERT_TRUE(g.run_until([&] { return ls->load_finished; }));
    EXPECT_FALSE(Globals::get()->tutorial_mode());
    EXPECT_FALSE(ls->finished());
    EXPECT_FALSE(on_loading_screen(g));
}

// A marker file in the save folder exists while the tutorial runs. If a start finds it, the last
// run was broken off there, and the half-made save is thrown away. Once the tutorial has ended the
// marker goes, and the save counts.
TEST_F(StartFixture, QuittingDuringTheTutorialWipesTheSaveFolderAndItsEndKeepsIt) {
    {
        GameHarness g(dir.path());
        answer(g, 17, false, {});
        // Quit while the tutorial still runs (before start-up ends it).
        ASSERT_TRUE(g.run_until([&] { return Globals::get()->is_load_stage_finished(Globals::SETTINGS); }));
        EXPECT_TRUE(Globals::get()->tutorial_mode());
        EXPECT_TRUE(eng::file_exists(dir.path() + "SaveData/tutorial_mode"));
        // A file written by hand, so that the next start has a timestamp to lose. The unnamed
        // stream is closed at the end of the statement, so the number is on disk before the quit.
        std::ofstream(dir.path() + "SaveData/save_timestamp") << 12345;
    }
    GameHarness g(dir.path());
    LoadingScreen* ls = g.world().loading_screen;
    // The age page is itself a sign of the wipe: with settings still in the folder, this start
    // would have shown no pages.
    ASSERT_TRUE(g.run_until([&] { return ls->current_page() == "age_gate"; }));
    EXPECT_FALSE(Globals::get()->save_timestamp.has_value());
    EXPECT_FALSE(eng::file_exists(dir.path() + "SaveData/Settings.res"));
    // This time the tutorial ends: its marker goes and the save stays for the next start.
    answer(g, 17, false, {});
    ASSERT_TRUE(g.run_until([&] { return ls->finished() && !Globals::get()->tutorial_mode(); }));
    // The marker is deleted by the saver, so the file may outlast the change of mode for a moment.
    Globals::get()->finish_pending_saves();  // the saver deletes it
    EXPECT_FALSE(eng::file_exists(dir.path() + "SaveData/tutorial_mode"));
    EXPECT_EQ(Globals::get()->tutorial_phase(), Tutorial::TUTORIAL_DONE);
}

// Region decides the table: Singapore and plain zh go to zh_CN, Hong Kong goes to zh_TW, with or
// without the script ending some devices add.
TEST_F(StartFixture, DeviceLocaleRemap) {
    const std::pair<const char*, const char*> table[] = {
        {"zh_CN", "zh_CN"}, {"zh_SG", "zh_CN"}, {"zh", "zh_CN"},       {"zh_SG_#Hans", "zh_CN"}, {"zh_CN_#Hans", "zh_CN"},
        {"zh_TW", "zh_TW"}, {"zh_HK", "zh_TW"}, {"zh_HK_#Hant", "zh_TW"}, {"zh_TW_#Hant", "zh_TW"}, {"fr_FR", ""},
        {"en_US", ""},
    };
    for (auto& [device, game_locale] : table) EXPECT_EQ(constants::remap_locale(device), game_locale) << device;

    // With the Chinese tables loaded, a Hong Kong device shows the traditional texts.
    test_support::load_game_translations();
    // Loaded before the harness is built, so the button finds its text when the screen is made.
    // The two texts differ, so the check also proves which table was used.
    eng::Translations::get().load_csv_text("keys,zh_TW,zh_CN\nUI_CONFIRM,確認,确认\n", "test");
    GameHarness g(dir.path(), true, "zh_HK");
    EXPECT_EQ(eng::Translations::get().locale(), "zh_TW");
    EXPECT_EQ(g.world().loading_screen->age_confirm()->text(), "確認");
    // The translations are shared by the whole process, so a locale left at zh_TW would reach the
    // tests that run after this one.
    eng::Translations::get().set_locale("en");
}

// --- Globals helpers ---------------------------------------------------------------------------

TEST(GlobalsHelpers, VersionComparison) {
    struct Case {
        const char *a, *b;
        bool newer, equal_or_newer;
    };
    const Case cases[] = {
        {"1.10.0", "1.9.9", true, true}, {"1.9.9", "1.10.0", false, false}, {"1.2.0", "1.2.0", false, true},
        {"2.0.0", "1.99.99", true, true}, {"1.1.3", "1.2.0", false, false}, {"1.5.15", "1.2.0", true, true},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Globals::is_version_newer_than(c.a, c.b), c.newer) << c.a << " vs " << c.b;
        EXPECT_EQ(Globals::is_version_equal_or_newer_than(c.a, c.b), c.equal_or_newer) << c.a << " vs " << c.b;
    }
}

// Inside the folder lie a link to a directory and a link to a file, both pointing outside.
// Removing must delete the links themselves; going through the first would empty a folder that
// does not belong to the save.
TEST(GlobalsHelpers, RemoveRecursiveNeverFollowsALinkOutOfTheFolder) {
    namespace fs = std::filesystem;
    TempDir dir;
    std::string victim = dir.path() + "SaveData";
    std::string outside = dir.path() + "Precious";
    fs::create_directories(victim + "/Buns/Peaches");
    fs::create_directories(outside);
    std::ofstream(victim + "/Wallet.res") << "{}";
    std::ofstream(victim + "/Buns/Peaches/PhotoAlbum.res") << "{}";
    std::ofstream(outside + "/keep.txt") << "keep";
    fs::create_directory_symlink(outside, victim + "/Buns/link_to_precious");
    fs::create_symlink(outside + "/keep.txt", victim + "/file_link");

    Globals::remove_recursive(victim);
    // The folder can only be gone if everything in it went too, the links included.
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));

    // A path that does not exist is reported in the log and does not throw. Capturing has to be on
    // before the call, and both log settings are put back afterwards because other tests share
    // them.
    eng::log_capture(true);
    eng::log_set_stdout(false);
    Globals::remove_recursive(dir.path() + "Missing");
    EXPECT_NE(eng::log_captured().find("Error removing " + dir.path() + "Missing"), std::string::npos);
    eng::log_capture(false);
    eng::log_set_stdout(true);
}

}  // namespace
