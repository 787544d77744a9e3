// The island's ground: its still layers are baked on a worker, and while the loading screen
// covers it a frame neither fills nor scales them nor waits for them; once it shows, it holds
// the pixels of the ground baked and scaled on the main thread, pan and zoom included.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>

#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"
#include "game/game_world.h"
#include "game/island/beach_area.h"
#include "game/island/island_data.h"
#include "game/island/island_ground.h"
#include "support/headless_canvas.h"

namespace {

// Two grounds in one tree, one drawn at a time: `worker`, baked on the worker under a cover,
// and `plain`, drawn as before through the painter's own scaled copy of the baked picture.
struct GroundStage {
    test_support::HeadlessCanvas canvas{640, 360};
    eng::SceneTree tree;
    IslandGround* worker = nullptr;
    IslandGround* plain = nullptr;

    GroundStage() {
        canvas.capture_from(tree);
        const IslandData& data = IslandData::shared(find_data_dir());
        worker = tree.root()->add<IslandGround>(data);
        plain = tree.root()->add<IslandGround>(data);
        plain->on_screen_copy = false;
        view({0, 0}, 1.0f);
    }
    void view(eng::Vec2 centre, float zoom) {
        tree.set_canvas_transform(eng::Transform2D::make(eng::Vec2{320, 180} - centre / zoom, 0, {1 / zoom, 1 / zoom}));
    }
    eng::Image frame(IslandGround* shown) {
        worker->set_visible(shown == worker);
        plain->set_visible(shown == plain);
        canvas.capture = true;
        // No time passes: the glints drawn live over the still layers stay where they are.
        tree.iterate(0.0, canvas.painter.get());
        canvas.capture = false;
        return canvas.last;
    }
};

long differing(const eng::Image& a, const eng::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    long n = 0;
    for (int i = 0, e = a.width() * a.height(); i < e; ++i) n += a.data()[i] != b.data()[i];
    return n;
}

TEST(IslandGround, CoveredItBakesOnAWorkerThenShowsTheSamePixelsThroughPanAndZoom) {
    GroundStage stage;
    ASSERT_TRUE(stage.canvas.ok);
    bool hidden = true;
    stage.worker->covered = [&hidden]() { return hidden; };
    // The worker is held before it bakes until the covered frames are done.
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    stage.worker->before_bake = [gate]() { gate.wait(); };

    // Covered frames go on without the ground: nothing is drawn of it.
    for (int i = 0; i < 2; ++i) {
        const eng::Image covered = stage.frame(stage.worker);
        const std::uint32_t clear = covered.data()[0];
        long drawn = 0;
        for (int k = 0, e = covered.width() * covered.height(); k < e; ++k) drawn += covered.data()[k] != clear;
        EXPECT_EQ(drawn, 0) << "covered frame " << i;
        EXPECT_TRUE(stage.worker->baking());
    }

    // Uncovered, it waits for the worker; the bake ran there, not here, and made the picture
    // at the size it is blitted at.
    go.set_value();
    hidden = false;
    stage.frame(stage.worker);
    EXPECT_FALSE(stage.worker->baking());
    EXPECT_NE(stage.worker->baked_on(), std::thread::id());
    EXPECT_NE(stage.worker->baked_on(), std::this_thread::get_id());
    EXPECT_TRUE(stage.worker->has_on_screen_copy());

    // The plain ground's first frames blit unscaled pictures until the painter's scaled copy
    // is made; from then on both show the same pixels.
    struct Moment {
        const char* what;
        eng::Vec2 centre;
        float zoom;
        bool own_copy;  // the worker's ground still blits its own picture
    };
    const Moment moments[] = {{"at_rest", {0, 0}, 1.0f, true},
                              {"panned", {-410, 260}, 1.0f, true},
                              {"zoomed_out", {0, 0}, 1.7f, false},
                              {"back_in", {120, -80}, 1.0f, false}};
    for (const Moment& m : moments) {
        stage.view(m.centre, m.zoom);
        for (int i = 0; i < 3; ++i) {
            stage.frame(stage.plain);
            stage.frame(stage.worker);
        }
        const eng::Image expected = stage.frame(stage.plain);
        const eng::Image shown = stage.frame(stage.worker);
        EXPECT_EQ(stage.worker->has_on_screen_copy(), m.own_copy) << m.what;
        const long differ = differing(shown, expected);
        EXPECT_EQ(differ, 0) << m.what;
        if (differ != 0) {
            shown.save_png(test_support::screenshot_dir() + "ground_worker_" + m.what + ".png");
            expected.save_png(test_support::screenshot_dir() + "ground_main_" + m.what + ".png");
        }
    }
}

// A ground drawn frame after frame, its view and its node moving, against a ground made anew
// for each moment: tufts and glints skipped off the window come back when the view reaches them,
// and tufts added later are drawn too.
TEST(IslandGround, WhatTheViewLeftOffShowsAgainWhenItComesBack) {
    GroundStage stage;
    ASSERT_TRUE(stage.canvas.ok);
    const IslandData& data = IslandData::shared(find_data_dir());
    IslandGround* kept = stage.worker;
    stage.tree.root()->remove_child(stage.plain);
    delete stage.plain;
    stage.plain = nullptr;
    std::vector<eng::Cell> more;
    for (int x = -30; x < 30; x += 3)
        for (int y = -18; y < 18; y += 2) more.push_back({x, y});
    struct Moment {
        const char* what;
        eng::Vec2 centre;
        float zoom;
        eng::Vec2 node_at;
        float node_scale;
        bool add_cells;
    };
    const Moment moments[] = {{"start", {0, 0}, 1.0f, {0, 0}, 1.0f, false},
                              {"far_left", {-1300, 500}, 0.8f, {0, 0}, 1.0f, false},
                              {"far_right", {1250, -300}, 1.0f, {0, 0}, 1.0f, false},
                              {"node_moved", {1250, -300}, 1.0f, {-900, 420}, 1.0f, false},
                              {"node_scaled", {-200, 100}, 1.0f, {40, 30}, 1.6f, false},
                              {"more_tufts", {300, 200}, 0.7f, {0, 0}, 1.0f, true}};
    for (const Moment& m : moments) {
        if (m.add_cells) kept->add_free_cells(more);
        IslandGround* fresh = stage.tree.root()->add<IslandGround>(data);
        if (m.add_cells) fresh->add_free_cells(more);
        stage.view(m.centre, m.zoom);
        for (IslandGround* g : {kept, fresh}) {
            g->set_position(m.node_at);
            g->set_scale({m.node_scale, m.node_scale});
        }
        auto frame = [&](IslandGround* shown) {
            kept->set_visible(shown == kept);
            fresh->set_visible(shown == fresh);
            stage.canvas.capture = true;
            stage.tree.iterate(0.0, stage.canvas.painter.get());
            stage.canvas.capture = false;
            return stage.canvas.last;
        };
        // A few frames each first: scaled copies of the baked picture are made on the second ask.
        for (int i = 0; i < 3; ++i) {
            frame(fresh);
            frame(kept);
        }
        const eng::Image expected = frame(fresh);
        const eng::Image shown = frame(kept);
        const long differ = differing(shown, expected);
        EXPECT_EQ(differ, 0) << m.what;
        if (differ != 0) {
            shown.save_png(test_support::screenshot_dir() + "ground_kept_" + m.what + ".png");
            expected.save_png(test_support::screenshot_dir() + "ground_fresh_" + m.what + ".png");
        }
        eng::Node::free_now(fresh);
    }
}

// A beach strip's sand is worked out once: moved, scaled, tinted, off the window and back, it
// shows what a strip drawing it for the first time shows.
TEST(BeachArea, TheSandWorkedOutOnceFollowsTheStripAndTheView) {
    test_support::HeadlessCanvas canvas{640, 360};
    ASSERT_TRUE(canvas.ok);
    eng::SceneTree tree;
    canvas.capture_from(tree);
    std::vector<eng::Vec2> sand, surf;
    for (int i = 0; i < 10; ++i) sand.push_back({float(i) * 40, 20.0f * std::sin(float(i))});
    for (int i = 9; i >= 0; --i) sand.push_back({float(i) * 40 + 10, 150.0f + 15.0f * std::cos(float(i))});
    for (int i = 0; i < 10; ++i) surf.push_back({float(i) * 40, -30});
    auto strip = [&] {
        auto* b = new BeachArea("Strip", sand, surf, {200, 80});
        // Only the sand: the waves and the lock are not what is kept here.
        for (eng::Node* c : b->children())
            if (auto* item = dynamic_cast<eng::CanvasItem*>(c)) item->set_visible(false);
        tree.root()->add_child(b);
        return b;
    };
    BeachArea* kept = strip();
    struct Moment {
        const char* what;
        eng::Vec2 at;
        float scale;
        eng::Color tint;
    };
    const Moment moments[] = {{"start", {100, 100}, 1.0f, eng::Color::white()},
                              {"off_the_window", {2000, 100}, 1.0f, eng::Color::white()},
                              {"back_moved", {40, 150}, 1.0f, eng::Color::white()},
                              {"scaled", {10, 20}, 1.4f, eng::Color::white()},
                              {"half_off", {-250, -60}, 0.8f, eng::Color::white()},
                              {"tinted", {60, 90}, 1.0f, eng::Color(0.8f, 0.6f, 1.0f, 0.7f)}};
    for (const Moment& m : moments) {
        BeachArea* fresh = strip();
        for (BeachArea* b : {kept, fresh}) {
            b->set_position(m.at);
            b->set_scale({m.scale, m.scale});
            b->set_modulate(m.tint);
        }
        auto frame = [&](BeachArea* shown) {
            kept->set_visible(shown == kept);
            fresh->set_visible(shown == fresh);
            canvas.capture = true;
            tree.iterate(0.0, canvas.painter.get());
            canvas.capture = false;
            return canvas.last;
        };
        frame(kept);
        const eng::Image shown = frame(kept);
        const eng::Image expected = frame(fresh);
        const eng::Image none = frame(nullptr);
        if (m.at.x < 1000) EXPECT_GT(differing(shown, none), 200) << m.what << ": the sand shows";
        const long differ = differing(shown, expected);
        EXPECT_EQ(differ, 0) << m.what;
        if (differ != 0) {
            shown.save_png(test_support::screenshot_dir() + "beach_kept_" + m.what + ".png");
            expected.save_png(test_support::screenshot_dir() + "beach_fresh_" + m.what + ".png");
        }
        eng::Node::free_now(fresh);
    }
}

}  // namespace
