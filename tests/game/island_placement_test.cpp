// Placing objects on the island: drops accepted and refused (back to the old place, or to the
// inventory, or kept on the island when neither can take it), mirroring, removal written in one
// turn, the seat totals and "island_rejuvenation", objects whose bun plays a game, and a drag
// cut short by Escape, a lost focus or quitting.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <mutex>

#include "engine/i18n/translation.h"
#include "engine/io/files.h"
#include "game/buns/bun.h"
#include "game/island/floating_button_menu.h"
#include "game/island/island_placement.h"
#include "game/island/prop_tap_menu.h"
#include "game/state/achievements_resource.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/ui/long_notification.h"
#include "game/ui/notification.h"
#include "game/ui/ui.h"
#include "island_fixture.h"
#include "island_notices.h"

using island_test::IslandGame;
using island_test::notices;
using island_test::shows;

namespace {

// The stack of the record's id in the inventory.
int owned(Globals& g, const std::shared_ptr<Item_Resource>& record) {
    const auto* list = g.inventory->get_inventory_by_type(record->type);
    for (const auto& r : *list)
        if (r && r->id == record->id) return r->quantity;
    return 0;
}

// A new object of the record carried from the inventory, let go over `world`.
Prop* carry_new(IslandGame& t, const std::shared_ptr<Item_Resource>& record, eng::Vec2 world) {
    Island& isl = t.island();
    Prop* p = isl.make_object(record);
    p->is_being_dragged = true;
    t.g().dragging_in_progress = true;
    isl.canvas_preview->add_to_canvas_preview(p, t.screen_of(world));
    t.send(eng::InputType::MOUSE_MOTION, world);
    t.seconds(0.05);
    return p;
}

// A long press on a placed object in arrange mode, carried to `to`.
void pick_up(IslandGame& t, Prop* p, eng::Vec2 to) {
    t.g().set_dragging_mode(true);
    t.press(p->global_position() + eng::Vec2{0, -40});
    t.seconds(Prop::DRAG_TIME + 0.1);
    ASSERT_TRUE(p->is_being_dragged) << p->prop_name;
    t.send(eng::InputType::MOUSE_MOTION, to);
    t.seconds(0.1);
}

// Every empty slot of the record's list takes some other record.
void fill_list_without(Globals& g, const std::shared_ptr<Item_Resource>& record) {
    auto* list = g.inventory->get_inventory_by_type(record->type);
    const auto& catalogue = g.ItemResourceList;
    std::size_t k = 0;
    for (auto& slot : *list) {
        if (slot) continue;
        while (catalogue.at(k % catalogue.size())->id == record->id) ++k;
        slot = catalogue.at(k++ % catalogue.size());
    }
}

// Claims every free cell within `radius` cells of the point for `blocker`.
void block_around(IslandGame& t, eng::Vec2 at, int radius, eng::Node* blocker) {
    eng::Cell c = t.island().tiles->world_to_map(at);
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (!t.island().tiles->tile_is_occupied(c + eng::Cell{x, y})) t.island().tiles->occupy_tile(blocker, c + eng::Cell{x, y});
}

}  // namespace

TEST(Placement, ANewItemDroppedOnABlockedSpotGoesBackToTheInventoryWithoutANotice) {
    IslandGame t;
    auto record = t.g().ItemResourceList.at(1);
    const int before = owned(t.g(), record);
    eng::Handle<Prop> p(carry_new(t, record, t.island().data().pond_center));
    EXPECT_EQ(p->modulate(), CanvasPreview::REFUSED);
    t.island()._on_drag_item_release();
    t.seconds(1.5);
    EXPECT_FALSE(p) << "the refused object is freed: only its record goes back";
    EXPECT_EQ(owned(t.g(), record), before + 1);
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(t.g().dragging_in_progress);
    // A second release of the same drag does nothing.
    t.island()._on_drag_item_release();
    EXPECT_EQ(owned(t.g(), record), before + 1);
}

TEST(Placement, AMovedItemRefusedReturnsToItsPlaceInItsOldOrientation) {
    IslandGame t;
    Item* item = t.place_item({-100, 300}, 1);
    t.island()._on_flip_prop(item);
    ASSERT_TRUE(item->is_flipped());
    const eng::Vec2 home = item->global_position();
    EXPECT_EQ(item->saved_orientation, -1.0f);
    pick_up(t, item, t.island().data().pond_center);
    // Mirrored back while carried: the put-back still takes the saved orientation.
    item->set_scale({1, 1});
    t.release(t.island().data().pond_center);
    t.seconds(1.5);
    EXPECT_EQ(item->parent(), t.island().interactables_node);
    EXPECT_EQ(item->global_position(), home);
    EXPECT_TRUE(item->is_flipped());
    EXPECT_TRUE(notices().empty());
}

