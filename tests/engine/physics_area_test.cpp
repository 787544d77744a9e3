// Collision areas: shapes, point queries with masks and the 32-result cap, the strict
// front-to-back order, overlap lists, pointer picking with its shared handled flag and hover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/physics/area2d.h"
#include "engine/physics/physics_space.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {

// An area with one rectangle, by default 40 by 40 around its position, that records hover signals
// and input in the order they arrive. The layer is a bit value, matched against masks in the
// queries below.
struct Probe : Area2D {
    Probe(std::string n, Vec2 pos, Rect2 r = Rect2(-20, -20, 40, 40), std::uint32_t layer = 1) : Area2D(std::move(n)) {
        set_position(pos);
        add_shape(CollisionShape::make_rect(r));
        set_collision_layer(layer);
        mouse_entered.connect([this] { log.push_back("enter"); });
        mouse_exited.connect([this] { log.push_back("exit"); });
    }
    void _input_event(InputEvent& e, int) override {
        // The flag is noted before this area may set it, so an area that takes an event logs
        // "event", and "seen_handled" always means another one took it earlier.
        log.push_back(e.handled ? "seen_handled" : "event");
        if (take) e.handled = true;
    }
    bool take = false;
    std::vector<std::string> log;
};

std::vector<std::string> names(const std::vector<PointHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.area->name());
    return out;
}

// The left button is filled in for motion events too; the pressed flag matters only for button
// events.
InputEvent mouse(InputType t, Vec2 p, bool pressed = false) {
    InputEvent e;
    e.type = t;
    e.button = MOUSE_LEFT;
    e.pressed = pressed;
    e.position = p;
    return e;
}

}  // namespace

TEST(CollisionShapes, PointsAndOverlapsOfEachKind) {
    struct Case {
        CollisionShape shape;
        Vec2 in, out;
    };
    // The inside points of the first two lie exactly on the border, which counts as inside: a
    // corner of the rectangle, and (3, 4) at distance 5 from the circle's centre. (4, 4) is about
    // 5.66 away and falls outside.
    Case cases[] = {
        {CollisionShape::make_rect(Rect2(0, 0, 10, 10)), {10, 10}, {10.5f, 5}},
        {CollisionShape::make_circle({0, 0}, 5), {3, 4}, {4, 4}},
        // A concave "L": the notch is outside.
        {CollisionShape::make_polygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}), {2, 8}, {8, 8}},
    };
    for (auto& c : cases) {
        EXPECT_TRUE(c.shape.contains(c.in));
        EXPECT_FALSE(c.shape.contains(c.out));
    }
    auto square = CollisionShape::make_rect(Rect2(0, 0, 10, 10)).outline({});
    auto inner = CollisionShape::make_rect(Rect2(2, 2, 2, 2)).outline({});
    // The circle reaches left only to x = 25, well clear of the square's right edge at 10.
    auto apart = CollisionShape::make_circle({30, 0}, 5).outline({});
    EXPECT_TRUE(polygons_overlap(square, inner));  // one inside the other, no edge crossing
    EXPECT_TRUE(polygons_overlap(inner, square));
    EXPECT_FALSE(polygons_overlap(square, apart));
}

