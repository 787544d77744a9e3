// The floating menus over structures in construction mode: a tap opens the tap menu (flip,
// demolish after a question, never the island's shop), a drop opens the move menu (confirm
// starts the construction, a moved one after a question; cancel goes back to where it stood or
// into the inventory), each answer acts once, and a quit with a spot unconfirmed puts it back.
#include <gtest/gtest.h>

#include "game/island/construction_menu.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/ui/confirmation_menu.h"
#include "game/ui/ui.h"
#include "island_fixture.h"
#include "island_notices.h"

using island_test::IslandGame;
using island_test::shows;

namespace {

// Item ids. A built cottage adds three to the island's `max_occupancy`, which the tests below use
// to see whether it is counted once, twice or not at all.
constexpr int COTTAGE = 41;
constexpr int SHOP = 20;

// Starts every test in construction mode, where a tap or a drop on a structure opens its menu.
struct MenuGame : IslandGame {
    MenuGame() { g().set_construction_mode(true); }

    Structure* new_structure(eng::Vec2 at, int id = COTTAGE) { return place<Structure>(g().get_item_resource(id), at); }
    // A structure that stands built at `at`.
    Structure* built(eng::Vec2 at, int id = COTTAGE) {
        // Calls the structure's own confirm handler, so it gets built without a menu or a
        // question.
        Structure* s = new_structure(at, id);
        s->_on_ConstructionMoveMenu_Confirm_pressed();
        EXPECT_TRUE(built_soon(s));
        return s;
    }
    // Runs frames until both flags are down, 900 at most. The flags are read again at the end, so
    // running out of frames gives false rather than a hang.
    bool built_soon(Structure* s) {
        for (int i = 0; i < 900 && (s->under_construction || s->move_in_progress); ++i) game->frame();
        return !s->under_construction && !s->move_in_progress;
    }
    // Above the door: a press there pets the shopkeeper.
    static eng::Vec2 grip(Prop* p) { return p->global_position() + eng::Vec2{0, -120}; }
    void tap(Prop* p) {
        press(grip(p));
        release(grip(p));
        // Gives the menu time to open or close before the caller looks at it.
        seconds(0.5);
    }
    // A long press on the structure, carried to `to` and let go there.
    void carry(Structure* s, eng::Vec2 to) {
        // Holding longer than `DRAG_TIME` turns the press into a drag; a shorter one would count
        // as a tap. `ASSERT_TRUE` needs a function returning void, which is why this one hands
        // nothing back.
        press(grip(s));
        seconds(Prop::DRAG_TIME + 0.1);
        ASSERT_TRUE(s->is_being_dragged);
        // The same offset as in `grip`, so `to` names the spot for the structure itself and not
        // for the pointer.
        send(eng::InputType::MOUSE_MOTION, to + eng::Vec2{0, -120});
        seconds(0.1);
        release(to + eng::Vec2{0, -120});
        seconds(0.8);
    }
    // Looks through the inventory list for the item's type, skipping empty entries. An item
    // without a record there counts as 0.
    int owned(int id) {
        auto record = g().get_item_resource(id);
        for (const auto& r : *g().inventory->get_inventory_by_type(record->type))
            if (r && r->id == id) return r->quantity;
        return 0;
    }
};

// Gives null both when no menu is open and when the open one is of another kind, so a test can
// tell the tap menu from the move menu.
template <class M>
M* menu_of(Prop* p) {
    return dynamic_cast<M*>(p->prop_menu.get());
}

// The yes-or-no question in front, if one is open.
ConfirmationMenu* question() {
    for (const auto& e : UI::get()->captive_UI())
        if (auto* m = dynamic_cast<ConfirmationMenu*>(e.node.get())) return m;
    return nullptr;
}

// Counts the constructions the structure starts.
void count_starts(Structure* s, int& starts) {
    // `starts` is held by reference and must outlive the connection. Connect after `built`, or the
    // first construction is counted too.
    s->start_sequence_done.connect([&starts]() { ++starts; }, s);
}

}  // namespace

