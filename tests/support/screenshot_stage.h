#pragma once
// The island and the UI root drawn for real in a headless window, for screenshot tests, with
// the pictures written to $POME_SCREENSHOT_DIR (default: pome_ui_screenshots/ in the system's
// temporary folder). With `with_globals`, a Globals with the game's catalogue is there too,
// every load stage reached, for screens that show catalogue records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"
#include "game/game_world.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/ui/screen.h"
#include "game/ui/ui.h"
#include "support/game_harness.h"

namespace screenshot_test {

inline std::string shot_dir() {
    const char* env = std::getenv("POME_SCREENSHOT_DIR");
    std::string dir = env && *env ? std::string(env)
                                  : (std::filesystem::temp_directory_path() / "pome_ui_screenshots").string();
    std::filesystem::create_directories(dir);
    return dir + "/";
}

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

inline Rgb pixel(const eng::Image& img, int x, int y) {
    std::uint32_t p = img.data()[std::size_t(y) * img.width() + x];
    return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff)};
}

// The island and the UI root in a headless window of the given size.
class Stage {
public:
    Stage(int w, int h, bool with_globals = false) {
        eng::RendererOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        std::string err;
        ok = renderer.init(o, &err) && fonts.init(&renderer, &err);
        EXPECT_TRUE(ok) << err;
        if (!ok) return;
        painter = std::make_unique<eng::Painter>(renderer, fonts);
        eng::set_ui_fonts(&fonts);
        tree = std::make_unique<eng::SceneTree>();
        tree->set_window_size(renderer.output_size());
        tree->root()->add_child(new Screen());
        if (with_globals) {
            GameServices s;
            s.clock = &clock;
            s.rng = &rng;
            s.user_dir = "/nonexistent/";
            s.data_dir = find_data_dir();
            globals = new Globals(s);
            tree->root()->add_child(globals);
            globals->load_catalogue();
            globals->set_load_stage(Globals::DONE);
        }
        tree->root()->add<Island>();
        ui = tree->root()->add<UI>();
        tree->set_before_present([this]() {
            if (capture) last = renderer.read_pixels();
        });
        ui->enable_color();  // the world starts dimmed behind the loading screen
        frames(30);
    }
    ~Stage() {
        tree.reset();
        eng::set_ui_fonts(nullptr);
        painter.reset();
        fonts.shutdown();
        renderer.shutdown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->iterate(1.0 / 60.0, painter.get());
    }
    eng::Image shot(const std::string& name) {
        capture = true;
        frames(1);
        capture = false;
        std::string err;
        EXPECT_TRUE(last.save_png(shot_dir() + name, &err)) << err;
        return last;
    }
    eng::Node* top() const { return ui->captive_UI().empty() ? nullptr : ui->captive_UI().back().node.get(); }
    // The centre of a control in window pixels.
    eng::Vec2 centre_px(eng::Control* c) const {
        return (tree->stretch_transform() * c->get_screen_transform()).xform(c->size() * 0.5f);
    }
    eng::Rect2 rect_px(eng::Control* c) const {
        eng::Transform2D t = tree->stretch_transform() * c->get_screen_transform();
        eng::Vec2 a = t.xform({0, 0}), b = t.xform(c->size());
        return {a, b - a};
    }

    bool ok = false;
    eng::Renderer renderer;
    eng::Fonts fonts;
    std::unique_ptr<eng::Painter> painter;
    std::unique_ptr<eng::SceneTree> tree;
    UI* ui = nullptr;
    Globals* globals = nullptr;
    eng::ManualClock clock{0};
    eng::Rng rng{5};
    bool capture = false;
    eng::Image last;
};

// Quiet logs, the game's keys and its English texts.
struct ScreenshotFixture : ::testing::Test {
    void SetUp() override {
        eng::log_set_stdout(false);
        eng::InputMap::get().load_defaults();
        test_support::load_game_translations();
        eng::Translations::get().set_locale("en");
    }
    void TearDown() override { eng::log_set_stdout(true); }
};

}  // namespace screenshot_test