TEST(PhysicsSpace, PointQueriesFollowMaskOrderAndCap) {
    SceneTree tree;
    auto* back = tree.root()->add<Probe>("back", Vec2{0, 0});
    auto* front = tree.root()->add<Probe>("front", Vec2{0, 10});
    auto* other_layer = tree.root()->add<Probe>("npc", Vec2{0, 20}, Rect2(-20, -20, 40, 40), 16);
    auto* disabled = tree.root()->add<Probe>("disabled", Vec2{0, 30});
    disabled->set_shape_disabled(0, true);
    PhysicsSpace2D& space = tree.physics_space();
    // The greater y is in front, so y = 20, 10, 0 gives npc, front, back. Without a mask, layers 1
    // and 16 are both found.
    EXPECT_EQ(names(space.intersect_point({0, 5})), (std::vector<std::string>{"npc", "front", "back"}));
    EXPECT_EQ(names(space.intersect_point({0, 5}, 1)), (std::vector<std::string>{"front", "back"}));
    // One shared bit is enough: nothing is on 64, but npc matches through 16.
    EXPECT_EQ(names(space.intersect_point({0, 5}, 16 | 64)), (std::vector<std::string>{"npc"}));
    EXPECT_TRUE(space.intersect_point({500, 5}).empty());
    (void)back, (void)front, (void)other_layer;

    // 40 more areas on one point: only the 32 frontmost are seen.
    for (int i = 0; i < 40; ++i) tree.root()->add<Probe>("stack" + std::to_string(i), Vec2{200, float(i)}, Rect2(-20, -100, 40, 200));
    auto hits = space.intersect_point({200, 10});
    ASSERT_EQ(hits.size(), PhysicsSpace2D::MAX_POINT_RESULTS);
    EXPECT_EQ(hits.front().area->name(), "stack39");
    // Places 39 down to 8 make exactly 32, so the cap must be applied after sorting from the
    // front; stack0 to stack7 fall away.
    EXPECT_EQ(hits.back().area->name(), "stack8");  // the eight at the back are not seen
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_TRUE(PhysicsSpace2D::is_in_front(*hits[i - 1].area, *hits[i].area));
}

TEST(PhysicsSpace, FrontOrderIsStrictAtEqualY) {
    SceneTree tree;
    auto* left = tree.root()->add<Probe>("left", Vec2{0, 0});
    auto* right = tree.root()->add<Probe>("right", Vec2{10, 0});
    auto* twin = tree.root()->add<Probe>("twin", Vec2{10, 0});
    // With equal y the greater x decides, here 10 against 0.
    EXPECT_TRUE(PhysicsSpace2D::is_in_front(*right, *left));
    EXPECT_FALSE(PhysicsSpace2D::is_in_front(*left, *right));
    // Same place: the later one is in front, and never both ways.
    EXPECT_NE(PhysicsSpace2D::is_in_front(*twin, *right), PhysicsSpace2D::is_in_front(*right, *twin));
    EXPECT_TRUE(PhysicsSpace2D::is_in_front(*twin, *right));
}

TEST(PhysicsSpace, MirroredAndScaledAreasAndScreenLayers) {
    SceneTree tree;
    // The rectangle starts at the area's origin instead of being centred, covering x from 100 to
    // 140. Mirrored, it covers 60 to 100, so 130 and 70 swap their answers.
    auto* a = tree.root()->add<Probe>("a", Vec2{100, 0}, Rect2(0, -5, 40, 10));  // reaches right
    EXPECT_TRUE(a->has_point({130, 0}));
    a->set_scale({-1, 1});  // mirrored: reaches left
    EXPECT_FALSE(a->has_point({130, 0}));
    EXPECT_TRUE(a->has_point({70, 0}));
    // An area under a screen layer is not in the world.
    auto* layer = tree.root()->add<CanvasLayer>("Preview", 5);
    auto* carried = layer->add<Probe>("carried", Vec2{0, 0});
    EXPECT_FALSE(carried->in_world());
    // The point lies inside the carried area's own rectangle, so only its place under the screen
    // layer keeps it out of the result.
    EXPECT_TRUE(tree.physics_space().intersect_point({0, 0}).empty());
    // Moving it back into the world registers it again.
    carried->reparent(tree.root());
    EXPECT_TRUE(carried->in_world());
    EXPECT_EQ(names(tree.physics_space().intersect_point({0, 0})), (std::vector<std::string>{"carried"}));
    Node::free_now(carried);
    // Freeing the area must also take it out of the space, or the query would reach a destroyed
    // node.
    EXPECT_TRUE(tree.physics_space().intersect_point({0, 0}).empty());
}

