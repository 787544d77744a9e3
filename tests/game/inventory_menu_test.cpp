// The inventory in a started game: cells that follow their slots, tabs and the way the menu
// comes back, the hats tab's rule, and the drag out onto the island: a long press takes one
// unit (a stack shrinks in place, a last unit leaves its slot and the list closes up), the
// menu hides but stays on the stack until the drop, a short wiggle is a scroll, and the unit
// is never lost nor doubled: back after a refused drop, a focus loss, a save or a quit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/i18n/translation.h"
#include "engine/input/input_map.h"
#include "engine/io/files.h"
#include "game/island/canvas_preview.h"
#include "game/shop/inventory_menu.h"
#include "game/shop/inventory_slot.h"
#include "game/shop/shop_tab_button.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/inventory_resource.h"
#include "game/ui/item_texture.h"
#include "game/ui/long_notification.h"
#include "game/ui/ui.h"
#include "island_fixture.h"

using island_test::IslandGame;

namespace {

using ItemPtr = Inventory_Resource::ItemPtr;

// Each test gets its own started game with empty slots. The usual path is fill, then open, then
// long_press on a cell, then drop_at_world or some interruption. Quantities live on the catalogue
// records themselves, so item(0)->quantity is at once the count of the slot that holds item(0).
class InventoryMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_stdout(false);
        game = std::make_unique<IslandGame>();
        inv = game->g().inventory.get();
        // A fatal assertion returns from SetUp here, so the loop below never goes through a null
        // inventory.
        ASSERT_NE(inv, nullptr);
        // A fresh start's inventory, emptied so each test lays out its own.
        for (const auto& l : Inventory_Resource::slot_lists())
            for (auto& slot : inv->*l.slots) slot.reset();
    }
    void TearDown() override {
        // The game is destroyed while logging to stdout is still off, so its shutdown stays quiet
        // too. After this inv points at nothing.
        game.reset();
        eng::log_set_stdout(true);
    }

    Globals& g() { return game->g(); }
    UI& ui() { return *game->game->world().ui; }
    // Hands out the shared catalogue record, not a copy. at() throws when the catalogue has no
    // such index.
    ItemPtr item(int i) { return g().ItemResourceList.at(std::size_t(i)); }
    // Puts records straight into slots (as a loaded save has them).
    void fill(Item_Resource::Type type, std::vector<ItemPtr> records, int quantity = 1) {
        // The index is not checked against the list's length, so records must not outnumber the
        // slots. Slots past the last record keep what they had.
        auto* list = inv->get_inventory_by_type(type);
        for (std::size_t i = 0; i < records.size(); ++i) {
            (*list)[i] = records[i];
            // All the records get the same count. A test that wants different ones sets them
            // afterwards, as the first test does with item(1).
            records[i]->quantity = quantity;
        }
    }
    InventoryMenu* open() {
        ui()._on_open_inventory_menu();
        // Being on top of the stack is not enough: the menu must also have finished its own work
        // and hidden its input disabler, or the presses that follow could be swallowed. A timeout
        // is only an EXPECT, so callers may still receive null.
        EXPECT_TRUE(game->game->run_until([this] {
            auto* m = dynamic_cast<InventoryMenu*>(top());
            return m && !m->is_busy() && !m->input_disabler->is_visible();
        }));
        game->seconds(0.6);  // the cells' fade-in
        return dynamic_cast<InventoryMenu*>(top());
    }
    void close(InventoryMenu* m) {
        m->_on_ExitButton_pressed();
        game->seconds(0.5);
        // This ASSERT leaves close() only. The calling test is marked as failed but runs on.
        ASSERT_EQ(top(), nullptr);
    }
    // The end of the list is the top of the stack. Null means that no menu is open, or that the
    // node behind the last handle is gone.
    eng::Node* top() { return ui().captive_UI().empty() ? nullptr : ui().captive_UI().back().node.get(); }
    InventorySlot* cell(InventoryMenu* m, Item_Resource::Type type, int i) { return m->get_inventory_slot(type, i); }
    eng::Vec2 centre(eng::Control* c) { return c->get_screen_transform().xform(c->size() * 0.5f); }
    void pointer(eng::InputType type, eng::Vec2 at, bool pressed, eng::Vec2 relative = {}) {
        eng::InputEvent e;
        e.type = type;
        e.button = eng::MOUSE_LEFT;
        e.pressed = pressed;
        e.position = at;
        e.relative = relative;
        // A motion carries a held button only while ui_touch is already down, so the hover before
        // a press reads as a plain move and the same motion after it as a drag.
        if (type == eng::InputType::MOUSE_MOTION && eng::InputMap::get().is_action_pressed("ui_touch")) e.buttons_held = 1;
        game->tree().dispatch_input(e);
    }
    // A long press on a cell; the drag begins when its timer runs out.
    void long_press(InventorySlot* c) {
        // The pointer is brought over the cell before the button goes down, as a real mouse would
        // arrive.
        pointer(eng::InputType::MOUSE_MOTION, centre(c), false);
        pointer(eng::InputType::MOUSE_BUTTON, centre(c), true);
        // The extra 0.1 s carries the game safely past the timer. The button is still down on
        // return, so the caller decides how the press ends.
        game->seconds(InventorySlot::LONG_PRESS + 0.1);
    }
    // Carries the dragged object to a free world point and lets go.
    // Long enough for a refused object's pop (0.8 s) too.
    void drop_at_world(eng::Vec2 world) {
        eng::Vec2 screen = game->screen_of(world);
        // The motion goes first and gets 0.1 s to take effect, so that the object is at the target
        // when the button is released. The relative {10, 10} is a fixed value, not the distance
        // really travelled.
        pointer(eng::InputType::MOUSE_MOTION, screen, false, {10, 10});
        game->seconds(0.1);
        pointer(eng::InputType::MOUSE_BUTTON, screen, false);
        game->seconds(1.2);
    }
    // Null when nothing is being dragged, which is how the tests tell that a drag has started or
    // ended.
    Prop* dragged() { return game->island().canvas_preview->preview(); }
    int count_signals() { return signals_; }
    // Counts from this call on and never resets, so call it after open() to leave out whatever the
    // opening itself emits.
    void watch_signals() {
        inv->inventory_changed.connect([this](Item_Resource::Type, int, ItemPtr) { ++signals_; }, static_cast<eng::Object*>(game->game->world().ui));
    }

    std::unique_ptr<IslandGame> game;
    // Borrowed from the game's globals, so it is valid only while that game lives.
    Inventory_Resource* inv = nullptr;
    int signals_ = 0;
};