TEST(Placement, AnAcceptedDropOpensTheMenuAndConfirmLeavesItThere) {
    IslandGame t;
    Item* item = t.place_item({-100, 300}, 1);
    const int max = t.island().max_occupancy;
    pick_up(t, item, {300, 380});
    t.release({300, 380});
    t.seconds(0.6);
    auto* menu = dynamic_cast<PropTapMenu*>(item->prop_menu.get());
    ASSERT_TRUE(menu) << "the drop opens the object's floating menu";
    EXPECT_EQ(t.island().max_occupancy, max);
    EXPECT_NE(item->sound("DropSound"), nullptr);
    EXPECT_GE(item->sound("DropSound")->last_pitch(), 0.8);
    EXPECT_LT(item->sound("DropSound")->last_pitch(), 1.3);
    menu->_on_Confirm_pressed();
    t.seconds(0.5);
    EXPECT_FALSE(item->prop_menu);
    EXPECT_FALSE(item->is_prop_selected());
    EXPECT_EQ(item->saved_position, item->global_position());
}

TEST(Placement, AStructureCountsItsSeatsOnlyOnceItIsBuilt) {
    IslandGame t;
    Island& isl = t.island();
    const int max = isl.max_occupancy;
    auto* s = t.place<Structure>(t.g().StructureResourceList.at(0), {200, 200});
    ASSERT_TRUE(s);
    ASSERT_GT(s->max_occupancy, 0);
    EXPECT_EQ(isl.max_occupancy, max) << "placed, not yet built";
    EXPECT_FALSE(s->saved_position.is_finite()) << "a structure confirms its place when it is built";
    s->creation_time = 1;
    isl._on_structure_add_occupancy_spots(s);
    EXPECT_EQ(isl.max_occupancy, max + s->max_occupancy);
}

TEST(Placement, TheFiftiethObjectEarnsIslandRejuvenationOnce) {
    IslandGame t;
    Island& isl = t.island();
    int unlocks = 0;
    t.g().achievements->achievement_unlocked.connect([&](std::string id) { unlocks += id == "island_rejuvenation"; });
    auto earned = [&] { return t.g().achievements->has_achievement("island_rejuvenation"); };
    // 21 items give 42 seats; plants make up the count.
    int placed = int(isl.interactables_node->child_count() + isl.plants_node->child_count());
    std::vector<eng::Vec2> spots;
    for (int y = -700; y <= 500 && spots.size() < 60; y += 150)
        for (int x = -900; x <= 900 && spots.size() < 60; x += 150) spots.push_back({float(x), float(y)});
    std::size_t next = 0;
    auto place_one = [&](bool item) {
        while (next < spots.size()) {
            Prop* p = isl.make_object(item ? t.g().ItemResourceList.at(1) : t.g().PlantResourceList.at(0));
            if (isl.add_item_to_island(p, spots[next++])) return true;
            delete p;
        }
        return false;
    };
    for (int i = 0; i < 21; ++i) ASSERT_TRUE(place_one(true));
    placed += 21;
    while (placed < 49) {
        ASSERT_TRUE(place_one(false));
        ++placed;
    }
    ASSERT_GT(isl.max_occupancy, IslandPlacement::REJUVENATION_SEATS);
    EXPECT_FALSE(earned()) << "49 objects";
    ASSERT_TRUE(place_one(false));
    EXPECT_TRUE(earned()) << "the 50th";
    ASSERT_TRUE(place_one(false));
    EXPECT_EQ(unlocks, 1);
}

TEST(Placement, MirroringWhereTheMirroredFootprintDoesNotFitKeepsTheOrientationAndSaysSo) {
    IslandGame t;
    Item* item = t.place_item({-96, 288}, 1);
    // An L-shaped footprint: no shift of its mirror fits into its own cells.
    t.island().tiles->remove_from_tilemap(item);
    item->tile_grid->set_used_cells({{0, -1}, {1, -1}, {1, -2}});
    t.island().tiles->occupy_tiles(item);
    // Everything around it is taken, so neither the mirrored cells nor any neighbour fit.
    eng::Node blocker("Blocker");
    block_around(t, item->global_position(), 5, &blocker);
    const eng::Vec2 at = item->global_position();
    t.island()._on_flip_prop(item);
    t.seconds(0.3);
    EXPECT_FALSE(item->is_flipped());
    EXPECT_EQ(item->global_position(), at);
    EXPECT_TRUE(shows("ERROR_CANNOT_FLIP"));
}

