// The order the tree draws in: layers by index then tree order, children by z_index, then by
// y where sorted, else as added; hidden items and layers draw nothing below them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"

using namespace eng;

namespace {

std::vector<std::string>* g_drawn = nullptr;

struct Mark : Node2D {
    Mark(std::string n, float y, int z = 0) : Node2D(std::move(n)) {
        set_position({0, y});
        set_z_index(z);
    }
    void _draw(Painter&) override { g_drawn->push_back(name()); }
};

struct Box : Control {
    explicit Box(std::string n) : Control(std::move(n)) {}
    void _draw(Painter&) override { g_drawn->push_back(name()); }
};

struct DrawOrderTest : ::testing::Test {
    // Nothing reaches a screen: the painter only carries transforms and colours here.
    Renderer renderer;
    Fonts fonts;
    Painter painter{renderer, fonts};
    SceneTree tree;
    std::vector<std::string> drawn;

    void SetUp() override { g_drawn = &drawn; }
    void TearDown() override { g_drawn = nullptr; }
    std::vector<std::string> draw() {
        drawn.clear();
        tree.draw(painter);
        return drawn;
    }
};

TEST_F(DrawOrderTest, YSortedChildrenGoByZThenYThenTreeOrder) {
    auto* world = tree.root()->add<Mark>("world", 0);
    world->set_y_sort_enabled(true);
    world->add<Mark>("low", 30);
    world->add<Mark>("top", 10);
    world->add<Mark>("tie_first", 20);
    world->add<Mark>("above_all", -50, 1);
    world->add<Mark>("tie_second", 20);
    world->add<Mark>("below_all", 99, -1);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "below_all", "top", "tie_first", "tie_second", "low",
                                                "above_all"}));
    // Moving changes the order the next frame.
    static_cast<Mark*>(world->child(0))->set_position({0, 0});
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "below_all", "low", "top", "tie_first", "tie_second",
                                                "above_all"}));
}

TEST_F(DrawOrderTest, UnsortedChildrenKeepTreeOrderUnlessRaisedAndPlainNodesPassThrough) {
    auto* group = tree.root()->add<Mark>("group", 0);
    group->add<Mark>("b", 50);
    auto* plain = group->add<Node>("plain");
    plain->add<Mark>("under_plain", 0);
    group->add<Mark>("raised", 0, 2);
    group->add<Mark>("a", 10);
    EXPECT_EQ(draw(), (std::vector<std::string>{"group", "b", "under_plain", "a", "raised"}));
}

TEST_F(DrawOrderTest, LayersGoByIndexThenTreeOrderAndHiddenOnesAreSkipped) {
    auto* high = tree.root()->add<CanvasLayer>("high", 2);
    high->add<Box>("in_high");
    auto* low = tree.root()->add<CanvasLayer>("low", 1);
    low->add<Box>("in_low");
    auto* also_low = tree.root()->add<Mark>("world", 0)->add<CanvasLayer>("also_low", 1);
    also_low->add<Box>("in_also_low");
    auto* hidden = tree.root()->add<CanvasLayer>("hidden", 0);
    hidden->add<Box>("in_hidden");
    hidden->set_visible(false);
    auto* shy = low->add<Box>("shy");
    shy->add<Box>("under_shy");
    shy->hide();
    // The world canvas first; a layer inside the world is not part of it.
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "in_low", "in_also_low", "in_high"}));
    hidden->set_visible(true);
    shy->show();
    EXPECT_EQ(draw(),
              (std::vector<std::string>{"world", "in_hidden", "in_low", "shy", "under_shy", "in_also_low", "in_high"}));
}

TEST_F(DrawOrderTest, LayersFollowTheTreeAsItChangesBetweenFrames) {
    auto* a = tree.root()->add<CanvasLayer>("a", 1);
    a->add<Box>("in_a");
    auto* b = tree.root()->add<CanvasLayer>("b", 2);
    b->add<Box>("in_b");
    EXPECT_EQ(draw(), (std::vector<std::string>{"in_a", "in_b"}));
    // Each change shows in the very next frame: renumbered, added deep down, moved, removed.
    a->set_layer(3);
    EXPECT_EQ(draw(), (std::vector<std::string>{"in_b", "in_a"}));
    auto* deep = tree.root()->add<Node>("plain")->add<CanvasLayer>("deep", 2);
    deep->add<Box>("in_deep");
    EXPECT_EQ(draw(), (std::vector<std::string>{"in_b", "in_deep", "in_a"}));
    tree.root()->move_child(b, -1);
    tree.root()->move_child(b, tree.root()->child_count());
    EXPECT_EQ(draw(), (std::vector<std::string>{"in_deep", "in_b", "in_a"}));
    Node::free_now(a);
    EXPECT_EQ(draw(), (std::vector<std::string>{"in_deep", "in_b"}));
    Node::free_now(deep->parent());
    EXPECT_EQ(draw(), (std::vector<std::string>{"in_b"}));
}

