#pragma once
// The whole game drawn for real, headless, in a window of a given size, over a temporary user
// folder and a hand-set clock: for screens that need the records (settings, report form,
// popups) and a look at them. Pictures go to $POME_SCREENSHOT_DIR (default:
// pome_ui_screenshots/ in the system's temporary folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/input_map.h"
#include "engine/io/files.h"
#include "engine/io/record.h"
#include "engine/platform/os.h"
#include "game/state/settings.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/ui/controls.h"
#include "game/ui/ui.h"
#include "support/game_harness.h"

namespace test_support {

inline std::string screenshot_dir() {
    const char* env = std::getenv("POME_SCREENSHOT_DIR");
    std::string dir = env && *env ? std::string(env)
                                  : (std::filesystem::temp_directory_path() / "pome_ui_screenshots").string();
    std::filesystem::create_directories(dir);
    return dir + "/";
}

class DrawnGame {
public:
    DrawnGame(const std::string& user_dir, int w = 1280, int h = 720) {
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
        eng::InputMap::get().load_defaults();
        // A later start: the first-start pages are other tests' business.
        if (!eng::file_exists(user_dir + "SaveData/Settings.res")) {
            eng::make_dirs(user_dir + "SaveData");
            Settings s;
            s.version_string = Globals::version_string;
            s.build_string = Globals::build_string;
            eng::write_file_atomic(user_dir + "SaveData/Settings.res", eng::record_to_text(s));
        }
        game = std::make_unique<GameHarness>(user_dir);
        game->tree().set_window_size(renderer.output_size());
        game->tree().set_before_present([this]() {
            if (capture) last = renderer.read_pixels();
        });
    }
    ~DrawnGame() {
        game.reset();
        eng::set_ui_fonts(nullptr);
        painter.reset();
        fonts.shutdown();
        renderer.shutdown();
    }
    void frame() {
        game->clock().advance(1.0 / 60);
        game->tree().iterate(1.0 / 60, painter.get());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool run_until(const std::function<bool()>& done, double seconds = 15.0) {
        auto start = std::chrono::steady_clock::now();
        while (!done()) {
            frame();
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) return false;
        }
        return true;
    }
    bool start() {
        return run_until([this] {
            return game->world().loading_screen->finished() && game->g().is_load_stage_finished(Globals::DONE) &&
                   !game->g().tutorial_mode() && game->world().ui->color_state() == UI::COLOR_ENABLED;
        });
    }
    eng::Image shot(const std::string& name) {
        capture = true;
        frame();
        capture = false;
        std::string err;
        EXPECT_TRUE(last.save_png(screenshot_dir() + name, &err)) << err;
        return last;
    }
    UI& ui() { return *game->world().ui; }
    eng::Node* top() { return ui().captive_UI().empty() ? nullptr : ui().captive_UI().back().node.get(); }

    // Input in canvas units, routed at once.
    void send(eng::InputEvent e) { game->tree().dispatch_input(e); }
    void tap(eng::Vec2 p) {
        send(pointer(p, true));
        send(pointer(p, false));
    }
    // The centre of a control in canvas units.
    static eng::Vec2 centre(eng::Control* c) { return c->get_screen_transform().xform(c->size() * 0.5f); }
    void tap(eng::Control* c) { tap(centre(c)); }
    static eng::InputEvent pointer(eng::Vec2 p, bool pressed) {
        eng::InputEvent e;
        e.type = eng::InputType::MOUSE_BUTTON;
        e.button = eng::MOUSE_LEFT;
        e.pressed = pressed;
        e.position = p;
        e.buttons_held = pressed ? 1 : 0;
        return e;
    }
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10) {
        send(pointer(from, true));
        eng::Vec2 last_p = from;
        for (int i = 1; i <= steps; ++i) {
            eng::Vec2 p = from + (to - from) * (float(i) / float(steps));
            eng::InputEvent m;
            m.type = eng::InputType::MOUSE_MOTION;
            m.position = p;
            m.relative = p - last_p;
            m.buttons_held = 1;
            send(m);
            last_p = p;
            frame();
        }
        send(pointer(to, false));
    }
    void type_text(const std::string& text) {
        eng::InputEvent e;
        e.type = eng::InputType::TEXT;
        e.text = text;
        send(e);
    }

    bool ok = false;
    eng::Renderer renderer;
    eng::Fonts fonts;
    std::unique_ptr<eng::Painter> painter;
    std::unique_ptr<GameHarness> game;
    bool capture = false;
    eng::Image last;
};

}  // namespace test_support
