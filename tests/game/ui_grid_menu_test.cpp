// The grid-menu family: cells tell taps from scrolls and long presses, icons fit their box,
// outlines follow the icon's size, grids switch with their shrink-and-grow (the last one
// chosen wins), and sub-menus grey the menu out and keep its exits away.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/renderer.h"
#include "game/ui/item_texture.h"
#include "game/ui/multi_grid_menu.h"
#include "game/ui/multi_grid_menu_slot.h"
#include "game/ui/multi_grid_menu_sub_grid.h"
#include "ui_fixture.h"

using namespace ui_test;
using eng::Vec2;

namespace {

// A cell that counts what its hooks saw.
struct CountingSlot : MultiGridMenuSlot {
    // The timer's 0.5 s wait is shorter than the 0.6 s holds in the tests, so such a hold always
    // outlasts it. The flag decides whether that time-out counts as the cell's action.
    explicit CountingSlot(bool long_press = false) : MultiGridMenuSlot("Cell") {
        action_on_timer_timeout = long_press;
        timer->set_wait_time(0.5);
        set_custom_minimum_size({120, 120});
    }
    int selects = 0, deselects = 0, releases = 0, long_presses = 0;
    void _on_slot_select() override { ++selects; }
    void _on_slot_deselect() override { ++deselects; }
    void _on_slot_release() override { ++releases; }
    void _on_slot_timer_timeout() override { ++long_presses; }
};

// Sits 200 x 120 in the middle of its parent, with the exit button hidden.
struct SmallPopup : SubBouncyMenu {
    SmallPopup() : SubBouncyMenu("SmallPopup") {
        set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
        set_offsets(-100, -60, 100, 60);
        exit_button->hide();
    }
};

// Both grids are filled at once, but only the first is put in the holder. The second has no parent
// until a switch brings it in, so at any time one of them may belong to nobody.
struct TestGridMenu : MultiGridMenu {
    TestGridMenu() : MultiGridMenu("TestGridMenu") {
        fullscreen = true;
        set_anchors_preset(eng::LayoutPreset::FULL_RECT);
        grid_parent = content->add<Menu_ScrollContainer>("GridHolder");
        grid_parent->set_position({100, 100});
        grid_parent->set_size({700, 400});
        first = new MultiGridMenuSubGrid("First", 4);
        second = new MultiGridMenuSubGrid("Second", 4);
        for (auto* grid : {first, second})
            for (int i = 0; i < 12; ++i) grid->add_child(new CountingSlot());
        grid_parent->add_child(first);
        current_grid = first;
        raise_menu_layers();
    }
    // A grid with a parent is freed along with it, so only a parentless one is deleted here. This
    // body runs before the base destructor, while both grids still exist and can be asked for
    // their parent.
    ~TestGridMenu() override {
        if (!second->parent()) delete second;
        if (!first->parent()) delete first;
    }
    MultiGridMenuSubGrid* first = nullptr;
    MultiGridMenuSubGrid* second = nullptr;
};

class GridMenuTest : public UiFixture {
public:
    // Nodes outside the tree have no other owner. Both checks come before the base TearDown, which
    // destroys the tree and would leave these pointers dangling. The popup goes first because it
    // may hang below the menu and would be freed with it.
    void TearDown() override {
        if (popup && !popup->parent()) delete popup;
        if (menu && !menu->parent()) delete menu;
        UiFixture::TearDown();
    }
    // The 0.6 s wait (36 frames) lets the menu finish its entrance, so positions read afterwards
    // are the resting ones.
    TestGridMenu* open() {
        menu = new TestGridMenu();
        show(menu, false, false);
        seconds(0.6);
        return menu;
    }
    // The cast is unchecked and holds only while the grid has nothing but CountingSlots. The index
    // follows child order, so a cell moved to the front shifts the others.
    CountingSlot* cell(int i) { return static_cast<CountingSlot*>(menu->first->child(i)); }
    // Goes through the full transform, so the point can be sent straight to press() even when a
    // parent is offset, scrolled or scaled.
    Vec2 centre(eng::Control* c) { return c->get_screen_transform().xform(c->size() * 0.5f); }