TEST(ConstructionMenu, ATapOpensTheTapMenuThatAPressOnItsOwnStructureKeepsOpen) {
    MenuGame t;
    Structure* s = t.built({-300, 300});
    t.tap(s);
    auto* menu = menu_of<ConstructionTapMenu>(s);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->button(FloatingMenuButton::FLIP) && menu->button(FloatingMenuButton::DEMOLISH) &&
                menu->button(FloatingMenuButton::CONFIRM));
    // The same pointer and the ACTIVE state afterwards show that the menu stayed, rather than
    // closing and being replaced by a new one.
    t.tap(s);
    EXPECT_EQ(s->prop_menu.get(), menu);
    EXPECT_EQ(menu->state, FloatingButtonMenu::ACTIVE);
    // Flip keeps it open, and the new orientation is the one the structure goes back to.
    menu->_on_Flip_pressed();
    t.seconds(0.5);
    EXPECT_EQ(s->prop_menu.get(), menu);
    EXPECT_TRUE(s->is_flipped());
    // Orientation is kept as the x scale, so a flip shows up there as well as in `is_flipped`.
    EXPECT_EQ(s->saved_orientation, s->scale().x);
    // Not in arrange mode: a structure there is only looked at.
    menu->_on_Confirm_pressed();
    t.seconds(0.5);
    EXPECT_FALSE(s->prop_menu);
    t.g().set_construction_mode(false);
    t.g().set_dragging_mode(true);
    t.tap(s);
    EXPECT_FALSE(s->prop_menu);
}

TEST(ConstructionMenu, ADroppedStructureWaitsForItsConfirmAndCountsItsSeatsOnlyOnceBuilt) {
    MenuGame t;
    Island& island = t.island();
    const int base = island.max_occupancy;
    // Placing takes one from the inventory, so one is put in first. `owned` is read after that and
    // must drop by one.
    ASSERT_TRUE(t.g().inventory->insert_item(t.g().get_item_resource(COTTAGE)));
    const int owned = t.owned(COTTAGE);
    ASSERT_TRUE(island.place_from_inventory(COTTAGE, {240, 240}));
    t.seconds(0.5);
    Structure* s = nullptr;
    for (eng::Node* n : island.get_interactables())
        if (auto* st = dynamic_cast<Structure*>(n); st && st->id == COTTAGE) s = st;
    ASSERT_TRUE(s);
    auto* menu = menu_of<ConstructionMoveMenu>(s);
    ASSERT_TRUE(menu);
    EXPECT_EQ(t.owned(COTTAGE), owned - 1);
    EXPECT_FALSE(s->under_construction) << "nothing is built before the confirm";
    // INF stands for a structure whose building has not been started.
    EXPECT_EQ(s->creation_time, Structure::INF);
    // One more second without an answer: waiting alone must not start the construction.
    t.seconds(1.0);
    EXPECT_FALSE(s->under_construction);
    int starts = 0;
    count_starts(s, starts);
    // A new one asks nothing; a second press does nothing more.
    menu->_on_Confirm_placement_pressed();
    menu->_on_Confirm_placement_pressed();
    EXPECT_FALSE(question());
    EXPECT_TRUE(s->under_construction);
    // The seats are still the old number while the cottage is being built; the three new ones come
    // only when it is done.
    EXPECT_EQ(island.max_occupancy, base);
    ASSERT_TRUE(t.built_soon(s));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(island.max_occupancy, base + 3);
    EXPECT_FALSE(s->prop_menu);
    EXPECT_FALSE(t.g().move_structure_in_progress);
}

