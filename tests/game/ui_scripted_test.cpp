// The real program, headless: Escape on the free island asks before quitting, the popup
// follows the window into portrait, and Yes ends the game (tests/scripts/ui_quit.txt).
#include <gtest/gtest.h>

#include <string>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

TEST(UiScriptedRun, BackOnTheIslandAsksAndYesQuits) {
    test_support::TempDir dir;
    auto run = test_support::run_game_script(dir.path(), "ui_quit.txt");
    const std::string& log = run.log;
    ASSERT_EQ(run.exit_code, 0) << log;
    EXPECT_NE(log.find("go back request"), std::string::npos);
    EXPECT_NE(log.find("quitting"), std::string::npos);
    eng::Image landscape = eng::Image::load_png(dir.path() + "ui_quit_confirmation.png");
    EXPECT_EQ(landscape.width(), 1280);
    eng::Image portrait = eng::Image::load_png(dir.path() + "ui_quit_confirmation_portrait.png");
    EXPECT_EQ(portrait.width(), 720);
    EXPECT_EQ(portrait.height(), 1280);
    EXPECT_FALSE(eng::file_exists(dir.path() + "ui_still_running.png"));
}

}  // namespace
