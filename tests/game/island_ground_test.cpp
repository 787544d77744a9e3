// The island's ground: its still layers are baked on a worker, and while the loading screen
// covers it a frame neither fills nor scales them nor waits for them; once it shows, it holds
// the pixels of the ground baked and scaled on the main thread, pan and zoom included.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"
#include "game/game_world.h"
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

}  // namespace