TEST(ConstructionMenu, AMoveIsAskedOnceAndNoOrCancelPutItBackInItsOldOrientation) {
    // Every way out but a yes puts it back: the menu's own Cancel, a no, a tap elsewhere, a key,
    // the end of construction mode, another screen, a lost focus.
    enum How { CANCEL, ANSWER_NO, TAP_OUTSIDE, KEY, MODE_OFF, OTHER_SCREEN, FOCUS_OUT, ANSWER_YES };
    // Each way out gets a fresh game, so no menu, mode or notice from one case reaches the next.
    for (How how : {CANCEL, ANSWER_NO, TAP_OUTSIDE, KEY, MODE_OFF, OTHER_SCREEN, FOCUS_OUT, ANSWER_YES}) {
        MenuGame t;
        Island& island = t.island();
        Structure* s = t.built({-300, 300});
        // Flipped where it stands: that orientation is its own.
        t.tap(s);
        ASSERT_TRUE(menu_of<ConstructionTapMenu>(s));
        menu_of<ConstructionTapMenu>(s)->_on_Flip_pressed();
        menu_of<ConstructionTapMenu>(s)->_on_Confirm_pressed();
        t.seconds(0.5);
        // Read from the structure, not taken from the numbers passed to `built`, so the comparison
        // holds wherever it actually came to stand.
        const eng::Vec2 home = s->global_position();
        const float facing = s->scale().x;
        const double built_at = s->creation_time;
        const int seats = island.max_occupancy;
        t.carry(s, {300, 500});
        // Had the carry not moved it, the checks for its return would pass without proving
        // anything.
        ASSERT_NE(s->global_position(), home) << how;
        auto* menu = menu_of<ConstructionMoveMenu>(s);
        ASSERT_TRUE(menu) << how;
        EXPECT_TRUE(s->move_in_progress);
        // The move menu's flip does not change what it goes back to.
        menu->_on_Flip_pressed();
        t.seconds(0.3);
        EXPECT_NE(s->scale().x, facing) << how;
        int starts = 0;
        // Connected after the first building is finished, so 0 means it was put back and 1 means
        // the move was built.
        count_starts(s, starts);
        if (how == CANCEL) {
            menu->_on_Cancel_pressed();
        } else if (how == TAP_OUTSIDE) {
            // An empty spot away from both the old and the new place, so the press lands on
            // neither.
            t.press({-900, -600});
            t.release({-900, -600});
        } else if (how == KEY) {
            eng::InputEvent e;
            e.type = eng::InputType::KEY;
            e.keycode = 'q';
            e.pressed = true;
            t.tree().dispatch_input(e);
        } else if (how == MODE_OFF) {
            t.g().set_construction_mode(false);
        } else if (how == OTHER_SCREEN) {
            UI::get()->open_notification("hello");
        } else if (how == FOCUS_OUT) {
            t.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
        } else {
            menu->_on_Confirm_placement_pressed();
            // The second press comes before any frame has run and must neither open another
            // question nor answer the first.
            menu->_on_Confirm_placement_pressed();
            t.seconds(0.8);
            ConfirmationMenu* q = question();
            ASSERT_TRUE(q) << how;
            EXPECT_EQ(q->label->text(), eng::tr("CONFIRM_MOVE_STRUCTURE"));
            EXPECT_FALSE(s->under_construction) << "nothing before the answer";
            if (how == ANSWER_NO) {
                q->_on_No_pressed();
                // Answers are doubled as well: a second no or yes finds the matter settled and
                // must change nothing.
                q->_on_No_pressed();
            } else {
                q->_on_Yes_pressed();
                q->_on_Yes_pressed();
            }
        }
        t.seconds(1.5);
        EXPECT_FALSE(s->prop_menu) << how;
        EXPECT_FALSE(t.g().move_structure_in_progress) << how;
        if (how == ANSWER_YES) {
            EXPECT_TRUE(s->under_construction);
            ASSERT_TRUE(t.built_soon(s));
            EXPECT_EQ(starts, 1) << "built once";
            EXPECT_NE(s->global_position(), home);
            // After a yes the new spot becomes the one a later cancelled move would go back to.
            EXPECT_EQ(s->saved_position, s->global_position());
            // Moving builds it again but adds no seats: with 3 from this cottage the total keeps
            // those 3 and does not become 6.
            EXPECT_EQ(island.max_occupancy, seats);
            // The checks below are for the ways that put it back, so the yes case leaves here.
            continue;
        }
        EXPECT_EQ(s->global_position(), home) << how;
        EXPECT_EQ(s->scale().x, facing) << how;
        EXPECT_EQ(s->creation_time, built_at) << how << ": not built again";
        EXPECT_FALSE(s->under_construction) << how;
        EXPECT_EQ(starts, 0) << how;
        EXPECT_EQ(island.max_occupancy, seats) << how << ": its seats counted once";
    }
}

TEST(ConstructionMenu, CancellingANewOneSendsItBackToTheInventory) {
    MenuGame t;
    Island& island = t.island();
    ASSERT_TRUE(t.g().inventory->insert_item(t.g().get_item_resource(COTTAGE)));
    // Read after the insert, so placing takes it to `owned - 1` and cancelling must bring it back
    // to exactly `owned`.
    const int owned = t.owned(COTTAGE);
    const int seats = island.max_occupancy;
    ASSERT_TRUE(island.place_from_inventory(COTTAGE, {240, 240}));
    t.seconds(0.5);
    Structure* s = nullptr;
    for (eng::Node* n : island.get_interactables())
        if (auto* st = dynamic_cast<Structure*>(n); st && st->id == COTTAGE) s = st;
    ASSERT_TRUE(s && menu_of<ConstructionMoveMenu>(s));
    // The handle turns false once the structure is freed. `s` must not be used after the cancel,
    // since it then points to a node that is gone.
    eng::Handle<Structure> held(s);
    menu_of<ConstructionMoveMenu>(s)->_on_Cancel_pressed();
    t.seconds(1.5);
    EXPECT_FALSE(held);
    EXPECT_EQ(t.owned(COTTAGE), owned);
    EXPECT_EQ(island.max_occupancy, seats);
    EXPECT_FALSE(t.g().move_structure_in_progress);
}