TEST(Placement, RemovingTwiceRemovesOnceAndWritesBothRecordsInOneTurn) {
    IslandGame t;
    auto record = t.g().ItemResourceList.at(1);
    Item* item = t.place_item({-100, 300}, 1);
    const int before = owned(t.g(), record);
    t.g().set_dragging_mode(true);
    UI::get()->_on_open_prop_menu(item);
    t.seconds(0.5);
    auto* menu = dynamic_cast<PropTapMenu*>(item->prop_menu.get());
    ASSERT_TRUE(menu);
    eng::Handle<Prop> held(item);
    menu->_on_Remove_pressed();
    menu->_on_Remove_pressed();
    // Both saves were asked for before the first frame: the island marks the object as on its
    // way with the count before it, the inventory holds it.
    t.g().finish_pending_saves();
    std::string on_disk = eng::read_file(t.g().island_save_path()).value_or("");
    EXPECT_NE(on_disk.find("to_inventory"), std::string::npos);
    EXPECT_EQ(owned(t.g(), record), before + 1);
    t.seconds(1.5);
    EXPECT_FALSE(held);
    EXPECT_EQ(owned(t.g(), record), before + 1) << "a double Remove removes once";
}

TEST(Placement, AStartAfterACutBetweenTheTwoWritesCountsTheObjectOnce) {
    for (bool inventory_written : {true, false}) {
        IslandGame t;
        auto record = t.g().ItemResourceList.at(1);
        t.place_item({-100, 300}, 1);
        t.g().save_now("island");
        t.g().save_now("inventory");
        const int before = owned(t.g(), record);
        const std::string save = t.g().save_dir();
        const std::string root = save + "../";
        // A cut falls between whole writes; the start's bun records may still be on the saver.
        t.g().finish_pending_saves();
        std::system(("cp -r '" + save + "Inventory' '" + root + "inventory_before'").c_str());
        auto* item = dynamic_cast<Prop*>(t.island().interactables_node->child(0));
        item->_on_PropRemove_pressed();
        // The game stops here, before the animation ends and the island is written again.
        const std::string cut = root + "cut/";
        eng::make_dirs(cut);
        {
            // No saver job may write while the folder is copied.
            t.g().finish_pending_saves();
            std::lock_guard<std::mutex> lock(t.g().saver_mutex());
            std::system(("cp -r '" + save + "' '" + cut + "'").c_str());
        }
        if (!inventory_written) {
            // Cut between the two writes: the island has its mark, the inventory its old files.
            std::system(("rm -rf '" + cut + "SaveData/Inventory' && cp -r '" + root + "inventory_before' '" + cut +
                         "SaveData/Inventory'").c_str());
        }
        // One game at a time: the first one ends before the start after the cut.
        const int record_id = record->id;
        t.game.reset();
        test_support::GameHarness again(cut);
        ASSERT_TRUE(again.run_start());
        ASSERT_TRUE(again.run_until([&] { return again.world().island->is_load_stage_finished(Island::INITIALIZED); }));
        auto again_record = again.g().ItemResourceList.at(1);
        EXPECT_EQ(owned(again.g(), again_record), before + 1) << (inventory_written ? "written" : "cut between");
        int on_island = 0;
        for (eng::Node* n : again.world().island->get_interactables())
            if (auto* p = dynamic_cast<Prop*>(n)) on_island += p->id == record_id;
        EXPECT_EQ(on_island, 0) << (inventory_written ? "written" : "cut between");
    }
}

TEST(Placement, AnObjectOnItsWayIsNeverDroppedWithoutTheInventorysRecord) {
    IslandGame t(false);
    auto record = t.g().ItemResourceList.at(1);
    eng::Value entry = eng::Value::object();
    entry["to_inventory"] = 0;
    // Not settled, so placed as saved: neither lost nor counted twice.
    EXPECT_FALSE(IslandPlacement::resolve_returning(entry, record, nullptr));
}