TEST_F(InventoryMenuTest, FourGridsOfFortyEightCellsEachShowingItsSlot) {
    fill(Item_Resource::ITEM, {item(0), item(1)});
    // Set after fill, which gave both records a count of 1. One cell thus covers the hidden label
    // and the other the "x3".
    item(1)->quantity = 3;
    InventoryMenu* m = open();
    ASSERT_NE(m, nullptr);
    for (auto type : {Item_Resource::ITEM, Item_Resource::PLANT, Item_Resource::STRUCTURE, Item_Resource::HEADWEAR})
        EXPECT_EQ(m->grid_of(type)->child_count(), Inventory_Resource::INVENTORY_SIZE);
    EXPECT_EQ(m->current_grid, m->items_grid);
    EXPECT_EQ(m->columns(), InventoryMenu::LANDSCAPE_COLUMNS);
    EXPECT_EQ(cell(m, Item_Resource::ITEM, 0)->item_texture->item(), item(0));
    EXPECT_FALSE(cell(m, Item_Resource::ITEM, 0)->quantity_label->is_visible());
    EXPECT_EQ(cell(m, Item_Resource::ITEM, 1)->quantity_label->text(), "x3");
    EXPECT_TRUE(cell(m, Item_Resource::ITEM, 1)->quantity_label->is_visible());
    EXPECT_FALSE(cell(m, Item_Resource::ITEM, 2)->item_texture->has_picture());
    // The I key closes it again.
    eng::InputEvent k;
    k.type = eng::InputType::KEY;
    k.keycode = SDLK_i;
    k.pressed = true;
    game->tree().dispatch_input(k);
    k.pressed = false;
    game->tree().dispatch_input(k);
    game->seconds(0.5);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(InventoryMenuTest, AGapLeftByASaleIsClosedAtTheNextOpening) {
    fill(Item_Resource::ITEM, {item(0), item(1), item(2)});
    InventoryMenu* m = open();
    close(m);
    // The shop sells from the middle without closing up.
    inv->remove_item(item(1), 1, false);
    // Makes sure the hole is really there. Without it the checks below could pass because the
    // removal had already closed the list up.
    ASSERT_EQ(inv->items[1], nullptr);
    m = open();
    // The slots went from item 0, empty, item 2 to item 0, item 2, empty, and the cells must show
    // the same.
    EXPECT_EQ(inv->items[1], item(2));
    EXPECT_EQ(inv->items[2], nullptr);
    EXPECT_EQ(cell(m, Item_Resource::ITEM, 1)->item_texture->item(), item(2));
    EXPECT_FALSE(cell(m, Item_Resource::ITEM, 2)->item_texture->has_picture());
}

TEST_F(InventoryMenuTest, APlantsTabLeftOpenComesBackAsTheItemsTab) {
    fill(Item_Resource::PLANT, {g().PlantResourceList.at(0)});
    fill(Item_Resource::ITEM, {item(0)});
    InventoryMenu* m = open();
    m->_on_Plants_pressed();
    game->seconds(0.6);
    EXPECT_EQ(m->current_grid, m->plants_grid);
    EXPECT_EQ(m->shown_icon(), InventoryMenu::PLANTS_ICON);
    EXPECT_EQ(cell(m, Item_Resource::PLANT, 0)->item_texture->item(), g().PlantResourceList.at(0));
    close(m);
    m = open();
    // The grid, the icon and both button outlines are checked separately, since a reset that
    // missed one would leave the menu showing two tabs at once.
    EXPECT_EQ(m->current_grid, m->items_grid);
    EXPECT_EQ(m->shown_icon(), InventoryMenu::ITEMS_ICON);
    EXPECT_TRUE(m->items_button->outline_shown());
    EXPECT_FALSE(m->plants_button->outline_shown());
    EXPECT_EQ(cell(m, Item_Resource::ITEM, 0)->item_texture->item(), item(0));
}

TEST_F(InventoryMenuTest, TheHatsTabShowsFromTheFirstOpeningAfterFriendlyHoomanAndStays) {
    InventoryMenu* m = open();
    EXPECT_FALSE(m->headwear_button->is_visible());
    close(m);
    auto ids = constants::achievement_ids();
    ASSERT_TRUE(ids.count("friendly_hooman"));
    g().achievements->unlock_achievement(ids.at("friendly_hooman"));
    // The unlock happened while the menu was closed, so this opening is the first that can pick it
    // up.
    m = open();
    EXPECT_TRUE(m->headwear_button->is_visible());
    close(m);
    // Outside the tutorial only; and once shown it never hides again.
    g().set_tutorial_mode(true);
    m = open();
    EXPECT_TRUE(m->headwear_button->is_visible());
    g().set_tutorial_mode(false);
}

TEST_F(InventoryMenuTest, AStackOfThreeLeavesTwoInPlaceWithoutASignalAndDragsANewObject) {
    fill(Item_Resource::ITEM, {item(0)}, 3);
    InventoryMenu* m = open();
    watch_signals();
    InventorySlot* c = cell(m, Item_Resource::ITEM, 0);
    long_press(c);
    Prop* object = dragged();
    ASSERT_NE(object, nullptr);
    // Three become two: the same record stays in slot 0 with its count lowered. No
    // inventory_changed is emitted, yet the label below must read "x2", so the cell cannot depend
    // on that signal here.
    EXPECT_EQ(inv->items[0], item(0));
    EXPECT_EQ(item(0)->quantity, 2);
    EXPECT_EQ(count_signals(), 0);
    EXPECT_EQ(c->quantity_label->text(), "x2");
    EXPECT_TRUE(c->quantity_label->is_visible());
    EXPECT_EQ(object->resource, item(0)) << "the shared catalogue record";
    // While it is carried the object is not among the island's interactables. It joins them only
    // with an accepted drop, checked further down by its parent.
    for (eng::Node* n : game->island().get_interactables()) EXPECT_NE(n, object) << "a new object";
    EXPECT_TRUE(object->is_being_dragged);
    EXPECT_TRUE(g().dragging_in_progress);
    EXPECT_FALSE(g().move_structure_in_progress);
    // Hidden, but on the stack until the drop; the HUD hidden all along.
    EXPECT_EQ(top(), m);
    EXPECT_TRUE(ui().UI_is_busy());
    game->seconds(0.3);  // its bounce out
    // Invisible and closed are different things: the alpha is near zero, yet the menu is still the
    // top of the stack until the drop.
    EXPECT_LT(m->modulate().a, 0.01f);
    EXPECT_EQ(top(), m);
    drop_at_world(game->island().island_origin + eng::Vec2{240, 120});
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(object->parent(), game->island().interactables_node);
    EXPECT_FALSE(ui().captive_UI_has(m));
    EXPECT_FALSE(g().dragging_in_progress);
    EXPECT_NE(ui().ui_state(), UI::HIDDEN);
    // An accepted drop returns nothing: two units stay in the slot and the third is the object on
    // the island.
    EXPECT_EQ(item(0)->quantity, 2);
}

TEST_F(InventoryMenuTest, AStackOfTwoHidesItsCount) {
    fill(Item_Resource::ITEM, {item(0)}, 2);
    InventoryMenu* m = open();
    InventorySlot* c = cell(m, Item_Resource::ITEM, 0);
    long_press(c);
    ASSERT_NE(dragged(), nullptr);
    EXPECT_EQ(item(0)->quantity, 1);
    // The label shows from two units up, so going from 2 to 1 hides it while the item stays in its
    // cell.
    EXPECT_FALSE(c->quantity_label->is_visible());
}

TEST_F(InventoryMenuTest, TheLastUnitOfSlotFourLeavesAndTheLaterSlotsMoveDown) {
    std::vector<ItemPtr> seven;
    for (int i = 0; i < 7; ++i) seven.push_back(item(i));
    fill(Item_Resource::ITEM, seven);
    InventoryMenu* m = open();
    long_press(cell(m, Item_Resource::ITEM, 4));
    ASSERT_NE(dragged(), nullptr);
    // The object keeps the record it was taken from, although slot 4 already holds the next one.
    EXPECT_EQ(dragged()->resource, item(4));
    // Items 0 to 6 become 0, 1, 2, 3, 5, 6 and an empty slot. Only the slots after the gap move,
    // so slot 3 is checked as well.
    EXPECT_EQ(inv->items[4], item(5));
    EXPECT_EQ(inv->items[5], item(6));
    EXPECT_EQ(inv->items[6], nullptr);
    EXPECT_EQ(cell(m, Item_Resource::ITEM, 4)->item_texture->item(), item(5));
    EXPECT_EQ(cell(m, Item_Resource::ITEM, 5)->item_texture->item(), item(6));
    EXPECT_FALSE(cell(m, Item_Resource::ITEM, 6)->item_texture->has_picture());
    EXPECT_EQ(cell(m, Item_Resource::ITEM, 3)->item_texture->item(), item(3));
}

TEST_F(InventoryMenuTest, AMotionOfFourPixelsIsAScrollNotADrag) {
    fill(Item_Resource::ITEM, {item(0)}, 2);
    InventoryMenu* m = open();
    InventorySlot* c = cell(m, Item_Resource::ITEM, 0);
    // The order matters. Four pixels must leave the stack at 2 and the menu open for the second
    // pass; three pixels start a drag that is not ended, so that pass has to come last.
    for (float wiggle : {4.0f, 3.0f}) {
        SCOPED_TRACE(wiggle);
        pointer(eng::InputType::MOUSE_MOTION, centre(c), false);
        pointer(eng::InputType::MOUSE_BUTTON, centre(c), true);
        game->seconds(0.1);
        // Sent 0.1 s into the press, before the long-press timer can run out, so it can still turn
        // the press into a scroll.
        pointer(eng::InputType::MOUSE_MOTION, centre(c) + eng::Vec2{wiggle, 0}, false, {wiggle, 0});
        game->seconds(InventorySlot::LONG_PRESS);
        if (wiggle >= 4) {
            EXPECT_EQ(dragged(), nullptr);
            EXPECT_EQ(item(0)->quantity, 2);
            pointer(eng::InputType::MOUSE_BUTTON, centre(c), false);
            game->seconds(0.2);
            EXPECT_EQ(top(), m);
        } else {
            EXPECT_NE(dragged(), nullptr);
            EXPECT_EQ(item(0)->quantity, 1);
        }
    }
}

TEST_F(InventoryMenuTest, AStructureSetsBothMoveFlags) {
    fill(Item_Resource::STRUCTURE, {g().StructureResourceList.at(1)});
    InventoryMenu* m = open();
    m->_on_Structures_pressed();
    game->seconds(0.6);
    InventorySlot* c = cell(m, Item_Resource::STRUCTURE, 0);
    EXPECT_TRUE(c->blueprint->is_visible());
    long_press(c);
    ASSERT_NE(dragged(), nullptr);
    // A structure raises this flag on top of dragging_in_progress. Items and hats raise only the
    // latter, as the other tests check.
    EXPECT_TRUE(g().move_structure_in_progress);
    EXPECT_TRUE(g().dragging_in_progress);
    EXPECT_TRUE(dragged()->is_structure_being_moved() || dragged()->is_structure());
}

TEST_F(InventoryMenuTest, AHatLetGoOnTheIslandGoesBackWithANoticeAndIsWritten) {
    auto ids = constants::achievement_ids();
    // Unlocked before the menu opens, because the hats tab is decided at opening.
    g().achievements->unlock_achievement(ids.at("friendly_hooman"));
    ASSERT_FALSE(g().HeadwearResourceList.empty());
    ItemPtr hat = g().HeadwearResourceList.front();
    fill(Item_Resource::HEADWEAR, {hat}, 1);
    InventoryMenu* m = open();
    m->_on_Headwear_pressed();
    game->seconds(0.6);
    long_press(cell(m, Item_Resource::HEADWEAR, 0));
    ASSERT_NE(dragged(), nullptr);
    EXPECT_EQ(inv->headwear[0], nullptr);
    EXPECT_FALSE(g().move_structure_in_progress);
    drop_at_world(game->island().island_origin + eng::Vec2{240, 120});
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(inv->headwear[0], hat);
    EXPECT_EQ(hat->quantity, 1);
    EXPECT_FALSE(g().dragging_in_progress);
    EXPECT_FALSE(ui().captive_UI_has(m));
    for (eng::Node* n : game->island().get_interactables())
        if (auto* p = dynamic_cast<Prop*>(n)) EXPECT_NE(p->resource, hat) << "a hat is never placed";
    bool told = false;
    // The whole stack is searched, so the notice may lie at any depth. A notification without a
    // title counts as an empty string and does not match.
    for (const auto& e : ui().captive_UI())
        if (auto* n = dynamic_cast<LongNotification*>(e.node.get()))
            told = told || n->title_text.value_or("") == eng::tr("HAT_DROP_ERROR_TITLE");
    EXPECT_TRUE(told);
    // Asked for at once: once the saver has written it, the inventory file holds the hat again.
    g().finish_pending_saves();
    auto text = eng::read_file(g().inventory_save_path());
    ASSERT_TRUE(text);
    // With exceptions off, a broken file gives a discarded value, which the next line reports as a
    // plain test failure.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_FALSE(doc["fields"]["headwear"][0].is_null());
}

// --- the unit is never lost nor doubled ------------------------------------------------------------------

TEST_F(InventoryMenuTest, ARefusedDropPutsTheUnitBack) {
    fill(Item_Resource::ITEM, {item(0)}, 1);
    InventoryMenu* m = open();
    long_press(cell(m, Item_Resource::ITEM, 0));
    ASSERT_NE(dragged(), nullptr);
    // The slot is empty during the drag, so finding the unit there afterwards proves that it was
    // put back and not merely left.
    EXPECT_EQ(inv->items[0], nullptr);
    // Far out at sea, outside the placement bounds.
    drop_at_world(game->island().island_origin + eng::Vec2{6000, 6000});
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(inv->items[0], item(0));
    EXPECT_EQ(item(0)->quantity, 1);
    EXPECT_FALSE(g().dragging_in_progress);
    EXPECT_FALSE(ui().captive_UI_has(m));
}

TEST_F(InventoryMenuTest, LosingTheFocusMidDragPutsTheUnitBack) {
    fill(Item_Resource::ITEM, {item(0)}, 3);
    InventoryMenu* m = open();
    long_press(cell(m, Item_Resource::ITEM, 0));
    Prop* object = dragged();
    ASSERT_NE(object, nullptr);
    // The handle turns empty when the object is freed. The raw pointer could not show that.
    eng::Handle<Prop> held(object);
    EXPECT_EQ(item(0)->quantity, 2);
    game->tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
    game->seconds(1.2);  // its pop away
    EXPECT_EQ(dragged(), nullptr);
    // Back from 2 to 3. Together with the freed object and the count on the island below, this
    // shows one unit returned and no second one left over.
    EXPECT_EQ(item(0)->quantity, 3);
    EXPECT_FALSE(held) << "the dragged object is gone";
    EXPECT_FALSE(g().dragging_in_progress);
    EXPECT_FALSE(ui().captive_UI_has(m));
    // A release that comes after the return changes nothing.
    game->tree().notify_all(eng::NOTIFICATION_WM_FOCUS_IN);
    // The button was still down when the focus went, so its release arrives with no drag to end.
    // It must neither place an object nor add a second unit.
    pointer(eng::InputType::MOUSE_BUTTON, {640, 360}, false);
    game->seconds(0.5);
    EXPECT_EQ(item(0)->quantity, 3);
    int on_island = 0;
    for (eng::Node* n : game->island().get_interactables())
        if (auto* p = dynamic_cast<Prop*>(n); p && p->resource == item(0)) ++on_island;
    EXPECT_EQ(on_island, 0);
}

TEST_F(InventoryMenuTest, ASaveDuringTheDragWritesTheUnitInTheInventory) {
    fill(Item_Resource::ITEM, {item(0)}, 1);
    InventoryMenu* m = open();
    long_press(cell(m, Item_Resource::ITEM, 0));
    ASSERT_NE(dragged(), nullptr);
    ASSERT_EQ(inv->items[0], nullptr);
    // Saving ends the drag first: the unit goes back to its slot and the preview is dropped.
    // Otherwise the file would lack a unit that exists only under the pointer.
    EXPECT_TRUE(g().save_now("inventory"));
    EXPECT_EQ(inv->items[0], item(0)) << "back before the write";
    EXPECT_EQ(dragged(), nullptr);
}

TEST_F(InventoryMenuTest, QuittingMidDragKeepsTheUnitForTheNextStart) {
    fill(Item_Resource::ITEM, {item(0)}, 2);
    // Puts a count of 2 on disk before the drag. The in-memory count falls to 1 during it, so a
    // quit that wrote that value would show as 1 after the restart.
    g().save_now("inventory");
    InventoryMenu* m = open();
    long_press(cell(m, Item_Resource::ITEM, 0));
    ASSERT_NE(dragged(), nullptr);
    ASSERT_EQ(item(0)->quantity, 1);
    eng::Task quit = g().quit_game();
    // Quitting is a task that needs frames to finish, so the game is run until it is done.
    ASSERT_TRUE(game->game->run_until([&] { return quit.done(); }));
    EXPECT_EQ(item(0)->quantity, 2);
    // The id and the folder are copied out now. The next game builds its own records, so only the
    // id can match them, not the pointer.
    int id = item(0)->id;
    std::string dir = game->dir.path();
    // The next start on the same folder.
    game->game.reset();
    auto again = std::make_unique<test_support::GameHarness>(dir);
    ASSERT_TRUE(again->run_start());
    Inventory_Resource& next = *again->g().inventory;
    // -1 means the item was not found at all, which tells a lost unit apart from a wrong count.
    int found = -1;
    for (const auto& r : next.items)
        if (r && r->id == id) found = r->quantity;
    EXPECT_EQ(found, 2);
}

}  // namespace
