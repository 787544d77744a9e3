// The world camera: its zoom limits and centre range, glides refused in box mode, pinching
// past a limit, three fingers, and the camera-speed setting on keyboard and edge panning.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/state/settings.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

// The default leaves `pressed` true for touches and drags alike; only lifting a finger passes
// false.
eng::InputEvent touch(eng::InputType type, int finger, eng::Vec2 at, bool pressed = true) {
    eng::InputEvent e;
    e.type = type;
    e.finger = finger;
    e.pressed = pressed;
    e.position = at;
    return e;
}

// Keys go through the tree, the way real input arrives, while the pinch test below hands its
// touches straight to the camera.
void key(IslandGame& t, SDL_Keycode k, bool pressed) {
    eng::InputEvent e;
    e.type = eng::InputType::KEY;
    e.keycode = k;
    e.pressed = pressed;
    t.tree().dispatch_input(e);
}

}  // namespace

TEST(WorldCamera, ZoomLimitsAndTheCentreRange) {
    IslandGame t;
    Camera2d& cam = t.camera();
    t.seconds(0.2);
    EXPECT_FLOAT_EQ(cam.max_zoom, 1.9f);  // not a 9:22 screen
    // A wheel step of +1 lowers `target_zoom`. Twenty steps are meant to overshoot, so the check
    // below shows the value stopping at `min_zoom`, the closest view.
    for (int i = 0; i < 20; ++i) {
        eng::InputEvent e;
        e.type = eng::InputType::WHEEL;
        e.wheel = {0, 1};
        cam.handle_input(e);
        t.seconds(0.1);
    }
    EXPECT_FLOAT_EQ(cam.target_zoom, cam.min_zoom);
    // The minus key goes the other way, and each step is a full press and release. Thirty of them
    // have to cross the whole range from `min_zoom` to `max_zoom`.
    for (int i = 0; i < 30; ++i) {
        key(t, SDLK_MINUS, true);
        key(t, SDLK_MINUS, false);
        t.seconds(0.1);
    }
    EXPECT_FLOAT_EQ(cam.target_zoom, cam.max_zoom);
    // `target_zoom` is where the zoom is heading and `zoom()` is where it is now, so it gets time
    // to arrive.
    t.seconds(2);
    EXPECT_FLOAT_EQ(cam.zoom(), cam.max_zoom);
    // The view at this zoom shows nothing past the limits: the centre is kept in its range.
    cam.lerp_to_target({5000, -5000});
    // The goal lies far to the right and, as y grows downwards, far above, so the glide should end
    // against the right and top limits.
    t.seconds(3);
    // Half of the world on show. A larger zoom shows more: at 1.9 a view 1000 wide covers 1900
    // world units, so the centre must stay 950 from either side.
    eng::Vec2 half = t.tree().visible_size() * 0.5f * cam.zoom();
    const eng::ViewLimits& l = cam.view_limits();
    EXPECT_NEAR(cam.position().x, l.right - half.x, 0.5);
    EXPECT_NEAR(cam.position().y, l.top + half.y, 0.5);
    // The bottom right corner of the screen. Only its x is compared, since the view rests against
    // the right and top limits, not the bottom one.
    eng::Vec2 corner = cam.screen_to_world(t.tree().visible_size());
    EXPECT_LE(corner.x, l.right + 0.5f);
}

