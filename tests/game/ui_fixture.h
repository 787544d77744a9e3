#pragma once
// The UI root alone in a tree (with Globals for its stages and modes, but no loading screen),
// stepped frame by frame, and input sent the way the app sends it (canvas units).

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/game_world.h"
#include "game/state/globals.h"
#include "game/ui/bouncy_menu.h"
#include "game/ui/ui.h"

namespace ui_test {

// A small menu in the middle of a 1280 x 720 canvas: (440, 210) to (840, 510).
struct TestMenu : BouncyMenu {
    explicit TestMenu(std::string name = "TestMenu") : BouncyMenu(std::move(name)) {
        set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
        set_offsets(-200, -150, 200, 150);
    }
};

class UiFixture : public ::testing::Test {
public:
    void SetUp() override {
        eng::log_set_stdout(false);
        eng::InputMap::get().load_defaults();
        tree = std::make_unique<eng::SceneTree>();
        GameServices s;
        s.clock = &clock;
        s.rng = &rng;
        s.user_dir = user_dir;
        s.data_dir = find_data_dir();
        globals = new Globals(s);
        tree->root()->add_child(globals);
        ui = new UI();
        tree->root()->add_child(ui);
        frame();
    }
    void TearDown() override {
        tree.reset();
        eng::InputMap::get().release_all();
        eng::log_set_stdout(true);
    }

    void frame(double dt = 1.0 / 60.0) { tree->iterate(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

    // Pushes and shows a screen as the openers do.
    bool show(eng::Node* node, bool hide_ui = false, bool dim = true) {
        bool pushed = ui->switch_captive_UI(node, false, hide_ui, dim);
        if (pushed) ui->enable_UI_element(node);
        return pushed;
    }
    eng::Node* top() const { return ui->captive_UI().empty() ? nullptr : ui->captive_UI().back().node.get(); }

    // --- input ----------------------------------------------------------------------------------
    void send(eng::InputEvent e) { tree->dispatch_input(e); }
    void press(eng::Vec2 p, bool touch) { send(pointer(p, true, touch)); }
    void release(eng::Vec2 p, bool touch) { send(pointer(p, false, touch)); }
    void move(eng::Vec2 to, eng::Vec2 by, bool touch) {
        eng::InputEvent e;
        e.type = touch ? eng::InputType::TOUCH_DRAG : eng::InputType::MOUSE_MOTION;
        e.position = to;
        e.relative = by;
        e.buttons_held = 1;
        send(e);
    }
    void key(int keycode) {
        eng::InputEvent e;
        e.type = eng::InputType::KEY;
        e.keycode = keycode;
        e.pressed = true;
        send(e);
        e.pressed = false;
        send(e);
    }
    void back_request() { tree->notify_all(eng::NOTIFICATION_WM_GO_BACK_REQUEST); }
    static eng::InputEvent pointer(eng::Vec2 p, bool pressed, bool touch) {
        eng::InputEvent e;
        e.type = touch ? eng::InputType::TOUCH : eng::InputType::MOUSE_BUTTON;
        e.button = eng::MOUSE_LEFT;
        e.pressed = pressed;
        e.position = p;
        e.buttons_held = pressed ? 1 : 0;
        return e;
    }

    eng::ManualClock clock{0};
    eng::Rng rng{99};
    // Where Globals would save; fixtures that save give a folder of their own.
    std::string user_dir = "/nonexistent/";
    std::unique_ptr<eng::SceneTree> tree;
    Globals* globals = nullptr;
    UI* ui = nullptr;
};

}  // namespace ui_test
