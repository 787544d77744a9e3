// The screen service: base sizes by the screen's shape, the canvas they give, orientation and
// its announcements, and the 9:22 test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/ui/screen.h"

using eng::Vec2;

namespace {

struct ScreenTest : ::testing::Test {
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }

    // A service on a tree whose window reports `window`; records what it asked of it.
    Screen* make(eng::SceneTree& tree, Vec2 window, bool touch, bool fullscreen) {
        tree.set_touchscreen(touch);
        tree.set_window_size(window);
        auto* s = new Screen();
        Screen::Window w;
        w.is_fullscreen = [fullscreen]() { return fullscreen; };
        w.size = [window]() { return window; };
        w.request_size = [this](Vec2 v) { requested.push_back(v); };
        s->set_window(w);
        tree.root()->add_child(s);
        return s;
    }
    std::vector<Vec2> requested;
};

TEST_F(ScreenTest, BaseSizeAndCanvasByAspectRatio) {
    struct Case {
        const char* name;
        Vec2 window;
        int base;
        int orientation;
    };
    const Case cases[] = {
        {"square", {1200, 1200}, 800, Screen::ORIENTATION_PORTRAIT},
        {"4:3", {2048, 1536}, 600, Screen::ORIENTATION_LANDSCAPE},
        {"8:5 exactly", {1600, 2560}, 600, Screen::ORIENTATION_PORTRAIT},
        {"16:9", {1920, 1080}, 504, Screen::ORIENTATION_LANDSCAPE},
        {"20:9", {1080, 2400}, 504, Screen::ORIENTATION_PORTRAIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Screen::touch_base_size(c.window), c.base);
        EXPECT_EQ(Screen::orientation_of(c.window), c.orientation);

        requested.clear();
        eng::SceneTree tree;
        Screen* s = make(tree, c.window, true, true);
        ASSERT_EQ(requested.size(), 1u);
        EXPECT_EQ(requested[0], (Vec2{float(c.base), float(c.base)}));
        EXPECT_EQ(tree.base_size(), (Vec2{float(c.base), float(c.base)}));
        // N units along the shorter side, more along the longer one.
        Vec2 v = s->get_viewport_size();
        float shorter = std::min(c.window.x, c.window.y), longer = std::max(c.window.x, c.window.y);
        EXPECT_NEAR(std::min(v.x, v.y), float(c.base), 0.01f);
        EXPECT_NEAR(std::max(v.x, v.y), float(c.base) * longer / shorter, 0.01f);
        EXPECT_EQ(s->get_screen_orientation(), c.orientation);
    }
}

