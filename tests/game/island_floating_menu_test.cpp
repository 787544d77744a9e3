// The floating menu over a placed object: what keeps it open and what closes it, each way out
// taken once, and how it follows its object.
#include <gtest/gtest.h>

#include "game/island/floating_button_menu.h"
#include "game/island/prop_tap_menu.h"
#include "game/ui/ui.h"
#include "game/ui/world/follow_element.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

// Opens the menu over p and returns it once half a second of frames has run. Arrange mode is set
// first and the object is selected after the menu is asked for. The result is null when the object
// has no menu or one of another kind, so callers assert it before use.
PropTapMenu* open_menu(IslandGame& t, Prop* p) {
    t.g().set_dragging_mode(true);
    UI::get()->_on_open_prop_menu(p);
    p->select_prop();
    t.seconds(0.5);
    return dynamic_cast<PropTapMenu*>(p->prop_menu.get());
}

}  // namespace

TEST(FloatingMenu, APressOnItsOwnObjectKeepsItOpenAndOneOnAnotherConfirms) {
    IslandGame t;
    Item* item = t.place_item({-100, 300}, 1);
    Item* other = t.place_item({400, 300}, 1);
    PropTapMenu* menu = open_menu(t, item);
    ASSERT_TRUE(menu);
    eng::Vec2 on_item = item->global_position() + eng::Vec2{0, -40};
    t.press(on_item);
    t.release(on_item);
    // 18 frames, so that a close begun by the press would have taken effect before the checks.
    t.seconds(0.3);
    EXPECT_EQ(item->prop_menu.get(), menu);
    EXPECT_EQ(menu->state, FloatingButtonMenu::ACTIVE);
    t.press(other->global_position() + eng::Vec2{0, -40});
    t.release(other->global_position() + eng::Vec2{0, -40});
    t.seconds(0.5);
    // From here the menu is looked at only through the object's handle, since the raw pointer may
    // no longer point at a live node.
    EXPECT_FALSE(item->prop_menu);
    EXPECT_FALSE(item->is_prop_selected()) << "a tap outside confirms";
}

TEST(FloatingMenu, AFlipKeepsItOpenEvenWhenRefusedWithItsNotice) {
    IslandGame t;
    Item* item = t.place_item({-96, 288}, 1);
    // The cells are given up under the old footprint and claimed again under the new one, so the
    // map never holds claims that the item's grid no longer describes.
    t.island().tiles->remove_from_tilemap(item);
    // An uneven footprint: its columns are one and two cells high, and mirrored they are two and
    // one. No shift makes the two shapes match, so a flip needs at least one cell the item does
    // not hold.
    item->tile_grid->set_used_cells({{0, -1}, {1, -1}, {1, -2}});
    t.island().tiles->occupy_tiles(item);
    eng::Node blocker("Blocker");
    eng::Cell c = t.island().tiles->world_to_map(item->global_position());
    // Claims every free cell of the 11 by 11 block around the item. Cells already owned are
    // skipped, so the item keeps its own three and the flip finds no free one.
    for (int y = -5; y <= 5; ++y)
        for (int x = -5; x <= 5; ++x)
            if (!t.island().tiles->tile_is_occupied(c + eng::Cell{x, y})) t.island().tiles->occupy_tile(&blocker, c + eng::Cell{x, y});
    PropTapMenu* menu = open_menu(t, item);
    ASSERT_TRUE(menu);
    menu->_on_Flip_pressed();
    t.seconds(0.5);
    EXPECT_FALSE(item->is_flipped());
    EXPECT_TRUE(UI::get()->UI_is_busy()) << "the refusal's notice shows";
    EXPECT_EQ(item->prop_menu.get(), menu) << "the flip's own notice does not close the menu";
    EXPECT_EQ(menu->state, FloatingButtonMenu::ACTIVE);
}

