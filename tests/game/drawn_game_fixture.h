#pragma once
// The whole game drawn for real, headless, in a window of a given size, over a temporary user
// folder and a hand-set clock: for screens that need the records (settings, report form,
// popups) and a look at them. Pictures go to the screenshot folder (support/headless_canvas.h).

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
#include "support/headless_canvas.h"

namespace test_support {

class DrawnGame {
public:
    DrawnGame(const std::string& user_dir, int w = 1280, int h = 720) : canvas(w, h), ok(canvas.ok) {
        if (!ok) return;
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
        canvas.capture_from(game->tree());
    }
    ~DrawnGame() { game.reset(); }
    void frame() {
        game->clock().advance(1.0 / 60);
        game->tree().iterate(1.0 / 60, canvas.painter.get());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The wall-time bound only catches a hang: sanitizer builds on a busy machine start slowly.
    bool run_until(const std::function<bool()>& done, double seconds = 120.0) {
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
        return canvas.shot(name, [this] { frame(); });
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

    HeadlessCanvas canvas;
    bool ok = false;
    std::unique_ptr<GameHarness> game;
};

}  // namespace test_support
