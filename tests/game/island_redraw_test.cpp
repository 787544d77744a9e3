// Frames drawn only where they changed show what a whole redraw shows: the island from the save
// maker, drawn headless frame after frame with the partial redraw on, is checked pixel for
// pixel against the same frame drawn whole, after a camera pan, buns coming and going, and a
// step of the day-night tint; with the frames kept on the window, and kept in a texture as on
// GPU renderers. And objects skipped while off the window would have drawn nothing on it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <typeinfo>
#include <vector>
#include <sys/wait.h>

#include "drawn_game_fixture.h"
#include "engine/io/files.h"
#include "game/island/island.h"
#include "game/interactables/interactable.h"
#include "game/island/prop.h"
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

// A user folder with an island from the save maker.
void make_island(test_support::TempDir& dir, const std::string& user, const std::string& args) {
    eng::make_dirs(user);
    std::string cmd = "'" + std::string(POME_MAKE_SAVE_EXE) + "' --out '" + user + "' " + args + " > '" + dir.path() +
                      "make_save.log' 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << eng::read_file(dir.path() + "make_save.log").value_or("");
}

class IslandRedraw : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Kept, IslandRedraw, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InTexture" : "OnWindow";
                         });

TEST_P(IslandRedraw, PartialFramesMatchWholeOnesThroughPanBunsAndDusk) {
    test_support::TempDir dir;
    const std::string user = dir.path() + "user/";
    ASSERT_NO_FATAL_FAILURE(make_island(dir, user, "--items 40 --structures 4 --plants 12 --buns 8 --seed 5"));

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

namespace {

// Objects of the island's sorting groups whose draw bounds are off the window now, and how
// many have bounds at all.
struct Skipped {
    int off = 0, bounded = 0;
};
Skipped skipped_objects(Island& island, eng::SceneTree& tree) {
    Skipped out;
    const eng::Vec2 window = tree.window_size();
    const eng::Transform2D stretch = tree.stretch_transform();
    for (eng::Node2D* group : {island.interactables_node, island.plants_node, island.collectables_node})
        for (eng::Node* n : group->children()) {
            auto* item = dynamic_cast<eng::CanvasItem*>(n);
            if (!item || !item->has_draw_bounds()) continue;
            ++out.bounded;
            const eng::Rect2 b = Prop::box_under(stretch * item->get_screen_transform(), item->draw_bounds());
            if (b.end().x < 0 || b.end().y < 0 || b.position.x > window.x || b.position.y > window.y) ++out.off;
        }
    return out;
}

}  // namespace

// Objects wholly off the window are skipped by the frame's walk (their draw bounds): each
// moment drawn so is checked pixel for pixel against it drawn with every object walked, while
// pans bring objects in from each side and a zoom from all of them, and with each kind of
// object put just past each edge, so no object comes in late or loses a part at the edge.
TEST(IslandCull, SkippedObjectsWouldDrawNothingOnTheWindowThroughPansAndAZoom) {
    test_support::TempDir dir;
    const std::string user = dir.path() + "user/";
    ASSERT_NO_FATAL_FAILURE(make_island(dir, user, "--items 70 --structures 5 --plants 20 --buns 14 --seed 9"));
    DrawnGame game(user);
    ASSERT_TRUE(game.ok);
    ASSERT_TRUE(game.start());
    Island& island = *game.game->world().island;
    eng::SceneTree& tree = game.game->tree();
    ASSERT_TRUE(tree.cull_draw_bounds());
    ASSERT_TRUE(game.run_until([&] { return !island.spawn_in_progress(); }));
    // Room for every copy the zoomed-out island asks for: none is dropped and made again,
    // differently, between the two draws compared.
    game.canvas.painter->set_tint_cache_limits(std::size_t(1) << 20, std::size_t(1) << 33);
    game.canvas.painter->set_turned_cache_limits(std::size_t(1) << 20, std::size_t(1) << 33);
    game.frames(60);

    int checked = 0, most_off = 0, least_off = 1 << 30;
    auto check = [&](const std::string& moment) {
        const Skipped now = skipped_objects(island, tree);
        most_off = std::max(most_off, now.off);
        least_off = std::min(least_off, now.off);
        // The same moment drawn whole with every object walked, then as frames are drawn
        // (off-window objects skipped). Copies are made a few a frame and after a few asks,
        // so the first is drawn until it stops changing: the second then finds every copy it
        // needs made, whatever the order the asks came in.
        eng::Renderer& renderer = game.canvas.renderer;
        eng::Painter& painter = *game.canvas.painter;
        const eng::Color clear = tree.frame_clear_color(renderer);
        auto draw_whole = [&](bool cull) {
            tree.set_cull_draw_bounds(cull);
            renderer.begin_frame(clear, false);
            painter.begin_kept_frame();
            tree.draw(painter);
            painter.end_kept_frame(clear, true);
            tree.set_cull_draw_bounds(true);
            return renderer.read_pixels();
        };
        auto same = [](const eng::Image& a, const eng::Image& b) {
            return a.width() == b.width() && a.height() == b.height() &&
                   std::equal(a.data(), a.data() + std::size_t(a.width()) * a.height(), b.data());
        };
        // Drawn until two draws in a row agree.
        auto settled = [&](bool cull) {
            eng::Image last = draw_whole(cull);
            for (int i = 0; i < 12; ++i) {
                eng::Image again = draw_whole(cull);
                const bool done = same(last, again);
                last = std::move(again);
                if (done) break;
            }
            return last;
        };
        eng::Image whole = settled(false);
        const eng::Image drawn = settled(true);
        // While zooming, a scaled or turned copy can still come in between two whole draws:
        // the skipped one must match the one walked before it or the one walked after it.
        if (!same(drawn, whole)) whole = settled(false);
        ++checked;
        ASSERT_EQ(drawn.width(), whole.width());
        ASSERT_EQ(drawn.height(), whole.height());
        long differ = 0;
        int fx = -1, fy = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.data()[std::size_t(y) * drawn.width() + x] != whole.data()[std::size_t(y) * whole.width() + x])
                    if (differ++ == 0) fx = x, fy = y;
        if (differ) {
            const std::string shots = test_support::screenshot_dir();
            drawn.save_png(shots + "cull_" + moment + "_skipped.png");
            whole.save_png(shots + "cull_" + moment + "_all.png");
        }
        EXPECT_EQ(differ, 0) << moment << ": " << now.off << " of " << now.bounded << " objects skipped; first at " << fx
                             << "," << fy << " (pictures in " << test_support::screenshot_dir() << ")";
    };
    check("start");
    // Each way in turn, checked every frame while objects come in across that edge.
    const std::pair<SDL_Keycode, const char*> pans[] = {
        {SDLK_RIGHT, "right"}, {SDLK_DOWN, "down"}, {SDLK_LEFT, "left"}, {SDLK_UP, "up"}, {SDLK_LEFT, "left_again"}};
    for (const auto& [k, name] : pans) {
        key(game, k, true);
        for (int i = 0; i < 8; ++i) {
            game.frame();
            check(std::string(name) + "_" + std::to_string(i));
        }
        key(game, k, false);
        game.frames(20);
        check(std::string(name) + "_rest");
    }
    // Zoomed out: objects come in on every side at once; a pan while zoomed out; then back in.
    auto wheel = [&](float step) {
        eng::InputEvent e;
        e.type = eng::InputType::WHEEL;
        e.position = {640, 360};
        e.wheel = {0, step};
        game.send(e);
        for (int i = 0; i < 4; ++i) {
            game.frame();
            check("zoom_" + std::to_string(checked));
        }
        game.frames(30);
        check("zoom_rest_" + std::to_string(checked));
    };
    wheel(-1);
    wheel(-1);
    key(game, SDLK_RIGHT, true);
    for (int i = 0; i < 6; ++i) {
        game.frame();
        check("zoomed_right_" + std::to_string(i));
    }
    key(game, SDLK_RIGHT, false);
    wheel(1);
    wheel(1);
    // Each kind of object (and a few with buns seated) with its bounds just off each edge
    // of the window in turn, the camera put there directly: nothing of it may show.
    std::map<std::string, int> kinds;
    std::vector<eng::CanvasItem*> sample;
    int with_buns = 0;
    for (eng::Node2D* group : {island.interactables_node, island.plants_node, island.collectables_node})
        for (eng::Node* n : group->children()) {
            auto* item = dynamic_cast<eng::CanvasItem*>(n);
            if (!item || !item->has_draw_bounds()) continue;
            auto* seated = dynamic_cast<Interactable*>(n);
            const bool buns = seated && seated->buns->child_count() > 0 && with_buns < 4;
            if (++kinds[typeid(*n).name()] <= 3 || buns) sample.push_back(item);
            with_buns += buns;
        }
    EXPECT_GE(kinds.size(), 3u);
    const eng::Transform2D camera = tree.canvas_transform();
    const eng::Vec2 window = tree.window_size();
    int edges = 0;
    for (eng::CanvasItem* item : sample) {
        // Its box on the window now, and the moves that put it just past each edge.
        tree.set_canvas_transform(camera);
        const eng::Rect2 b = Prop::box_under(tree.stretch_transform() * item->get_screen_transform(), item->draw_bounds());
        const eng::Vec2 mid = window * 0.5f - b.center();
        const eng::Vec2 by[] = {{-5 - b.end().x, mid.y}, {window.x + 5 - b.position.x, mid.y},
                                {mid.x, -5 - b.end().y}, {mid.x, window.y + 5 - b.position.y}};
        for (int e = 0; e < 4; ++e) {
            tree.set_canvas_transform(eng::Transform2D::translation(by[e] / tree.canvas_scale()) * camera);
            check(item->name() + "_edge" + std::to_string(e));
            ++edges;
        }
    }
    tree.set_canvas_transform(camera);
    EXPECT_GE(edges, 12);
    EXPECT_GE(with_buns, 1);
    EXPECT_GE(checked, 90);
    // Not a check of nothing: many objects were off the window at every moment, and the pans
    // changed how many.
    const Skipped at_end = skipped_objects(island, tree);
    EXPECT_GT(at_end.bounded, 60);
    EXPECT_GT(least_off, 10);
    EXPECT_GT(most_off, least_off);
}
