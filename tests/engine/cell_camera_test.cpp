// Cell maths and footprints, and the camera's view maths.
#include <gtest/gtest.h>

#include "engine/scene/camera_view.h"
#include "engine/scene/cell_grid.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

// Fixed inputs go through the grid, footprint and camera conversions, and the results are compared
// with values worked out by hand. Points become cells and cells become origins, a footprint's
// cells pass through its own and its parent's transforms, and a view maps screen to world and
// back. Each test builds its own objects, so the order they run in does not matter.
TEST(CellGrid, CellsOfPointsAndOrigins) {
    CellGrid g({64, 32});
    struct Case {
        Vec2 p;
        Cell c;
    } cases[] = {{{0, 0}, {0, 0}}, {{63.9f, 31.9f}, {0, 0}}, {{64, 32}, {1, 1}}, {{-0.1f, -0.1f}, {-1, -1}},
                 {{-64, -33}, {-1, -2}}};
    // Division must round down, not toward zero: x = -0.1 over a width of 64 is cell -1, and y =
    // -33 over a height of 32 is cell -2.
    for (auto& c : cases) EXPECT_EQ(g.world_to_cell(c.p), c.c) << c.p.x << "," << c.p.y;
    EXPECT_EQ(g.cell_origin({-2, 3}), (Vec2{-128, 96}));
}

TEST(CellGrid, FootprintFollowsPositionScaleAndMirroring) {
    SceneTree tree;
    auto* object = tree.root()->add<Node2D>("object");
    object->set_position({100, 50});
    auto* fp = object->add<FootprintGrid>("fp", Vec2{32, 32});
    fp->set_position({8, 0});
    fp->set_used_cells({{0, 0}, {1, 0}});
    EXPECT_EQ(fp->used_cell_global_positions(), (std::vector<Vec2>{{108, 50}, {140, 50}}));
    object->set_scale({-1, 1});
    // Mirroring flips offset and cell step alike: 100 - 8 = 92, then 100 - (8 + 32) = 60.
    EXPECT_EQ(fp->used_cell_global_positions(), (std::vector<Vec2>{{92, 50}, {60, 50}}));
    object->set_scale({2, 2});
    EXPECT_EQ(fp->used_cell_global_positions(), (std::vector<Vec2>{{116, 50}, {180, 50}}));
}

TEST(CameraView, ScreenAndWorldRoundTrip) {
    CameraView v;
    v.viewport = {1280, 720};
    v.position = {300, -200};
    v.zoom = 1.5f;
    EXPECT_EQ(v.screen_to_world({640, 360}), (Vec2{300, -200}));
    Vec2 w = v.screen_to_world({0, 0});
    // Zoom multiplies screen distance, so a larger zoom shows more world.
    EXPECT_FLOAT_EQ(w.x, 300 - 640 * 1.5f);
    Vec2 back = v.world_to_screen(w);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The canvas transform agrees with the conversion.
    Vec2 s = v.canvas_transform().xform({500, 100});
    Vec2 s2 = v.world_to_screen({500, 100});
    EXPECT_NEAR(s.x, s2.x, 1e-3);
    EXPECT_NEAR(s.y, s2.y, 1e-3);
}

TEST(CameraView, CenterRangeKeepsTheViewInsideTheLimits) {
    CameraView v;
    v.viewport = {1000, 500};
    ViewLimits l{-1500, -1000, 1500, 1000};
    // The centre stays half a view from each limit: -1500 + 500 = -1000 across and -1000 + 250 =
    // -750 down.
    CenterRange r = v.center_range(l, 1.0f);
    EXPECT_FLOAT_EQ(r.left, -1000);
    EXPECT_FLOAT_EQ(r.right, 1000);
    EXPECT_FLOAT_EQ(r.top, -750);
    EXPECT_FLOAT_EQ(r.bottom, 750);
    // A view wider than the limits sits in their middle.
    CenterRange wide = v.center_range(l, 4.0f);
    // At zoom 4 the view is 4000 wide against 3000 of room; the inset ends would cross at 500 and
    // -500, so both become 0.
    EXPECT_FLOAT_EQ(wide.left, 0);
    EXPECT_FLOAT_EQ(wide.right, 0);
    EXPECT_EQ(r.clamp({5000, -5000}), (Vec2{1000, -750}));
}

TEST(CameraView, ApproachNeverOvershoots) {
    for (double dt : {1.0 / 60, 0.1, 0.5, 3.0}) {
        float w = CameraView::approach_weight(10, dt);
        EXPECT_GT(w, 0);
        EXPECT_LE(w, 1);
        EXPECT_LE(CameraView::approach(0.0f, 10.0f, 10, dt), 10.0f);
    }
    // Two half frames cover what one whole frame covers: independent of the frame rate.
    float one = CameraView::approach(0.0f, 1.0f, 10, 0.1);
    float half = CameraView::approach(0.0f, 1.0f, 10, 0.05);
    float two = CameraView::approach(half, 1.0f, 10, 0.05);
    // A plain speed * dt weight would fail here: 10 * 0.1 reaches 1.0 in one step, but two steps
    // of 0.5 reach only 0.75.
    EXPECT_NEAR(one, two, 1e-5);
}