TEST(ConstructionMenu, DemolishAsksFirstAndTheIslandsShopIsRefused) {
    struct Case {
        int id;
        bool yes;
    };
    // The shop's `yes` is not read: its case ends at the refusal, before there is a question to
    // answer.
    for (Case c : {Case{COTTAGE, true}, Case{COTTAGE, false}, Case{SHOP, true}}) {
        MenuGame t;
        Island& island = t.island();
        const int before = t.owned(c.id);
        Structure* s = t.built({-300, 300}, c.id);
        const int seats = island.max_occupancy;
        eng::Handle<Structure> held(s);
        t.tap(s);
        auto* menu = menu_of<ConstructionTapMenu>(s);
        ASSERT_TRUE(menu) << c.id;
        menu->_on_Remove_pressed();
        // Pressed twice before a frame runs, so a second press could show up as a second question
        // or a second demolition.
        menu->_on_Remove_pressed();
        t.seconds(0.8);
        EXPECT_FALSE(s->prop_menu) << c.id << ": closed at once, whatever comes";
        if (c.id == SHOP) {
            EXPECT_TRUE(shows("ERROR_DEMOLISH_SHOP"));
            EXPECT_FALSE(question());
            t.seconds(1.0);
            EXPECT_TRUE(held);
            // Still under the island's node, so it was not taken off the island and merely kept
            // alive.
            EXPECT_EQ(s->parent(), island.interactables_node);
            EXPECT_EQ(t.owned(c.id), before);
            continue;
        }
        ConfirmationMenu* q = question();
        ASSERT_TRUE(q);
        EXPECT_EQ(q->label->text(), eng::tr("DEMOLISH_STRUCTURE_CONFIRM"));
        EXPECT_TRUE(q->item_icon) << "with the structure's own picture";
        if (c.yes) {
            q->_on_Yes_pressed();
            // A second yes must not hand out a second cottage: the count goes to `before + 1`, not
            // `before + 2`.
            q->_on_Yes_pressed();
        } else {
            q->_on_No_pressed();
        }
        t.seconds(1.5);
        if (c.yes) {
            EXPECT_FALSE(held);
            EXPECT_EQ(t.owned(c.id), before + 1) << "demolished once";
            // Demolishing takes away the three seats that building had added; a no leaves them.
            EXPECT_EQ(island.max_occupancy, seats - 3);
        } else {
            EXPECT_TRUE(held);
            EXPECT_EQ(t.owned(c.id), before);
            EXPECT_EQ(island.max_occupancy, seats);
        }
    }
}

TEST(ConstructionMenu, QuittingWithASpotUnconfirmedPutsItBackBeforeTheSave) {
    for (bool moved : {true, false}) {
        MenuGame t;
        Island& island = t.island();
        Structure* s = nullptr;
        eng::Vec2 home;
        // Read before either case begins. The moved cottage is placed directly and leaves the
        // inventory alone, while the new one is inserted first and comes back, so it ends at
        // `owned + 1`.
        const int owned = t.owned(COTTAGE);
        if (moved) {
            s = t.built({-300, 300});
            // Set only for the moved cottage. The new one has no place to return to and must not
            // appear in the save at all.
            home = s->global_position();
            t.carry(s, {300, 500});
        } else {
            ASSERT_TRUE(t.g().inventory->insert_item(t.g().get_item_resource(COTTAGE)));
            ASSERT_TRUE(island.place_from_inventory(COTTAGE, {240, 240}));
            t.seconds(0.5);
            for (eng::Node* n : island.get_interactables())
                if (auto* st = dynamic_cast<Structure*>(n); st && st->id == COTTAGE) s = st;
        }
        ASSERT_TRUE(s && menu_of<ConstructionMoveMenu>(s)) << moved;
        // Has to come before the save, and with no frame run in between it must put the structure
        // back at once. Otherwise the save would hold a spot nobody confirmed.
        island.settle_drag();
        IslandSave save;
        island.save(save);
        int cottages = 0;
        for (const auto& e : save.interactables)
            if (IslandSave::item_of(e) && IslandSave::item_of(e)->id == COTTAGE) {
                ++cottages;
                EXPECT_EQ(IslandSave::to_vec2(e["global_position"]), home) << moved;
            }
        // The moved cottage is saved once, at its old place. The new one is back in the inventory,
        // and saving it here too would make two out of one.
        EXPECT_EQ(cottages, moved ? 1 : 0);
        EXPECT_EQ(t.owned(COTTAGE), moved ? owned : owned + 1);
        EXPECT_FALSE(t.g().move_structure_in_progress);
        // The menu's late close builds nothing and moves nothing.
        t.seconds(1.5);
        // Only the moved structure is looked at again, because in the other case `s` has gone back
        // to the inventory and its node may no longer exist.
        if (moved) {
            EXPECT_EQ(s->global_position(), home);
            EXPECT_FALSE(s->under_construction);
            EXPECT_FALSE(s->prop_menu);
        }
    }
}
