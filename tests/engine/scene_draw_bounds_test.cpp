// Draw bounds: an item that promises to draw only inside a local rectangle is skipped by the
// frame's walk, with everything below it, while that rectangle lands wholly off the window
// (under the camera, its own scale and turn, with the painter's small margin). Nothing is
// skipped when the painter does not know the window or the tree's culling is off; lights and
// unshaded children keep working.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/canvas_item.h"
#include "engine/scene/light2d.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/render_fixture.h"

using namespace eng;

namespace {

std::vector<std::string>* g_drawn = nullptr;

struct Mark : Node2D {
    explicit Mark(std::string n, Vec2 at = {}) : Node2D(std::move(n)) { set_position(at); }
    void _draw(Painter&) override { g_drawn->push_back(name()); }
};

class DrawBoundsTest : public eng::test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        tree = std::make_unique<SceneTree>();
        tree->set_base_size({float(W), float(H)});
        tree->set_window_size({float(W), float(H)});
        g_drawn = &drawn;
    }
    void TearDown() override {
        g_drawn = nullptr;
        tree.reset();
        RenderFixture::TearDown();
    }
    // A kept frame, as the software renderer draws them: the painter knows the window.
    std::vector<std::string> draw_kept() {
        drawn.clear();
        renderer.begin_frame(Color::black(), false);
        painter->begin_kept_frame();
        tree->draw(*painter);
        painter->end_kept_frame(Color::black());
        return drawn;
    }
    std::vector<std::string> draw_plain() {
        drawn.clear();
        renderer.begin_frame(Color::black());
        tree->draw(*painter);
        return drawn;
    }
    bool has(const std::vector<std::string>& v, const std::string& name) {
        return std::find(v.begin(), v.end(), name) != v.end();
    }
    // The camera puts world point `at` on the window's top-left corner, `zoom` pixels per unit.
    void look_at(Vec2 at, float zoom = 1) { tree->set_canvas_transform(Transform2D::make(at * -zoom, 0, {zoom, zoom})); }

    std::unique_ptr<SceneTree> tree;
    std::vector<std::string> drawn;
};

struct BoundsCase {
    const char* name;
    float zoom;
    Vec2 at;  // the item's world position; the camera shows world (1000, 500) at the top-left
    float turn;
    Vec2 scale;
    Rect2 bounds;
    bool drawn;
};

TEST_F(DrawBoundsTest, AnItemIsSkippedWithItsChildrenOnlyWhenItsBoundsLandWhollyOffTheWindow) {
    // The window is 200 x 120 pixels; the painter's own cull keeps 4 pixels round it.
    const BoundsCase cases[] = {
        {"inside", 1, {1100, 560}, 0, {1, 1}, {-10, -10, 20, 20}, true},
        {"partly off the left edge", 1, {990, 560}, 0, {1, 1}, {-20, -10, 40, 20}, true},
        {"wholly off the left edge", 1, {970, 560}, 0, {1, 1}, {-10, -10, 20, 20}, false},
        {"off the left edge within the margin", 1, {997, 560}, 0, {1, 1}, {-10, -10, 10, 20}, true},
        {"off the left edge past the margin", 1, {995, 560}, 0, {1, 1}, {-10, -10, 10, 20}, false},
        {"below the window", 1, {1100, 700}, 0, {1, 1}, {-10, -10, 20, 20}, false},
        {"right of the window", 1, {1220, 560}, 0, {1, 1}, {-10, -10, 20, 20}, false},
        {"above, reaching down onto it", 1, {1100, 450}, 0, {1, 1}, {-10, -10, 20, 70}, true},
        {"zoomed in, partly on", 2, {1100, 540}, 0, {1, 1}, {-10, -10, 20, 20}, true},
        {"zoomed in, pushed off the right", 2, {1115, 540}, 0, {1, 1}, {-10, -10, 20, 20}, false},
        {"zoomed out, pulled onto it", 0.5f, {1300, 600}, 0, {1, 1}, {-10, -10, 20, 20}, true},
        {"a long thin item above the window", 1, {1100, 470}, 0, {1, 1}, {0, -5, 100, 10}, false},
        {"the same item turned down onto it", 1, {1100, 470}, PI / 2, {1, 1}, {0, -5, 100, 10}, true},
        {"the same item turned up, away", 1, {1100, 470}, -PI / 2, {1, 1}, {0, -5, 100, 10}, false},
        {"the same item turned a little, still off", 1, {1100, 470}, 0.1f, {1, 1}, {0, -5, 100, 10}, false},
        {"small, off the left", 1, {975, 560}, 0, {1, 1}, {-10, -10, 20, 20}, false},
        {"scaled up onto the window", 1, {975, 560}, 0, {3, 3}, {-10, -10, 20, 20}, true},
        {"reaching right, just on", 1, {990, 560}, 0, {1, 1}, {0, -5, 40, 10}, true},
        {"mirrored, reaching left, off", 1, {990, 560}, 0, {-1, 1}, {0, -5, 40, 10}, false},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Node*> old = tree->root()->children();
        for (Node* n : old) Node::free_now(n);
        look_at({1000, 500}, c.zoom);
        auto* world = tree->root()->add<Mark>("world");
        auto* item = world->add<Mark>("item", c.at);
        item->set_rotation(c.turn);
        item->set_scale(c.scale);
        item->set_draw_bounds(c.bounds);
        item->add<Mark>("child", Vec2{5, 0})->add<Mark>("grandchild");
        const std::vector<std::string> seen = draw_kept();
        EXPECT_TRUE(has(seen, "world"));
        EXPECT_EQ(has(seen, "item"), c.drawn);
        EXPECT_EQ(has(seen, "child"), c.drawn);
        EXPECT_EQ(has(seen, "grandchild"), c.drawn);
        // Without the window known, or with culling off, everything is walked.
        EXPECT_TRUE(has(draw_plain(), "grandchild"));
        tree->set_cull_draw_bounds(false);
        EXPECT_TRUE(has(draw_kept(), "grandchild"));
        tree->set_cull_draw_bounds(true);
        // Bounds cleared: walked again.
        item->clear_draw_bounds();
        EXPECT_TRUE(has(draw_kept(), "grandchild"));
    }
}