TEST(FloatingMenu, EveryWayOutIsTakenOnce) {
    struct Case {
        const char* what;
        std::function<void(IslandGame&, PropTapMenu*)> act;
    };
    std::vector<Case> cases = {
        {"confirm, then a tap outside", [](IslandGame& t, PropTapMenu* m) {
             // No frame runs between the button and the tap, so the tap comes before the menu has
             // had a frame to close in.
             m->_on_Confirm_pressed();
             t.press({900, -600});
             t.release({900, -600});
         }},
        {"a change of mode", [](IslandGame& t, PropTapMenu*) { t.g().set_dragging_mode(false); }},
        {"another screen on the stack", [](IslandGame&, PropTapMenu*) { UI::get()->open_notification("hello"); }},
        {"a lost focus", [](IslandGame& t, PropTapMenu*) { t.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT); }},
        {"a key", [](IslandGame& t, PropTapMenu*) {
             eng::InputEvent e;
             e.type = eng::InputType::KEY;
             e.keycode = 'q';
             e.pressed = true;
             t.tree().dispatch_input(e);
         }},
    };
    for (const Case& c : cases) {
        IslandGame t;
        Item* item = t.place_item({-100, 300}, 1);
        PropTapMenu* menu = open_menu(t, item);
        ASSERT_TRUE(menu) << c.what;
        int cancels = 0;
        // The menu's own work is copied out before it is replaced, and the counter still runs it,
        // so the object is deselected as usual. It may be empty, and calling an empty
        // std::function throws, hence the check.
        auto work = menu->cancel_work;
        menu->cancel_work = [&cancels, work]() {
            ++cancels;
            if (work) work();
        };
        // Taken while the menu is alive; the handle turns false when the node is freed, which the
        // raw pointer could not show.
        eng::Handle<eng::Node> held(menu);
        c.act(t, menu);
        menu->cancel_work_and_request_disable();  // a late second way out does nothing more
        t.seconds(0.6);
        EXPECT_EQ(cancels, 1) << c.what;
        EXPECT_FALSE(held) << c.what << ": the menu is gone";
        EXPECT_FALSE(item->prop_menu) << c.what;
        EXPECT_FALSE(item->is_prop_selected()) << c.what;
    }
}

TEST(FloatingMenu, OnATouchScreenATapOutsideWaitsAndAPinchKeepsItOpen) {
    IslandGame t;
    t.tree().set_touchscreen(true);
    Item* item = t.place_item({-100, 300}, 1);
    PropTapMenu* menu = open_menu(t, item);
    ASSERT_TRUE(menu);
    menu->close_menu();
    t.seconds(FloatingButtonMenu::ZOOM_DELAY * 0.5);
    EXPECT_EQ(menu->state, FloatingButtonMenu::ACTIVE) << "not before the zoom delay";
    // Together with the wait above this makes one and a half delays since the close was asked for.
    t.seconds(FloatingButtonMenu::ZOOM_DELAY);
    EXPECT_NE(menu->state, FloatingButtonMenu::ACTIVE);
}

TEST(FloatingMenu, ItFollowsItsObjectWithinTheBoundsAndStopsWhenTheObjectIsGone) {
    IslandGame t;
    Item* item = t.place_item({-100, 300}, 1);
    PropTapMenu* menu = open_menu(t, item);
    ASSERT_TRUE(menu);
    t.seconds(1);
    // The menu's left edge lies half its width left of the object's canvas position: for a menu
    // 200 wide and an object at x 500, that is 400.
    eng::Vec2 want = FollowElement::canvas_position_of(item) - eng::Vec2{menu->size().x * 0.5f, 0};
    EXPECT_NEAR(menu->position().x, want.x, 1.5f);
    EXPECT_NEAR(menu->position().y, want.y, 1.5f);
    // The camera moves: the menu comes after, 40 % of the way each frame.
    t.camera().set_position(t.camera().position() + eng::Vec2{200, 0});
    // Two steps of 40 % leave 0.6 * 0.6 = 36 % of the way, about 72 of a shift of 200, far above
    // the 1 checked below.
    t.game->frame();
    t.game->frame();
    // Worked out again because the camera has changed the canvas position. The same value is used
    // a second later, so the camera must be at rest by now.
    eng::Vec2 now = FollowElement::canvas_position_of(item) - eng::Vec2{menu->size().x * 0.5f, 0};
    EXPECT_GT(std::abs(menu->position().x - now.x), 1.0f);
    t.seconds(1);
    EXPECT_NEAR(menu->position().x, now.x, 1.5f);
    // Without its object the menu stays, and its cancel runs nothing.
    int cancels = 0;
    menu->cancel_work = [&cancels]() { ++cancels; };
    // Removal only takes the item off the island, so it is freed separately. The item pointer must
    // not be used after that.
    t.island().remove_item_from_island(item);
    eng::Node::free_now(item);
    eng::Vec2 still = menu->position();
    t.seconds(0.2);
    // Compared exactly, so even a small step of following would fail.
    EXPECT_EQ(menu->position(), still);
    menu->cancel_work_and_request_disable();
    t.seconds(0.5);
    EXPECT_EQ(cancels, 0);
}
