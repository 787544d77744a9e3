// The hand cursor's animations and returns, on the desktop and on touch screens.
#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "game/island/cursor.h"

namespace {

struct CursorTree {
    eng::SceneTree tree;
    Cursor* cursor = nullptr;
    explicit CursorTree(bool touchscreen) {
        tree.set_touchscreen(touchscreen);
        cursor = tree.root()->add<Cursor>();
    }
    void seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) tree.iterate(1.0 / 60);
    }
};

}  // namespace

TEST(HandCursor, TransitionsAndReturns) {
    CursorTree t(false);
    Cursor& c = *t.cursor;
    EXPECT_EQ(c.animation(), "default");
    int restarts = c.animation_restarts();
    c.reset();  // already default: nothing
    EXPECT_EQ(c.animation_restarts(), restarts);
    c.pre_grab();
    EXPECT_EQ(c.animation(), "pre_grab");
    c.grab();
    EXPECT_EQ(c.animation(), "grab");
    c.pre_grab();  // the closed hand stays closed
    EXPECT_EQ(c.animation(), "grab");
    c.reset_to_prev_cursor();  // a drop outside arrange mode: back to the default
    EXPECT_EQ(c.animation(), "default");
    // Two timed pets in a row: the timer restarts, the animation does not.
    c.pre_grab();
    eng::Node2D bun("Bun");
    c.pet_once(&bun, {0, 0});
    int after_first = c.animation_restarts();
    t.seconds(1.5);
    c.pet_once(&bun, {0, 0});
    EXPECT_EQ(c.animation_restarts(), after_first);
    t.seconds(1.5);
    EXPECT_EQ(c.animation(), "pet");  // 2 s from the second pet have not passed
    t.seconds(1.0);
    // Outside arrange mode the open hand it came from is forgotten.
    EXPECT_EQ(c.animation(), "default");
    EXPECT_FALSE(c.timer_running());
    c.pet();
    EXPECT_EQ(c.animation(), "pet");
    EXPECT_EQ(c.prev_cursor_anim(), "default");
}

TEST(HandCursor, OnTouchScreensItShowsOnlyWhileGrabbingOrPetting) {
    CursorTree t(true);
    Cursor& c = *t.cursor;
    EXPECT_TRUE(c.cursor_disabled());
    EXPECT_FALSE(c.hand_visible());
    c.unhide();
    EXPECT_FALSE(c.hand_visible());
    c.grab();
    EXPECT_TRUE(c.hand_visible());
    c.hide();
    EXPECT_TRUE(c.hand_visible());
    c.reset();
    EXPECT_FALSE(c.hand_visible());
    auto* bun = t.tree.root()->add<eng::Node2D>("Bun");
    bun->set_position({300, 200});
    c.pet_once(bun, {5, 0});
    EXPECT_TRUE(c.hand_visible());
    EXPECT_EQ(c.lock_bun(), bun);
    t.seconds(0.5);
    EXPECT_NEAR(c.hand_position().x, 300 + 5 + Cursor::HAND_OFFSET.x, 1.0);
    t.seconds(2);
    EXPECT_FALSE(c.hand_visible());
    EXPECT_EQ(c.lock_bun(), nullptr);
}
