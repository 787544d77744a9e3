// The loading screen's fade-out: while it fades, its sky and sea show the opaque picture laid
// over the island at the fade's alpha, as they did when drawn as translucent triangles.
#include <gtest/gtest.h>

#include "drawn_game_fixture.h"
#include "game/game_world.h"
#include "game/state/loading_screen.h"
#include "support/game_harness.h"

namespace {

int channel(std::uint32_t p, int i) { return int((p >> (8 * i)) & 0xff); }

TEST(LoadingScreenFade, TheFadingSkyIsTheOpaqueSkyOverTheIslandAtTheFadesAlpha) {
    test_support::TempDir dir;
    test_support::DrawnGame game(dir.path() + "user/");
    ASSERT_TRUE(game.ok);
    LoadingScreen* ls = game.game->world().loading_screen;
    ASSERT_TRUE(ls);
    auto* content = dynamic_cast<eng::Control*>(ls->find_child("Content"));
    ASSERT_TRUE(content);
    eng::SceneTree& tree = game.game->tree();
    // A still frame: nothing moves, the fade's tween included.
    auto still = [&]() {
        game.canvas.capture = true;
        tree.iterate(0.0, game.canvas.painter.get());
        game.canvas.capture = false;
        return game.canvas.last;
    };
    // The left edge below the clouds and clear of the title, the bun and the carrots: only the
    // gradients of the sky and the sea are drawn there.
    const int x0 = 10, x1 = 40;
    const int rows[] = {300, 380, 460, 500, 515, 525, 560, 620, 700};

    ASSERT_TRUE(game.run_until([&] { return ls->load_finished; }));
    // The frame before the fade starts shows the sky opaque.
    const eng::Image opaque = still();
    int checked = 0;
    for (int step = 0; step < 12; ++step) {
        game.frame();
        const float a = content->modulate().a;
        if (!(a > 0.05f && a < 0.95f)) continue;
        const eng::Image faded = still();
        content->hide();
        const eng::Image behind = still();
        content->show();
        for (int y : rows)
            for (int x = x0; x < x1; x += 7) {
                const std::size_t i = std::size_t(y) * opaque.width() + x;
                for (int c = 0; c < 3; ++c) {
                    const float want = a * channel(opaque.data()[i], c) + (1 - a) * channel(behind.data()[i], c);
                    EXPECT_NEAR(channel(faded.data()[i], c), want, 3.0)
                        << "alpha " << a << " at " << x << "," << y << " channel " << c;
                }
            }
        ++checked;
    }
    EXPECT_GE(checked, 3) << "frames seen mid-fade";
}

}  // namespace
