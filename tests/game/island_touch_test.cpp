// Taps on world objects: the tap window, pressing and moving off, which of two overlapping
// objects answers, and the 32 areas a point query sees.
#include <gtest/gtest.h>

#include "engine/physics/physics_space.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

struct Tapped {
    int calls = 0;
    void attach(Prop* p) {
        p->input_event_work = [this](eng::InputEvent& e, int) {
            if (!e.pressed) ++calls;
        };
    }
};

}  // namespace

TEST(IslandTouch, ATapIsAPressAndAReleaseWithinTheWindow) {
    IslandGame t;
    Item* item = t.place_item({0, 300});
    ASSERT_TRUE(item);
    Tapped tapped;
    tapped.attach(item);
    eng::Vec2 on = item->global_position() + eng::Vec2{0, -40};
    struct Case {
        double hold;
        int calls;
    } cases[] = {{0.15, 1}, {0.25, 0}};
    for (const Case& c : cases) {
        tapped.calls = 0;
        t.press(on);
        t.seconds(c.hold);
        t.release(on);
        EXPECT_EQ(tapped.calls, c.calls) << "held " << c.hold << " s";
        t.seconds(0.5);
    }
    // Press, move off the object, release: nothing.
    tapped.calls = 0;
    t.press(on);
    t.send(eng::InputType::MOUSE_MOTION, on + eng::Vec2{400, 0});
    t.release(on + eng::Vec2{400, 0});
    EXPECT_EQ(tapped.calls, 0);
}

TEST(IslandTouch, TheObjectInFrontAnswersAndAnInvisibleOneNever) {
    IslandGame t;
    Item* back = t.place_item({0, 250});
    Item* front = t.place_item({0, 298});
    ASSERT_TRUE(back && front);
    ASSERT_GT(front->global_position().y, back->global_position().y);
    Tapped tb, tf;
    tb.attach(back);
    tf.attach(front);
    eng::Vec2 both = front->global_position() + eng::Vec2{0, -60};
    ASSERT_TRUE(back->has_point(both));
    t.press(both);
    t.release(both);
    EXPECT_EQ(tf.calls, 1);
    EXPECT_EQ(tb.calls, 0);
    EXPECT_TRUE(front->is_area2d_topmost_under_mouse(front, both, 64));
    EXPECT_FALSE(back->is_area2d_topmost_under_mouse(back, both, 64));
    // Hidden, the front object neither answers nor hides the one behind it.
    front->hide();
    t.seconds(0.3);
    t.press(both);
    t.release(both);
    EXPECT_EQ(tf.calls, 1);
    EXPECT_EQ(tb.calls, 1);
    EXPECT_TRUE(back->is_area2d_topmost_under_mouse(back, both, 64));
}

TEST(IslandTouch, EqualHeightsHaveExactlyOneTopmost) {
    IslandGame t;
    Prop* left = t.loose({0, 300});
    Prop* right = t.loose({40, 300});
    ASSERT_EQ(left->global_position().y, right->global_position().y);
    // A point both touch areas hold, between their origins.
    eng::Vec2 between{(left->global_position().x + right->global_position().x) / 2, left->global_position().y - 40};
    ASSERT_TRUE(left->has_point(between) && right->has_point(between));
    EXPECT_TRUE(right->is_area2d_topmost_under_mouse(right, between, 64));
    EXPECT_FALSE(left->is_area2d_topmost_under_mouse(left, between, 64));
}

TEST(IslandTouch, AThirtyThirdAreaIsNotSeen) {
    IslandGame t;
    std::vector<Prop*> stack;
    // 33 objects forced onto one spot, each a little lower than the one before.
    for (int i = 0; i < 33; ++i) {
        stack.push_back(t.loose({500, 200 + float(i)}));
    }
    eng::Vec2 at{500, 200};
    auto hits = t.tree().physics_space().intersect_point(at, 64);
    EXPECT_EQ(hits.size(), 32u);
    EXPECT_FALSE(stack.front()->is_area2d_topmost_under_mouse(stack.front(), at, 64));
    EXPECT_TRUE(stack.back()->is_area2d_topmost_under_mouse(stack.back(), at, 64));
}