TEST_F(DrawOrderTest, PlainNodesThatGainOrLoseItemsDeepDownAreWalkedAsTheyAre) {
    // The walk passes children with nothing drawn below them: what it passes must follow the
    // tree as items come and go under plain nodes, however deep, between frames.
    auto* world = tree.root()->add<Mark>("world", 0);
    world->add<Node>("timer");
    auto* outer = world->add<Node>("outer");
    auto* inner = outer->add<Node>("inner");
    world->add<Mark>("last", 0);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "last"}));
    auto* deep = inner->add<Mark>("deep", 0);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "deep", "last"}));
    // A subtree made apart, items in it, then put in.
    auto* made = new Node("made");
    made->add<Node>("made_inner")->add<Mark>("made_deep", 0);
    world->add_child(made);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "deep", "last", "made_deep"}));
    world->move_child(made, 0);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "made_deep", "deep", "last"}));
    Node::free_now(deep);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "made_deep", "last"}));
    inner->add<Mark>("again", 0);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "made_deep", "again", "last"}));
    outer->remove_child(inner);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "made_deep", "last"}));
    made->add_child(inner);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "made_deep", "again", "last"}));
    // Deleted while attached, without free_now.
    delete made->child(0);
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "again", "last"}));
}

// Lays itself out once per mark; a step may mark another control, as text measured late does.
struct Laid : Control {
    explicit Laid(std::string n) : Control(std::move(n)) {}
    int layouts = 0;
    Control* marks_next = nullptr;
    void _layout() override {
        ++layouts;
        if (marks_next) {
            marks_next->queue_layout();
            marks_next = nullptr;
        }
    }
};

TEST_F(DrawOrderTest, ControlsMarkedBetweenFramesAreLaidOutBeforeTheNextDraw) {
    auto* layer = tree.root()->add<CanvasLayer>("ui", 1);
    auto* first = layer->add<Laid>("first");
    auto* world = tree.root()->add<Node2D>("world");
    auto* second = world->add<Laid>("second");
    draw();
    EXPECT_EQ(first->layouts, 1);
    EXPECT_EQ(second->layouts, 1);
    // Nothing marked: nothing laid out again.
    draw();
    tree.iterate(0.016, nullptr);
    EXPECT_EQ(first->layouts, 1);
    EXPECT_EQ(second->layouts, 1);
    second->queue_layout();
    draw();
    EXPECT_EQ(first->layouts, 1);
    EXPECT_EQ(second->layouts, 2);
    // A step that marks a control already passed leaves it for the next frame, which does it.
    second->marks_next = first;
    second->queue_layout();
    draw();
    EXPECT_EQ(first->layouts, 1);
    EXPECT_EQ(second->layouts, 3);
    EXPECT_TRUE(first->layout_dirty());
    draw();
    EXPECT_EQ(first->layouts, 2);
    EXPECT_FALSE(first->layout_dirty());
    // Without a painter too; and a control that comes in marked is laid out.
    first->set_size({40, 10});
    tree.iterate(0.016, nullptr);
    EXPECT_EQ(first->layouts, 3);
    auto* late = new Laid("late");
    world->add_child(late);
    draw();
    EXPECT_EQ(late->layouts, 1);
    EXPECT_EQ(second->layouts, 3);
}

}  // namespace

TEST_F(DrawOrderTest, NestedSortGroupsShareOneDepthOrder) {
    // Objects and plants live in groups of their own but stand in one depth order.
    auto* world = tree.root()->add<Mark>("world", 0);
    world->set_y_sort_enabled(true);
    auto* objects = world->add<Mark>("objects", 0);
    objects->set_y_sort_enabled(true);
    auto* plants = world->add<Mark>("plants", 0);
    plants->set_y_sort_enabled(true);
    objects->add<Mark>("bench", 40);
    objects->add<Mark>("bed", 10);
    plants->add<Mark>("tree", 25);
    plants->add<Mark>("bush", 50);
    auto* loose = world->add<Mark>("loose", 30);
    loose->add<Mark>("loose_child", -100);  // an ordinary child stays with its parent
    auto* hidden = world->add<Mark>("hidden_group", 0);
    hidden->set_y_sort_enabled(true);
    hidden->add<Mark>("never", 0);
    hidden->hide();
    EXPECT_EQ(draw(), (std::vector<std::string>{"world", "objects", "plants", "bed", "tree", "loose", "loose_child",
                                                "bench", "bush"}));
}
