// The real program, headless, driven by the scripts in tests/scripts: a first start answers
// the questions and a second start goes straight to the island.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

TEST(ScriptedRun, FirstStartThenSecondStart) {
    test_support::TempDir dir;
    auto first = test_support::run_game_script(dir.path(), "first_start.txt");
    ASSERT_EQ(first.exit_code, 0) << first.log;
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
    auto second = test_support::run_game_script(dir.path(), "second_start.txt");
    ASSERT_EQ(second.exit_code, 0) << second.log;
    EXPECT_TRUE(eng::file_exists(dir.path() + "island_second_start.png"));
}

}  // namespace