TEST(WorldCamera, AGlideInBoxModeIsIgnoredAndSendsNothing) {
    IslandGame t;
    Camera2d& cam = t.camera();
    eng::Node owner("Owner");
    cam.enable_box_mode({200, 100}, &owner);
    t.seconds(3);
    ASSERT_TRUE(cam.box_mode());
    int completions = 0;
    // Connected after the box has had three seconds to settle, so a completion from entering it
    // can't be counted.
    cam.lerp_to_target_position_completed.connect([&] { ++completions; });
    eng::Vec2 before = cam.target_position;
    cam.lerp_to_target({-800, 400});
    t.seconds(3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(cam.target_position, before);
    EXPECT_FALSE(cam.is_lerping_to_target());
    // Only its owner ends the box.
    eng::Node other("Other");
    cam.disable_box_mode(&other);
    EXPECT_TRUE(cam.box_mode());
    cam.disable_box_mode(&owner);
    EXPECT_FALSE(cam.box_mode());
}

TEST(WorldCamera, APinchStopsAtTheLimitAndThreeFingersDoNothing) {
    IslandGame t;
    Camera2d& cam = t.camera();
    t.seconds(0.2);
    auto down = [&](int f, eng::Vec2 at) {
        auto e = touch(eng::InputType::TOUCH, f, at);
        cam.handle_input(e);
    };
    auto move = [&](int f, eng::Vec2 at) {
        auto e = touch(eng::InputType::TOUCH_DRAG, f, at);
        cam.handle_input(e);
    };
    // A lifted finger is known by its index alone; the position sent with it is empty.
    auto up = [&](int f) {
        auto e = touch(eng::InputType::TOUCH, f, {}, false);
        cam.handle_input(e);
    };
    down(0, {600, 360});
    down(1, {680, 360});
    EXPECT_TRUE(cam.camera_zoom_is_active());
    // Fingers apart, 20 px at a time: closer and closer, never past the closest zoom.
    for (int i = 1; i <= 40; ++i) {
        // Positions are absolute, not steps. Finger 0 stays at 600 while finger 1 goes from 680 to
        // 1480, so the gap grows from 80 to 880, eleven times as wide.
        move(1, {680 + 20.0f * float(i), 360});
        t.seconds(0.3);
    }
    EXPECT_FLOAT_EQ(cam.target_zoom, cam.min_zoom);
    EXPECT_FLOAT_EQ(cam.zoom(), cam.min_zoom);
    // Both fingers must be up before the next part, or its touches would add to a pinch still
    // going on.
    up(1);
    up(0);
    EXPECT_FALSE(cam.camera_zoom_is_active());
    // Three fingers neither pinch nor pan.
    float z = cam.target_zoom;
    eng::Vec2 p = cam.target_position;
    down(0, {500, 300});
    down(1, {600, 300});
    down(2, {700, 300});
    for (int i = 1; i <= 10; ++i) {
        // Finger 1 ends at 300 and finger 2 at (1000, 400), so both the spread and the middle of
        // the fingers change. Either a pinch or a pan would show in the exact comparisons below.
        move(1, {600 - 30.0f * float(i), 300});
        move(2, {700 + 30.0f * float(i), 300 + 10.0f * float(i)});
        t.seconds(0.05);
    }
    EXPECT_EQ(cam.target_zoom, z);
    EXPECT_EQ(cam.target_position, p);
}

TEST(WorldCamera, SpeedSettingDoublesKeyboardPanButNotEdgePan) {
    IslandGame t;
    Camera2d& cam = t.camera();
    t.seconds(0.2);
    auto keyboard_pan = [&](double speed) {
        t.g().settings()->set_camera_speed(speed);
        t.seconds(0.05);
        // Each run starts from the same spot, so neither distance is cut short by a limit the
        // earlier run came near.
        cam.set_position({0, 0});
        t.seconds(0.05);
        float x0 = cam.target_position.x;
        key(t, SDLK_RIGHT, true);
        t.seconds(0.25);
        key(t, SDLK_RIGHT, false);
        // The distance is taken from the target, not the position, so any lag in following it
        // doesn't count.
        return cam.target_position.x - x0;
    };
    float one = keyboard_pan(1.0), two = keyboard_pan(2.0);
    // Without this floor a pan that never moved would pass the doubling check, as 0 is twice 0.
    EXPECT_GT(one, 100);
    EXPECT_NEAR(two, 2 * one, 1.0);
    auto edge_pan = [&](double speed) {
        t.g().settings()->set_camera_speed(speed);
        cam.set_position({0, 0});
        t.seconds(0.05);
        float x0 = cam.target_position.x;
        // Edge panning is tried as it happens while something is being dragged, so the flag is
        // raised for the run and lowered again after it.
        t.g().dragging_in_progress = true;
        eng::Vec2 size = t.tree().visible_size();
        eng::InputEvent e;
        e.type = eng::InputType::MOUSE_BUTTON;
        e.button = eng::MOUSE_LEFT;
        e.pressed = true;
        // Close to the right edge but at mid height, so the top and bottom edges play no part.
        e.position = {size.x * 0.97f, size.y * 0.5f};
        t.tree().dispatch_input(e);
        t.seconds(0.25);
        e.pressed = false;
        t.tree().dispatch_input(e);
        t.g().dragging_in_progress = false;
        return cam.target_position.x - x0;
    };
    float e1 = edge_pan(1.0), e2 = edge_pan(2.0);
    EXPECT_GT(e1, 100);
    EXPECT_NEAR(e1, e2, 1.0);
}

TEST(WorldCamera, DraggingTheEmptyWorldPans) {
    IslandGame t;
    Camera2d& cam = t.camera();
    t.seconds(0.2);
    eng::Vec2 start = cam.position();
    eng::Vec2 at = t.tree().visible_size() * 0.5f;
    auto mouse = [&](eng::InputType type, eng::Vec2 p, bool pressed, eng::Vec2 rel = {}) {
        eng::InputEvent e;
        e.type = type;
        e.button = eng::MOUSE_LEFT;
        e.pressed = pressed;
        e.position = p;
        e.relative = rel;
        // Motion events report the left button as held, which tells a drag from plain mouse
        // movement.
        e.buttons_held = (type == eng::InputType::MOUSE_MOTION) ? 1 : 0;
        t.tree().dispatch_input(e);
    };
    mouse(eng::InputType::MOUSE_BUTTON, at, true);
    for (int i = 0; i < 30; ++i) {
        // Thirty steps of 10 px make a drag of 300 px to the left, with a frame after each.
        at += eng::Vec2{-10, 0};
        mouse(eng::InputType::MOUSE_MOTION, at, false, {-10, 0});
        t.game->frame();
    }
    EXPECT_TRUE(cam.camera_dragging_is_active());
    mouse(eng::InputType::MOUSE_BUTTON, at, false);
    t.seconds(2);
    EXPECT_FALSE(cam.camera_dragging_is_active());
    EXPECT_GT(cam.position().x, start.x + 200);  // moved against the drag
}

TEST(WorldCamera, TheWheelOverTheWorldZooms) {
    IslandGame t;
    Camera2d& cam = t.camera();
    t.seconds(0.2);
    float z = cam.target_zoom;
    eng::InputEvent e;
    e.type = eng::InputType::WHEEL;
    e.wheel = {0, -1};
    e.position = t.tree().visible_size() * 0.5f;
    t.tree().dispatch_input(e);
    // Checked with no frame in between: the target changes while the event is dispatched, and only
    // the visible zoom follows later.
    EXPECT_GT(cam.target_zoom, z);
}