    TestGridMenu* menu = nullptr;
    SmallPopup* popup = nullptr;
};

TEST(GridCells, OutlineWidthFollowsTheIconSizeComparedWidthFirst) {
    struct Case {
        Vec2 size;
        int width;
    };
    // Sizes compare like pairs: the height matters only when the widths are equal. Thus 301 x 50
    // is already over the 300 step (10), 300 x 300 is not (5), and 300 x 301 is over it by its
    // height (10). The steps at 128 and 80 are likewise strict: 128 x 128 still gives 4 and 80 x
    // 80 gives 3.
    for (const Case& c : {Case{{301, 50}, 10}, Case{{300, 300}, 5}, Case{{300, 301}, 10}, Case{{129, 10}, 5},
                          Case{{128, 128}, 4}, Case{{81, 81}, 4}, Case{{80, 80}, 3}, Case{{20, 20}, 3}})
        EXPECT_EQ(MultiGridMenuSlot::line_thickness(c.size), c.width) << c.size.x << " x " << c.size.y;
}

TEST(GridCells, IconsFitTheirSquare) {
    eng::Renderer renderer;
    eng::RendererOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 64;
    std::string err;
    ASSERT_TRUE(renderer.init(o, &err)) << err;
    struct Case {
        int w, h;
        bool force;
        Vec2 box;
        eng::Rect2 picture;
    };
    // A 101 x 40 picture is scaled by 100/101 to a height of 39.604 and centred, leaving (100 -
    // 39.604) / 2 = 30.198 above it. A 60 x 30 one is not enlarged: its box shrinks to it, unless
    // the icon size is forced, when it sits in the full square at (20, 35).
    for (const Case& c : {Case{100, 100, false, {100, 100}, {0, 0, 100, 100}},
                          Case{101, 40, false, {100, 100}, {0, 30.19802f, 100, 39.60396f}},
                          Case{60, 30, false, {60, 30}, {0, 0, 60, 30}},
                          Case{60, 30, true, {100, 100}, {20, 35, 60, 30}}}) {
        ItemTexture icon;
        icon.force_use_icon_size = c.force;
        icon.set_texture(renderer.create_texture(eng::Image(c.w, c.h, eng::Color::white())));
        icon.update_icon_size();
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(icon.combined_minimum_size(), c.box);
        EXPECT_NEAR(icon.picture_rect().position.y, c.picture.position.y, 0.01f);
        EXPECT_NEAR(icon.picture_rect().size.x, c.picture.size.x, 0.01f);
        EXPECT_NEAR(icon.picture_rect().size.y, c.picture.size.y, 0.01f);
        // The pivot is the middle of the box in whole units, (30, 15) for the 60 x 30 box.
        Vec2 pivot = c.box == Vec2{100, 100} ? Vec2{50, 50} : (c.box * 0.5f).floor();
        EXPECT_EQ(icon.pivot_offset(), pivot);
    }
    renderer.shutdown();
}

TEST_F(GridMenuTest, ATapIsNotAScrollAndALongPressActsOnce) {
    open();
    CountingSlot* c = cell(1);
    Vec2 at = centre(c);
    // Motion of 3 px per event keeps the tap.
    press(at, false);
    // The two moves add up to 6 px, yet the tap survives: the limit is on the motion of a single
    // event, not on the distance from the press.
    move(at + Vec2{3, 0}, {3, 0}, false);
    move(at + Vec2{6, 0}, {3, 0}, false);
    release(at + Vec2{6, 0}, false);
    EXPECT_EQ(c->releases, 1);
    EXPECT_EQ(c->press_sound->play_count(), 1);
    // One event of 4 px is a scroll: no tap, no sound.
    press(at, false);
    move(at + Vec2{0, 4}, {0, 4}, false);
    release(at + Vec2{0, 4}, false);
    EXPECT_EQ(c->releases, 1);
    EXPECT_EQ(c->press_sound->play_count(), 1);
    // Selection happens on the press, so the press that became a scroll counts too.
    EXPECT_EQ(c->selects, 2);
    // A cell that acts on a long press: the time-out acts (with its sound), the release only lets go.
    auto* lp = new CountingSlot(true);
    menu->first->add_child(lp);
    menu->first->move_child(lp, 0);  // in sight, at the top of the list
    // The new cell needs some frames to be laid out before its centre can be read.
    seconds(0.6);
    Vec2 lpat = centre(lp);
    press(lpat, false);
    seconds(0.6);
    EXPECT_EQ(lp->long_presses, 1);
    EXPECT_EQ(lp->press_sound->play_count(), 1);
    release(lpat, false);
    EXPECT_EQ(lp->releases, 0);
    // A short tap still reaches it, silently.
    press(lpat, false);
    release(lpat, false);
    EXPECT_EQ(lp->releases, 1);
    EXPECT_EQ(lp->press_sound->play_count(), 1);
}

TEST_F(GridMenuTest, CellsFadeInOneAfterAnother) {
    open();
    // The cells were shown while the menu opened, so they are put back to their hidden start
    // first.
    for (int i = 0; i < 2; ++i) cell(i)->reset_to_pre_tween();
    cell(0)->animate_in();
    cell(1)->animate_in();
    seconds(0.16);  // past the first cell's start, before the second's
    EXPECT_GT(cell(0)->bg->modulate().a, 0.0f);
    EXPECT_EQ(cell(1)->bg->modulate().a, 0.0f);
    seconds(0.5);
    EXPECT_EQ(cell(1)->contents->modulate(), eng::Color::white());
    EXPECT_NEAR(cell(1)->bg->modulate().a, 0.8f, 0.001f);
}

TEST_F(GridMenuTest, SwitchingShrinksGrowsAndTheLastChoiceWins) {
    open();
    menu->grid_parent->set_scroll_vertical(120);
    menu->switch_to_view(menu->first, menu->first, true);
    // Three frames are 0.05 s, early enough to catch the holder while it is still scaled down.
    frames(3);
    EXPECT_LT(menu->grid_parent->scale().x, 1.0f) << "the same grid still shrinks and grows";
    seconds(0.5);
    EXPECT_EQ(menu->grid_parent->scroll_vertical(), 0);
    EXPECT_EQ(menu->grid_parent->scale(), (Vec2{1, 1}));
    // A second switch during the first takes over.
    menu->switch_to_view(menu->first, menu->second, true);
    frames(3);
    // The current grid is passed as the one to leave, so the test need not know whether the first
    // switch has already swapped them.
    menu->switch_to_view(menu->current_grid, menu->first, true);
    seconds(0.6);
    EXPECT_EQ(menu->current_grid, menu->first);
    EXPECT_EQ(menu->grid_parent->child_count(), 1);
    EXPECT_EQ(menu->grid_parent->content(), menu->first);
    EXPECT_FALSE(menu->is_switching());
}

TEST_F(GridMenuTest, ASubMenuGreysTheMenuAndKeepsItsExitsAway) {
    open();
    popup = new SmallPopup();
    // Never gets a parent, since the menu refuses it, so the test deletes it itself at the end.
    auto* other = new SmallPopup();
    menu->open_sub_bouncy_menu(popup);
    frames(2);
    menu->open_sub_bouncy_menu(other);  // within the grey-out
    EXPECT_EQ(menu->sub_menus->child_count(), 1);
    seconds(0.3);
    menu->open_sub_bouncy_menu(popup);  // open already
    EXPECT_EQ(menu->sub_menus->child_count(), 1);
    EXPECT_TRUE(menu->grayscale_overlay->is_visible());
    // The menu is still the last entry of the UI's stack, as top() shows below, but it does not
    // count as topmost while its sub-menu is open.
    EXPECT_FALSE(ui->is_UI_topmost(menu));
    key(SDLK_ESCAPE);
    back_request();
    seconds(0.5);
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(menu->menu_state, BouncyMenu::ACTIVE);
    // The popup leaves: the colours come back and the exits work again.
    menu->_on_exit_sub_bouncy_menu(popup);
    seconds(0.2);
    EXPECT_FALSE(menu->grayscale_overlay->is_visible());
    EXPECT_TRUE(ui->is_UI_topmost(menu));
    key(SDLK_ESCAPE);
    seconds(0.5);
    EXPECT_EQ(top(), nullptr);
    delete other;
}

}  // namespace
