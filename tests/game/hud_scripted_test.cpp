// The real program, headless, with the HUD: the menu bar opened with M, the arrange mode with
// D, the bottom bar faded and back by taps on the clock, the window turned to portrait, and a
// small narrow window with the camera's choice of photo size and the shop
// (tests/scripts/hud.txt).
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image.h"
#include "support/game_harness.h"
#include "support/game_process.h"

namespace {

TEST(HudScriptedRun, MenuBarShortcutsAndTheClockInBothOrientations) {
    test_support::TempDir dir;
    auto run = test_support::run_game_script(dir.path(), "hud.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    for (const char* shot : {"hud_island.png", "hud_menu_arrange.png", "hud_bottom_bar_faded.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 1280) << shot;
    }
    eng::Image portrait = eng::Image::load_png(dir.path() + "hud_portrait.png");
    EXPECT_EQ(portrait.width(), 720);
    EXPECT_EQ(portrait.height(), 1280);
    for (const char* shot : {"hud_narrow.png", "hud_narrow_camera_choice.png", "hud_narrow_shop.png"}) {
        eng::Image img = eng::Image::load_png(dir.path() + shot);
        EXPECT_EQ(img.width(), 400) << shot;
        EXPECT_EQ(img.height(), 900) << shot;
    }
}

}  // namespace