TEST(PhysicsSpace, OverlapListsUseTheMask) {
    SceneTree tree;
    auto* hider = tree.root()->add<Probe>("hider", Vec2{0, 0});
    // The mask says what this area looks for and is separate from its own layer, which stays 1.
    hider->set_collision_mask(512);
    auto* spot = tree.root()->add<Probe>("spot", Vec2{30, 0}, Rect2(-20, -20, 40, 40), 512);
    tree.root()->add<Probe>("plain", Vec2{10, 0});
    tree.root()->add<Probe>("far_spot", Vec2{300, 0}, Rect2(-20, -20, 40, 40), 512);
    auto list = hider->get_overlapping_areas();
    // Only "spot" meets both conditions. It covers x from 10 to 50 and so overlaps the hider's -20
    // to 20. "plain" overlaps but is on layer 1, and "far_spot" has the right layer but starts at
    // 280.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], spot);
    hider->set_monitoring(false);
    EXPECT_TRUE(hider->get_overlapping_areas().empty());
}

TEST(PhysicsSpace, PickingSharesOneHandledFlagAndTracksHover) {
    SceneTree tree;
    auto* back = tree.root()->add<Probe>("back", Vec2{0, 0});
    auto* front = tree.root()->add<Probe>("front", Vec2{0, 10});
    auto* hidden = tree.root()->add<Probe>("hidden", Vec2{0, 20});
    // Its rectangle covers the tested point and its y would put it in front of the others, so only
    // being hidden keeps it out.
    hidden->hide();
    InputEvent move = mouse(InputType::MOUSE_MOTION, {0, 5});
    tree.dispatch_input(move);
    // Set after the motion event, so that one passes both areas unhandled and only the press is
    // taken.
    front->take = true;
    InputEvent press = mouse(InputType::MOUSE_BUTTON, {0, 5}, true);
    tree.dispatch_input(press);
    EXPECT_TRUE(press.handled);
    EXPECT_EQ(front->log, (std::vector<std::string>{"enter", "event", "event"}));
    // A taken event still travels on to the areas behind; they can tell by the flag, which also
    // comes back to the caller in press.handled.
    EXPECT_EQ(back->log, (std::vector<std::string>{"enter", "event", "seen_handled"}));
    EXPECT_TRUE(hidden->log.empty());  // a hidden area is never picked
    InputEvent away = mouse(InputType::MOUSE_MOTION, {500, 5});
    tree.dispatch_input(away);
    EXPECT_EQ(front->log.back(), "exit");
    EXPECT_EQ(back->log.back(), "exit");
    // After the pointer leaves, the space must hold no area as hovered, besides having sent the
    // exit signals.
    EXPECT_TRUE(tree.physics_space().hovered().empty());
}

TEST(PhysicsSpace, HitTestWorkGrowsWithTheAreasOnly) {
    // 200 objects and 40 buns, each with a shape and a polygon: one point query tests each
    // enabled shape at most once, whatever the point (the island's hit-test budget).
    SceneTree tree;
    for (int i = 0; i < 240; ++i) {
        // The areas form a grid of 20 columns and 12 rows, 60 apart, so a single point lies near
        // only a few of them.
        auto* a = tree.root()->add<Probe>("a" + std::to_string(i), Vec2{float(i % 20) * 60, float(i / 20) * 60});
        a->add_shape(CollisionShape::make_polygon({{-30, 0}, {0, -40}, {30, 0}}));
    }
    PhysicsSpace2D& space = tree.physics_space();
    // The counter keeps running and already includes earlier work, so the cost is taken as a
    // difference.
    std::uint64_t before = space.shape_tests();
    // The steps of 11 and 7 spread the points over the grid, from (0, 0) to (1089, 693) for q =
    // 99.
    for (int q = 0; q < 100; ++q) space.intersect_point({float(q * 11 % 1200), float(q * 7 % 720)});
    std::uint64_t per_query = (space.shape_tests() - before) / 100;
    // 240 areas with two shapes each give the ceiling of 480 tests. The floor of 240 asks for an
    // average of at least one test per area.
    EXPECT_LE(per_query, 480u);
    EXPECT_GE(per_query, 240u);
}
