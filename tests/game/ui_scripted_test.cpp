// The real program, headless: Escape on the free island asks before quitting, the popup
// follows the window into portrait, and Yes ends the game (tests/scripts/ui_quit.txt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "support/game_harness.h"

namespace {

TEST(UiScriptedRun, BackOnTheIslandAsksAndYesQuits) {
    test_support::TempDir dir;
    std::string script = std::string(POME_DATA_DIR) + "/../tests/scripts/ui_quit.txt";
    std::string cmd = "cd '" + dir.path() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                      std::string(POME_GAME_EXE) + "' --headless --seed 7 --clock 2026-05-01T10:00:00 --user-dir '" +
                      dir.path() + "user' --script '" + script + "' > '" + dir.path() + "run.log' 2>&1";
    int status = std::system(cmd.c_str());
    std::string log = eng::read_file(dir.path() + "run.log").value_or("");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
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
