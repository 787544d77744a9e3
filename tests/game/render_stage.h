#pragma once
// A headless window with the island and the UI root, drawn for real: screenshots for a look
// (written to $POME_SCREENSHOT_DIR, default pome_ui_screenshots/ in the system's temporary
// folder) and pixels to test. `with_state` also builds Globals with the records the HUD
// follows and the clock service, every stage reached.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/input/input_map.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/render/image.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"
#include "game/game_world.h"
#include "game/island/island.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/settings.h"
#include "game/state/time.h"
#include "game/state/wallet.h"
#include "game/ui/screen.h"
#include "game/ui/ui.h"
#include "hud_records.h"
#include "drawn_game_fixture.h"
#include "support/game_harness.h"
#include "support/headless_canvas.h"

namespace render_test {

inline std::string shot_dir() { return test_support::screenshot_dir(); }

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
    Stage(int w, int h, bool with_state = false) : canvas(w, h), ok(canvas.ok) {
        if (!ok) return;
        tree = std::make_unique<eng::SceneTree>();
        canvas.capture_from(*tree);
        tree->root()->add_child(new Screen());
        if (with_state) add_state();
        tree->root()->add<Island>();
        ui = tree->root()->add<UI>();
        ui->enable_color();  // the world starts dimmed behind the loading screen
        frames(30);
    }
    ~Stage() { tree.reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->iterate(1.0 / 60.0, canvas.painter.get());
    }
    eng::Image shot(const std::string& name) {
        return canvas.shot(name, [this] { frames(1); });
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

    void add_state() {
        clock.set_local(2026, 5, 1, 10, 0, 0);
        GameServices s;
        s.clock = &clock;
        s.rng = &rng;
        s.user_dir = "/nonexistent/";
        s.data_dir = find_data_dir();
        globals = tree->root()->add<Globals>(s);
        globals->load_catalogue();
        time = tree->root()->add<Time>(clock);
        hud_test::give_hud_records(*globals, clock);
    }
    void frame_time(double seconds) { frames(int(seconds * 60 + 0.5)); }
    // Time passes without drawing (quicker, for what no picture needs).
    void advance(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) tree->iterate(1.0 / 60.0);
    }

    test_support::HeadlessCanvas canvas;
    bool ok = false;
    eng::ManualClock clock{0};
    eng::Rng rng{4242};
    Globals* globals = nullptr;
    Time* time = nullptr;
    std::unique_ptr<eng::SceneTree> tree;
    UI* ui = nullptr;
};

// Quiet logs, the default keys and the English texts for every picture test.
struct ShotTest : ::testing::Test {
    void SetUp() override {
        eng::log_set_stdout(false);
        eng::InputMap::get().load_defaults();
        test_support::load_game_translations();
        eng::Translations::get().set_locale("en");
    }
    void TearDown() override { eng::log_set_stdout(true); }
};

}  // namespace render_test