TEST(Placement, APutBackThatFindsNeitherItsPlaceNorRoomKeepsTheObjectOnTheIsland) {
    IslandGame t;
    Globals& g = t.g();
    Item* item = t.place_item({-100, 300}, 1);
    const int max = t.island().max_occupancy;
    pick_up(t, item, t.island().data().pond_center);
    // Its old place and all around it are taken meanwhile, and the inventory has no room.
    eng::Node blocker("Blocker");
    block_around(t, item->saved_position, 4, &blocker);
    fill_list_without(g, item->resource);
    ASSERT_TRUE(g.inventory->is_inventory_full(item->resource));
    eng::Handle<Prop> held(item);
    t.release(t.island().data().pond_center);
    t.seconds(1.5);
    ASSERT_TRUE(held) << "never freed while it is the only copy";
    EXPECT_EQ(item->parent(), t.island().interactables_node);
    EXPECT_TRUE(item->active);
    EXPECT_FALSE(t.island().is_position_outside_boundaries(item->global_position()));
    for (eng::Cell c : t.island().tiles->footprint_cells_at(item, item->global_position()))
        EXPECT_EQ(t.island().tiles->tile_owner(c), item);
    EXPECT_EQ(t.island().max_occupancy, max) << "counted again";
    EXPECT_TRUE(shows("ERROR_ITEM_STAYS_ON_ISLAND"));
}

TEST(Placement, AnObjectWhoseBunPlaysAGameNeitherMovesNorGoes) {
    IslandGame t;
    auto record = t.g().ItemResourceList.at(1);
    Item* item = t.place_item({-100, 300}, 1);
    auto* bun = item->buns->add<Bun>("Bun");
    bun->in_game = true;
    const int before = owned(t.g(), record);
    // Removal: refused with a notice, nothing changes, nothing waits.
    item->_on_PropRemove_pressed();
    t.seconds(0.3);
    EXPECT_TRUE(item->active);
    EXPECT_EQ(item->parent(), t.island().interactables_node);
    EXPECT_EQ(owned(t.g(), record), before);
    EXPECT_TRUE(shows("ERROR_BUN_PLAYING"));
    // A long press does not pick it up.
    const int free = t.island().free_spots;
    t.g().set_dragging_mode(true);
    t.press(item->global_position() + eng::Vec2{0, -40});
    t.seconds(Prop::DRAG_TIME + 0.1);
    t.release(item->global_position() + eng::Vec2{0, -40});
    EXPECT_FALSE(item->is_being_dragged);
    EXPECT_FALSE(t.g().dragging_in_progress);
    EXPECT_EQ(t.island().free_spots, free);
    // Once the game is over it may go.
    bun->in_game = false;
    eng::Node::free_now(bun);
    UI::get()->open_notification("clear");  // nothing else is in the way
    item->_on_PropRemove_pressed();
    t.seconds(1.5);
    EXPECT_EQ(owned(t.g(), record), before + 1);
}

TEST(Placement, EscapeALostFocusOrQuittingPutTheCarriedObjectBack) {
    enum How { ESCAPE, FOCUS, QUIT };
    for (How how : {ESCAPE, FOCUS, QUIT}) {
        IslandGame t;
        Item* item = t.place_item({-100, 300}, 1);
        const eng::Vec2 home = item->global_position();
        const int max = t.island().max_occupancy;
        pick_up(t, item, {400, 100});
        if (how == ESCAPE) {
            eng::InputEvent e;
            e.type = eng::InputType::KEY;
            e.keycode = SDLK_ESCAPE;
            e.pressed = true;
            t.tree().dispatch_input(e);
            t.seconds(1.5);
            EXPECT_FALSE(UI::get()->quit_confirmation()) << "Escape during a drag asks nothing";
        } else if (how == FOCUS) {
            t.tree().notify_all(eng::NOTIFICATION_WM_FOCUS_OUT);
            t.seconds(1.5);
        } else {
            // Quitting saves at once: the object is back before the island is written.
            t.island().settle_drag();
            IslandSave s;
            t.island().save(s);
            bool saved = false;
            for (const auto& e : s.interactables) saved = saved || IslandSave::to_vec2(e["global_position"]) == home;
            EXPECT_TRUE(saved);
        }
        EXPECT_EQ(item->parent(), t.island().interactables_node) << how;
        EXPECT_EQ(item->global_position(), home) << how;
        EXPECT_FALSE(item->is_being_dragged) << how;
        EXPECT_FALSE(t.g().dragging_in_progress) << how;
        EXPECT_EQ(t.island().max_occupancy, max) << how;
    }
}

TEST(Placement, FreeSpotsStayWithinZeroAndTheTotal) {
    IslandGame t;
    Island& isl = t.island();
    t.place_item({-100, 300}, 1);
    isl._on_free_spots_changed(-100);
    EXPECT_EQ(isl.free_spots, 0);
    isl._on_free_spots_changed(1000);
    EXPECT_EQ(isl.free_spots, isl.max_occupancy);
}