TEST_F(ScreenTest, DesktopCanvasScaleByWindow) {
    // Pixels per unit and the canvas seen, for windows the player may drag the game into.
    struct Case {
        const char* name;
        Vec2 window;
        float scale;
        Vec2 visible;
    };
    const Case cases[] = {
        {"1280 x 720", {1280, 720}, 1.0f, {1280, 720}},
        {"larger wide window grows things", {1600, 900}, 1.25f, {1280, 720}},
        {"narrower wide window", {1000, 720}, 1000 / 1280.0f, {1280, 921.6f}},
        {"upright 720 x 1280", {720, 1280}, 1.0f, {720, 1280}},
        {"larger tall window grows things", {1080, 1920}, 1.5f, {720, 1280}},
        {"smaller tall window keeps the size", {600, 1067}, 1.0f, {600, 1067}},
        {"the least tall canvas", {504, 896}, 1.0f, {504, 896}},
        {"narrower than that: its width spans 504", {400, 900}, 400 / 504.0f, {504, 1134}},
        {"very narrow", {300, 1000}, 300 / 504.0f, {504, 1680}},
        {"short tall window: its height spans 896", {600, 700}, 700 / 896.0f, {768, 896}},
        {"square counts as tall", {900, 900}, 1.0f, {900, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SceneTree tree;
        Screen* s = make(tree, c.window, false, false);
        EXPECT_TRUE(requested.empty());
        EXPECT_NEAR(tree.canvas_scale(), c.scale, 1e-4f);
        EXPECT_NEAR(Screen::desktop_scale(c.window), c.scale, 1e-4f);
        EXPECT_NEAR(s->get_viewport_size().x, c.visible.x, 0.5f);
        EXPECT_NEAR(s->get_viewport_size().y, c.visible.y, 0.5f);
        // Text of 20 units is never drawn smaller than 12 pixels in these windows.
        EXPECT_GE(20 * tree.canvas_scale(), 11.9f);
    }
}

TEST_F(ScreenTest, DesktopCanvasFollowsResizesAndWindowedTouchKeepsItsOwn) {
    {
        eng::SceneTree tree;
        tree.set_base_size({640, 480});
        Screen* s = make(tree, {1280, 720}, false, true);
        EXPECT_TRUE(requested.empty());
        EXPECT_EQ(tree.base_size(), Screen::DESKTOP_BASE_SIZE);
        EXPECT_FLOAT_EQ(tree.canvas_scale(), 1.0f);
        // Portrait on the desktop: the canvas turns upright, so a popup is not shrunk to
        // 720 / 1280 of its size.
        tree.set_window_size({720, 1280});
        EXPECT_EQ(tree.base_size(), (Vec2{720, 1280}));
        EXPECT_FLOAT_EQ(tree.canvas_scale(), 1.0f);
        // A small tall window: things keep nearly their size instead of 400 / 720 of it.
        tree.set_window_size({400, 900});
        EXPECT_NEAR(tree.canvas_scale(), 400 / 504.0f, 1e-4f);
        EXPECT_NEAR(s->get_viewport_size().x, 504, 0.5f);
        tree.set_window_size({450, 900});
        EXPECT_NEAR(tree.canvas_scale(), 450 / 504.0f, 1e-4f);
        // And back: a wide window has the landscape canvas again.
        tree.set_window_size({1600, 900});
        EXPECT_EQ(tree.base_size(), Screen::DESKTOP_BASE_SIZE);
        EXPECT_NEAR(tree.canvas_scale(), 1.25f, 1e-4f);
    }
    {
        // Started in a portrait window.
        eng::SceneTree tree;
        make(tree, {720, 1280}, false, false);
        EXPECT_EQ(tree.base_size(), (Vec2{720, 1280}));
    }
    {
        eng::SceneTree tree;
        tree.set_base_size({640, 480});
        make(tree, {1920, 1080}, true, false);
        EXPECT_TRUE(requested.empty());
        EXPECT_EQ(tree.base_size(), (Vec2{640, 480}));
    }
}

TEST_F(ScreenTest, OrientationChangesAreAnnouncedOnce) {
    eng::SceneTree tree;
    Screen* s = make(tree, {1280, 720}, false, false);
    std::vector<int> heard;
    s->screen_orientation_change.connect([&](int o) { heard.push_back(o); });
    // Nobody asked yet: the first change is announced even though it keeps the orientation.
    tree.set_window_size({1366, 768});
    EXPECT_EQ(heard, (std::vector<int>{Screen::ORIENTATION_LANDSCAPE}));
    tree.set_window_size({1600, 900});
    EXPECT_EQ(heard.size(), 1u);
    tree.set_window_size({900, 900});  // a square is portrait
    tree.set_window_size({720, 1280});
    EXPECT_EQ(heard, (std::vector<int>{Screen::ORIENTATION_LANDSCAPE, Screen::ORIENTATION_PORTRAIT}));
}

TEST_F(ScreenTest, AFlipAlreadySeenByAskingIsNotAnnouncedAgain) {
    eng::SceneTree tree;
    Screen* s = nullptr;
    // Someone who hears of the new size first and asks for the orientation.
    tree.size_changed.connect([&]() {
        if (s) s->get_screen_orientation();
    });
    s = make(tree, {1280, 720}, false, false);
    std::vector<int> heard;
    s->screen_orientation_change.connect([&](int o) { heard.push_back(o); });
    tree.set_window_size({720, 1280});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(s->screen_orientation(), Screen::ORIENTATION_PORTRAIT);
}

TEST_F(ScreenTest, NineByTwentyTwo) {
    EXPECT_TRUE(Screen::is_9_22({900, 2200}));
    EXPECT_TRUE(Screen::is_9_22({2200, 900}));
    EXPECT_TRUE(Screen::is_9_22({1080, 2640}));
    EXPECT_FALSE(Screen::is_9_22({900, 2000}));   // 9:20
    EXPECT_FALSE(Screen::is_9_22({900, 1950}));   // 9:19.5
    EXPECT_FALSE(Screen::is_9_22({1920, 1080}));
    eng::SceneTree tree;
    Screen* s = make(tree, {1080, 2640}, false, false);
    EXPECT_TRUE(s->is_9_22_resolution());
}

}  // namespace
