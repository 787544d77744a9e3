// Picking up and dropping placed objects: the long press in arrange mode, the preview's
// tint, the touch shift in one unit, and drops accepted or refused.
#include <gtest/gtest.h>

#include "game/state/inventory_resource.h"
#include "island_fixture.h"

using island_test::IslandGame;

TEST(DragPreview, TheTintedSpotIsWhereTheObjectIsDrawnAndDrops) {
    IslandGame t;
    t.tree().set_touchscreen(true);
    Camera2d& cam = t.camera();
    cam.target_zoom = 1.5f;
    t.seconds(2);
    Item* item = t.place_item({-100, 300}, 1);
    t.island().remove_item_from_island(item);
    CanvasPreview& preview = *t.island().canvas_preview;
    eng::Vec2 screen{400, 300};
    preview.add_to_canvas_preview(item, screen);
    eng::Vec2 expected = t.tree().canvas_transform().xform_inv(screen + CanvasPreview::TOUCHSCREEN_OFFSET);
    EXPECT_EQ(item->position(), expected);
    preview.follow(screen);
    EXPECT_EQ(item->position(), expected);
    EXPECT_EQ(preview.last_true_global_position, expected);
    // Over the pond (painted cells) it is tinted and the island is the blocker.
    eng::Vec2 pond_screen = t.tree().canvas_transform().xform(t.island().data().pond_center) -
                            CanvasPreview::TOUCHSCREEN_OFFSET;
    preview.follow(pond_screen);
    EXPECT_EQ(item->modulate(), CanvasPreview::REFUSED);
    EXPECT_EQ(preview.current_tile_owner_collision(), &t.island());
    EXPECT_TRUE(item->interaction_points[0]->markers_visible());
    preview.follow(screen);
    EXPECT_EQ(item->modulate(), eng::Color::white());
    EXPECT_FALSE(item->interaction_points[0]->markers_visible());
    Prop* back = preview.remove_from_canvas_preview();
    EXPECT_EQ(back, item);
    EXPECT_EQ(preview.preview(), nullptr);
    delete back;
}

TEST(DragPreview, ALongPressInArrangeModeDragsAndTheDropPlaces) {
    IslandGame t;
    Globals& g = t.g();
    Item* item = t.place_item({-100, 300}, 1);
    eng::Vec2 start = item->global_position();
    int island_free = t.island().free_spots;
    g.set_dragging_mode(true);
    eng::Vec2 on = start + eng::Vec2{0, -40};
    t.press(on);
    t.seconds(Prop::DRAG_TIME + 0.1);
    ASSERT_TRUE(item->is_being_dragged);
    EXPECT_TRUE(g.dragging_in_progress);
    EXPECT_EQ(item->parent(), t.island().canvas_preview);
    EXPECT_EQ(t.island().free_spots, island_free - item->free_spots);
    // Carried to free land and let go: it stands there, snapped, counted again.
    eng::Vec2 to = start + eng::Vec2{300, 96};
    t.send(eng::InputType::MOUSE_MOTION, to);
    t.seconds(0.1);
    t.release(to);
    t.seconds(0.3);
    EXPECT_FALSE(g.dragging_in_progress);
    EXPECT_FALSE(item->is_being_dragged);
    EXPECT_EQ(item->parent(), t.island().interactables_node);
    EXPECT_NE(item->global_position(), start);
    EXPECT_EQ(item->saved_position, item->global_position());
    EXPECT_EQ(t.island().free_spots, island_free);
    for (eng::Cell c : t.island().tiles->footprint_cells_at(item, item->global_position()))
        EXPECT_EQ(t.island().tiles->tile_owner(c), item);
    // Carried past the island's lower bound: refused, it goes back where it stood.
    eng::Vec2 placed = item->global_position();
    t.press(placed + eng::Vec2{0, -40});
    t.seconds(Prop::DRAG_TIME + 0.1);
    ASSERT_TRUE(item->is_being_dragged);
    eng::Vec2 beyond{0, t.island().BOTTOM_BOUNDARY + 40};
    t.send(eng::InputType::MOUSE_MOTION, beyond);
    t.seconds(0.1);
    t.release(beyond);
    t.seconds(1.5);
    EXPECT_EQ(item->parent(), t.island().interactables_node);
    EXPECT_EQ(item->global_position(), placed);
    EXPECT_FALSE(g.dragging_in_progress);
}
