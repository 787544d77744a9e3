// The real program, headless, driven by the scripts in tests/scripts: a first start answers
// the questions and a second start goes straight to the island.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "support/game_harness.h"

namespace {

std::string scripts_dir() { return std::string(POME_DATA_DIR) + "/../tests/scripts/"; }

int run_game(const std::string& dir, const std::string& script) {
    std::string cmd = "cd '" + dir + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                      std::string(POME_GAME_EXE) + "' --headless --seed 7 --clock 2026-05-01T10:00:00 --user-dir '" +
                      dir + "user' --script '" + scripts_dir() + script + "' > '" + dir + script + ".log' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScriptedRun, FirstStartThenSecondStart) {
    test_support::TempDir dir;
    ASSERT_EQ(run_game(dir.path(), "first_start.txt"), 0) << *eng::read_file(dir.path() + "first_start.txt.log");
    for (const char* shot : {"age_gate.png", "age_gate_65.png", "consent.png", "island.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 1280) << shot;
        EXPECT_EQ(img.height(), 720) << shot;
    }
    auto settings = eng::read_file(dir.path() + "user/SaveData/Settings.res");
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->find("\"analytics\": true"), std::string::npos) << *settings;
    EXPECT_NE(settings->find("\"analytics_eligible\": true"), std::string::npos) << *settings;

    // A later start shows no page: the script waits for the end of start-up and would time out.
    ASSERT_EQ(run_game(dir.path(), "second_start.txt"), 0) << *eng::read_file(dir.path() + "second_start.txt.log");
    EXPECT_TRUE(eng::file_exists(dir.path() + "island_second_start.png"));
}

}  // namespace
