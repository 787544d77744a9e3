// Grids lay their cells out in rows, and a scroll box moves its content by the wheel and by
// dragging (with a glide after a quick drag), clipped to itself, while a plain tap on a cell
// inside it does not scroll.
#include <gtest/gtest.h>

#include "engine/input/input_map.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/containers.h"
#include "engine/ui/scroll_container.h"

using namespace eng;

namespace {

Control* cell(Control* parent, Vec2 min, MouseFilter filter = MouseFilter::PASS) {
    auto* c = parent->add<Control>();
    c->set_custom_minimum_size(min);
    c->set_mouse_filter(filter);
    return c;
}

TEST(GridContainer, CellsFillRowsAndShareExtraWidth) {
    SceneTree tree;
    auto* grid = tree.root()->add<GridContainer>("Grid", 3);
    grid->set_separation(10, 20);
    for (int i = 0; i < 7; ++i) cell(grid, {100, i == 4 ? 60.0f : 50.0f});
    tree.iterate(1.0 / 60.0);
    // Three rows of the largest cell: 3 x 100 + 2 x 10 wide, 3 x 60 + 2 x 20 tall.
    EXPECT_EQ(grid->combined_minimum_size(), (Vec2{320, 220}));
    Control* fifth = as_control(grid->child(4));
    EXPECT_EQ(fifth->position(), (Vec2{110, 80}));
    EXPECT_EQ(fifth->size(), (Vec2{100, 60}));
    // Wider than needed: the columns share the extra width.
    grid->set_size({410, 220});
    tree.iterate(1.0 / 60.0);
    EXPECT_EQ(as_control(grid->child(1))->position(), (Vec2{140, 0}));
    EXPECT_EQ(as_control(grid->child(1))->size().x, 130);
}

class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::get().load_defaults();
        box = tree.root()->add<ScrollContainer>("Scroll");
        box->set_position({100, 100});
        box->set_size({300, 200});
        list = box->add<VBoxContainer>("List");
        list->set_separation(0);
        for (int i = 0; i < 10; ++i) rows.push_back(cell(list, {200, 100}));
        frame();
    }
    void TearDown() override { InputMap::get().release_all(); }
    void frame() { tree.iterate(1.0 / 60.0); }
    void send(InputEvent e) { tree.dispatch_input(e); }
    void wheel(Vec2 at, float steps) {
        InputEvent e;
        e.type = InputType::WHEEL;
        e.position = at;
        e.wheel = {0, steps};
        send(e);
    }
    void button(Vec2 at, bool down) {
        InputEvent e;
        e.type = InputType::MOUSE_BUTTON;
        e.button = MOUSE_LEFT;
        e.pressed = down;
        e.position = at;
        e.buttons_held = down ? 1 : 0;
        send(e);
    }
    void motion(Vec2 at, Vec2 by) {
        InputEvent e;
        e.type = InputType::MOUSE_MOTION;
        e.position = at;
        e.relative = by;
        e.buttons_held = 1;
        send(e);
    }

    SceneTree tree;
    ScrollContainer* box = nullptr;
    VBoxContainer* list = nullptr;
    std::vector<Control*> rows;
};

TEST_F(ScrollTest, TheWheelScrollsByItsStepWithinTheContent) {
    EXPECT_EQ(box->max_scroll(), 800);  // ten rows of 100 in a box of 200
    wheel({200, 150}, -1);               // towards the user: further down the list
    EXPECT_EQ(box->scroll_vertical(), 50);
    EXPECT_EQ(list->position().y, -50);
    wheel({200, 150}, 3);
    EXPECT_EQ(box->scroll_vertical(), 0) << "never above the top";
    for (int i = 0; i < 30; ++i) wheel({200, 150}, -1);
    EXPECT_EQ(box->scroll_vertical(), 800) << "never past the end";
    // Outside the box the wheel is not its business.
    wheel({600, 150}, 1);
    EXPECT_EQ(box->scroll_vertical(), 800);
}

TEST_F(ScrollTest, DraggingMovesTheListAndAQuickDragGlidesOn) {
    Vec2 at{200, 280};
    button(at, true);
    // Small moves below the threshold leave it still (a finger resting on a cell).
    motion(at + Vec2{0, -5}, {0, -5});
    EXPECT_EQ(box->scroll_vertical(), 0);
    EXPECT_FALSE(box->drag_scrolled());
    motion(at + Vec2{0, -40}, {0, -35});
    EXPECT_EQ(box->scroll_vertical(), 40);
    EXPECT_TRUE(box->drag_scrolled());
    frame();
    motion(at + Vec2{0, -70}, {0, -30});
    EXPECT_EQ(box->scroll_vertical(), 70);
    button(at + Vec2{0, -70}, false);
    float released = box->scroll_vertical();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(box->scroll_vertical(), released + 20) << "a quick flick glides on";
    for (int i = 0; i < 240; ++i) frame();
    float settled = box->scroll_vertical();
    frame();
    EXPECT_EQ(box->scroll_vertical(), settled) << "and comes to rest";
}

TEST_F(ScrollTest, ATapScrollsNothingAndHiddenRowsCannotBeHit) {
    button({200, 150}, true);
    button({200, 150}, false);
    frame();
    EXPECT_EQ(box->scroll_vertical(), 0);
    EXPECT_FALSE(box->drag_scrolled());
    // Row 3 lies below the box's bottom edge: a point there finds nothing of the list.
    EXPECT_EQ(tree.control_at({200, 350}), nullptr);
    EXPECT_EQ(tree.control_at({200, 150}), rows[0]);
    box->set_scroll_vertical(250);
    EXPECT_EQ(tree.control_at({200, 150}), rows[3]);  // content y 50 + 250
}

TEST_F(ScrollTest, ShortContentDoesNotScroll) {
    for (int i = 0; i < 8; ++i) Node::free_now(rows[size_t(i)]);
    frame();
    EXPECT_EQ(box->max_scroll(), 0);
    wheel({200, 150}, -1);
    button({200, 150}, true);
    motion({200, 100}, {0, -50});
    EXPECT_EQ(box->scroll_vertical(), 0);
}

}  // namespace
