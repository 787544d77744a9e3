// Frames drawn only where they changed show what a whole redraw shows: the island from the save
// maker, drawn headless frame after frame with the partial redraw on, is checked pixel for
// pixel against the same frame drawn whole, after a camera pan, buns coming and going, and a
// step of the day-night tint; with the frames kept on the window, and kept in a texture as on
// GPU renderers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sys/wait.h>

#include "drawn_game_fixture.h"
#include "engine/io/files.h"
#include "game/island/island.h"
#include "game/state/time.h"
#include "support/game_process.h"

namespace {

using test_support::DrawnGame;

// The moment just presented (drawn only where it changed since the frame before) against the
// same frame's draw calls drawn whole.
struct Redraws {
    DrawnGame& game;
    int partial_frames = 0, skipped_frames = 0, frames_run = 0, checked = 0, checked_partial = 0;

    void frames(int n) {
        eng::SceneTree& tree = game.game->tree();
        for (int i = 0; i < n; ++i) {
            game.frame();
            ++frames_run;
            if (!tree.last_frame_presented()) ++skipped_frames;
            else if (!tree.last_redraw().full) ++partial_frames;
        }
    }
    void check(const std::string& moment) {
        game.canvas.capture = true;
        frames(1);
        game.canvas.capture = false;
        const eng::Image kept = game.canvas.last;
        eng::Painter& painter = *game.canvas.painter;
        // A lit frame is drawn whole anyway.
        const bool partial = !game.game->tree().last_redraw().full;
        if (!painter.redraw_last_kept_frame()) return;
        ++checked;
        checked_partial += partial;
        const eng::Image whole = game.canvas.renderer.read_pixels();
        ASSERT_EQ(kept.width(), whole.width()) << moment;
        ASSERT_EQ(kept.height(), whole.height()) << moment;
        long differ = 0;
        int fx = -1, fy = -1;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                if (kept.data()[std::size_t(y) * kept.width() + x] != whole.data()[std::size_t(y) * whole.width() + x]) {
                    if (differ++ == 0) fx = x, fy = y;
                }
        if (differ) {
            const std::string dir = test_support::screenshot_dir();
            kept.save_png(dir + "redraw_" + moment + "_partial.png");
            whole.save_png(dir + "redraw_" + moment + "_whole.png");
        }
        EXPECT_EQ(differ, 0) << moment << ": first at " << fx << "," << fy << " (pictures in "
                             << test_support::screenshot_dir() << ")";
    }
};

void key(DrawnGame& g, SDL_Keycode k, bool pressed) {
    eng::InputEvent e;
    e.type = eng::InputType::KEY;
    e.keycode = k;
    e.pressed = pressed;
    g.send(e);
}

class IslandRedraw : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Kept, IslandRedraw, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InTexture" : "OnWindow";
                         });

TEST_P(IslandRedraw, PartialFramesMatchWholeOnesThroughPanBunsAndDusk) {
    test_support::TempDir dir;
    const std::string user = dir.path() + "user/";
    eng::make_dirs(user);
    std::string cmd = "'" + std::string(POME_MAKE_SAVE_EXE) + "' --out '" + user +
                      "' --items 40 --structures 4 --plants 12 --buns 8 --seed 5 > '" + dir.path() +
                      "make_save.log' 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << eng::read_file(dir.path() + "make_save.log").value_or("");

    DrawnGame game(user);
    ASSERT_TRUE(game.ok);
    game.canvas.painter->set_kept_frames_in_texture(GetParam());
    ASSERT_TRUE(game.canvas.painter->can_keep_frames());
    ASSERT_TRUE(game.start());
    Island& island = *game.game->world().island;
    ASSERT_TRUE(game.run_until([&] { return !island.spawn_in_progress(); }));
    Redraws redraws{game};
    redraws.frames(90);
    redraws.check("start");

    // The camera pans right and down, then comes to rest.
    key(game, SDLK_RIGHT, true);
    redraws.frames(25);
    redraws.check("panning");
    key(game, SDLK_RIGHT, false);
    key(game, SDLK_DOWN, true);
    redraws.frames(20);
    key(game, SDLK_DOWN, false);
    redraws.frames(60);
    redraws.check("panned");

    // Two hours away: the seated buns go and others come, with their pops and sparkles.
    game.game->tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
    game.game->clock().advance(7200);
    redraws.frames(10);
    game.game->tree().notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
    for (int i = 0; i < 6; ++i) {
        redraws.frames(30);
        redraws.check("buns_" + std::to_string(i));
    }

    // Late afternoon: the tint steps towards sunset minute by minute.
    game.game->clock().set_local(2026, 5, 1, 16, 20, 0);
    redraws.frames(5);
    redraws.check("dusk_before");
    game.game->clock().advance(60);
    redraws.frames(2);
    redraws.check("dusk_step");
    redraws.frames(60);
    redraws.check("dusk_after");

    EXPECT_GE(redraws.checked, 10);
    EXPECT_GE(redraws.checked_partial, 5);
    // The shortcut was taken: most frames were drawn in part, or not at all.
    EXPECT_GT(redraws.partial_frames + redraws.skipped_frames, redraws.frames_run / 3)
        << redraws.partial_frames << " partial, " << redraws.skipped_frames << " skipped of " << redraws.frames_run;
}

}  // namespace
