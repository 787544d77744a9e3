// Quitting: the window's close asks first, Yes saves every record and ends the game; nothing
// is written while the tutorial runs; a quit during loading waits for the loaders. And the
// analytics events follow the player's consent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/files.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/ui/ui.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using test_support::GameHarness;
using test_support::TempDir;

// Every file below the save folder with its contents, to see whether anything was written.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) out[e.path().string()] = eng::read_file(e.path().string()).value_or("");
    return out;
}

int count_lines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
    return n;
}

TEST(Quit, ClosingTheWindowAsksThenYesSavesEverythingAndEndsTheGame) {
    TempDir dir;
    auto run = test_support::run_game_script(dir.path(), "close_quit.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    EXPECT_TRUE(eng::file_exists(dir.path() + "close_quit_confirmation.png"));
    EXPECT_FALSE(eng::file_exists(dir.path() + "close_still_running.png"));
    size_t saving = run.log.find("saving..."), quitting = run.log.find("quitting");
    ASSERT_NE(saving, std::string::npos);
    ASSERT_NE(quitting, std::string::npos);
    EXPECT_LT(saving, quitting);
    std::string save = dir.path() + "user/SaveData/";
    for (const char* f : {"save_timestamp", "Island.res", "Wallet.res", "ShopStock.res", "Settings.res",
                          "Achievements.res", "Inventory/Inventory.res", "PhotoAlbum/PhotoAlbum.res"})
        EXPECT_TRUE(eng::file_exists(save + f)) << f;
    for (auto& [path, _] : snapshot(save)) EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
    // The quit was written: the time stamp is that of the run's clock.
    auto stamp = eng::read_file(save + "save_timestamp");
    ASSERT_TRUE(stamp);
    EXPECT_GT(std::stoll(*stamp), 1777000000LL);
}

struct QuitHarness : ::testing::Test {
    TempDir dir;
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }
    void later_start_folder() {
        GameHarness g(dir.path());
        LoadingScreen* ls = g.world().loading_screen;
        EXPECT_TRUE(g.run_until([&] { return ls->current_page() == "age_gate" && !ls->animating(); }));
        ls->age_slider()->set_value(12);
        EXPECT_TRUE(g.run_until([&] { return !ls->animating(); }));
        ls->age_confirm()->pressed.emit();
        EXPECT_TRUE(g.run_until([&] {
            return ls->finished() && !Globals::get()->tutorial_mode() &&
                   Globals::get()->is_load_stage_finished(Globals::DONE) && !Globals::get()->saves_pending();
        }));
    }
};

TEST_F(QuitHarness, QuittingDuringTheTutorialWritesNothing) {
    later_start_folder();
    GameHarness g(dir.path());
    ASSERT_TRUE(g.run_until([&] {
        return g.world().loading_screen->finished() && Globals::get()->is_load_stage_finished(Globals::DONE) &&
               !Globals::get()->saves_pending();
    }));
    g.frames(5);
    Globals::get()->set_tutorial_mode(true);  // as if the tutorial were still running
    // A save asked for before the tutorial flag went up may still be on its way to the disk.
    g.frames(2);
    ASSERT_TRUE(g.run_until([&] { return !Globals::get()->saves_pending(); }));
    auto before = snapshot(dir.path() + "SaveData");
    g.clock().advance(3600);
    Globals::get()->quit_game();
    ASSERT_TRUE(g.run_until([&] { return g.tree().quit_requested(); }));
    EXPECT_EQ(snapshot(dir.path() + "SaveData"), before);
}

TEST_F(QuitHarness, QuittingWhileTheLoadersRunWaitsSavesAndEnds) {
    later_start_folder();
    GameHarness g(dir.path());
    ASSERT_FALSE(Globals::get()->is_load_stage_finished(Globals::DONE));
    g.clock().advance(3600);
    long long asked_at = g.clock().unix_seconds();
    Globals::get()->quit_game();  // before the first frame: every loader is still to come
    bool saw_quit_before_done = false;
    ASSERT_TRUE(g.run_until([&] {
        if (g.tree().quit_requested() && !Globals::get()->is_load_stage_finished(Globals::DONE))
            saw_quit_before_done = true;
        return g.tree().quit_requested();
    }));
    EXPECT_FALSE(saw_quit_before_done);
    auto stamp = eng::read_file(dir.path() + "SaveData/save_timestamp");
    ASSERT_TRUE(stamp);
    EXPECT_GE(std::stoll(*stamp), asked_at);  // written by this quit, not left from before
}

TEST(QuitAnalytics, ADamagedRecordIsReportedOnlyWithConsent) {
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent ? "consent on" : "consent off");
        TempDir dir;
        auto first = test_support::run_game_script(dir.path(), consent ? "first_start.txt" : "close_quit.txt");
        ASSERT_EQ(first.exit_code, 0) << first.log;
        std::ofstream(dir.path() + "user/SaveData/Wallet.res", std::ios::trunc) << "{ not a wallet";
        std::error_code ec;
        fs::remove(dir.path() + "user/analytics_events.jsonl", ec);
        auto second = test_support::run_game_script(dir.path(), "second_start.txt");
        ASSERT_EQ(second.exit_code, 0) << second.log;
        std::string events = eng::read_file(dir.path() + "user/analytics_events.jsonl").value_or("");
        if (consent) {
            EXPECT_EQ(count_lines(events, "\"severity\":\"Critical\""), 1) << events;
            EXPECT_NE(events.find("Unable to load: " + dir.path() + "user/SaveData/Wallet.res"), std::string::npos)
                << events;
        } else {
            EXPECT_EQ(events, "");
        }
        EXPECT_TRUE(eng::file_exists(dir.path() + "user/SaveData/Wallet.res.corrupt"));
    }
}

}  // namespace