TEST_F(DrawBoundsTest, NestedBoundsAreEachTestedAndAnOuterOneOffTheWindowHidesEverythingBelow) {
    look_at({0, 0});
    // Partly on the window: the right half of its box is past the right edge.
    auto* outer = tree->root()->add<Mark>("outer", Vec2{180, 60});
    outer->set_draw_bounds({-50, -50, 100, 100});
    auto* near = outer->add<Mark>("near", Vec2{-20, 0});
    near->set_draw_bounds({-5, -5, 10, 10});
    near->add<Mark>("under_near");
    // Inside the outer promise but off the window, scaled: 214..226 on the window.
    auto* far = outer->add<Mark>("far", Vec2{40, 0});
    far->set_scale({2, 2});
    far->set_draw_bounds({-3, -3, 6, 6});
    far->add<Mark>("under_far");
    EXPECT_EQ(draw_kept(), (std::vector<std::string>{"outer", "near", "under_near"}));
    // The outer one moved off the window: nothing below it is looked at, whatever it says.
    outer->set_position({-100, 60});
    near->set_draw_bounds({0, 0, 1000, 1000});
    EXPECT_TRUE(draw_kept().empty());
    // Back on: the inner ones are tested again under the new transforms.
    near->set_draw_bounds({-5, -5, 10, 10});
    outer->set_position({20, 60});
    EXPECT_EQ(draw_kept(), (std::vector<std::string>{"outer", "near", "under_near", "far", "under_far"}));
}

TEST_F(DrawBoundsTest, SortedGroupsLeaveOffWindowChildrenOutAndKeepTheOthersOrder) {
    // The island's way: a y-sorted node whose y-sorted groups' children are sorted together.
    look_at({0, 0});
    auto* scene = tree->root()->add<Mark>("scene");
    scene->set_y_sort_enabled(true);
    auto* objects = scene->add<Mark>("objects");
    objects->set_y_sort_enabled(true);
    auto* plants = scene->add<Mark>("plants");
    plants->set_y_sort_enabled(true);
    auto add = [](Mark* group, const char* name, Vec2 at) {
        auto* m = group->add<Mark>(name, at);
        m->set_draw_bounds({-20, -40, 40, 40});
        m->add<Mark>(std::string(name) + ".art");
        return m;
    };
    add(objects, "bench", {50, 90});
    add(objects, "far_bench", {-300, 80});
    add(plants, "tree", {100, 60});
    add(plants, "far_tree", {120, 400});
    add(objects, "lamp", {150, 30});
    EXPECT_EQ(draw_kept(), (std::vector<std::string>{"scene", "objects", "plants", "lamp", "lamp.art", "tree",
                                                     "tree.art", "bench", "bench.art"}));
    tree->set_cull_draw_bounds(false);
    EXPECT_EQ(draw_kept(), (std::vector<std::string>{"scene", "objects", "plants", "lamp", "lamp.art", "tree",
                                                     "tree.art", "far_bench", "far_bench.art", "bench", "bench.art",
                                                     "far_tree", "far_tree.art"}));
    tree->set_cull_draw_bounds(true);
    // A whole group off the window with bounds of its own: its children are not even sorted.
    plants->set_draw_bounds({-10, -10, 20, 20});
    plants->set_position({-500, 0});
    EXPECT_EQ(draw_kept(), (std::vector<std::string>{"scene", "objects", "lamp", "lamp.art", "bench", "bench.art"}));
}

TEST_F(DrawBoundsTest, LightsBelowASkippedItemStillLightAndUnshadedChildrenWaitForTheLights) {
    look_at({0, 0});
    tree->set_world_tint(Color(0.3f, 0.3f, 0.4f));
    // An item off the window with a light below it that reaches onto the window: lights come
    // from the tree's list of lights, not from the walk.
    auto* lamp_post = tree->root()->add<Mark>("lamp_post", Vec2{-60, 60});
    lamp_post->set_draw_bounds({-10, -40, 20, 40});
    auto* light = lamp_post->add<Light2D>("light");
    light->set_radius(100);
    auto* lit_item = tree->root()->add<Mark>("lit_item", Vec2{100, 60});
    lit_item->set_draw_bounds({-10, -10, 20, 20});
    auto* glow = lit_item->add<Mark>("glow");
    glow->set_unshaded(true);
    auto* far_glow = tree->root()->add<Mark>("far_glow", Vec2{400, 60});
    far_glow->set_unshaded(true);
    far_glow->set_draw_bounds({-10, -10, 20, 20});
    ASSERT_TRUE(tree->world_lit());
    // Unshaded items are drawn after the lit world; the one off the window not at all.
    EXPECT_EQ(draw_kept(), (std::vector<std::string>{"lit_item", "glow"}));
    EXPECT_EQ(tree->lights_drawn(), 1);
    tree->set_cull_draw_bounds(false);
    EXPECT_EQ(draw_kept(), (std::vector<std::string>{"lamp_post", "lit_item", "glow", "far_glow"}));
    EXPECT_EQ(tree->lights_drawn(), 1);
}

}  // namespace
