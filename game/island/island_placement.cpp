/*
 * Moves objects between the island, the drag preview and the inventory. A drag lifts an object off
 * the tile map into the preview; a release, a cancel or a save then sets it down, and if the
 * wanted spot is refused it tries the saved position, then the inventory, then any place on the
 * island, so the object is not lost. The seat totals kept on the Island must change in step with
 * each of these moves, and structures add theirs separately, once they are ready. The animated
 * steps are coroutines: they hold an object through a Handle and look it up again after each wait,
 * because a save or a deletion can get in between.
 */
#include "game/island/island_placement.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/input/input_event.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/interactable.h"
#include "game/interactables/ocean.h"
#include "game/interactables/ocean_interactable.h"
#include "game/interactables/structure.h"
#include "game/island/camera2d.h"
#include "game/island/canvas_preview.h"
#include "game/island/construction_menu.h"
#include "game/island/island.h"
#include "game/island/plant.h"
#include "game/island/prop.h"
#include "game/island/prop_tap_menu.h"
#include "game/island/tile_map.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/ui/ui.h"

namespace {

// The stack of the record's id in the inventory (0 when it holds none).
int quantity_in(const Inventory_Resource& inv, const Item_Resource& record) {
    // A type without a list counts as 0, just like a list without the id. Empty slots are skipped.
    const Inventory_Resource::Slots* list = inv.get_inventory_by_type(record.type);
    if (!list) return 0;
    for (const auto& r : *list)
        if (r && r->id == record.id) return r->quantity;
    return 0;
}

Globals* globals() { return Globals::get(); }

UI* ui() { return UI::get(); }

// A long notice of translation keys; the text may join several keys with blank lines.
void notice(const std::string& title, const std::string& text = "", bool wait_for_empty = true) {
    UI* u = ui();
    // Without a UI the notice is dropped and the placement goes on.
    if (!u) return;
    std::string body;
    std::size_t from = 0;
    // Each piece between blank lines is translated as its own key: "A\n\nB" becomes the text of A,
    // a blank line, then the text of B. The test for an empty text keeps an empty key from being
    // looked up.
    while (from <= text.size() && !text.empty()) {
        std::size_t at = text.find("\n\n", from);
        std::string key = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        body += (body.empty() ? "" : "\n\n") + eng::tr(key);
        if (at == std::string::npos) break;
        from = at + 2;
    }
    u->open_long_notification(eng::tr(title), body, wait_for_empty);
}

}  // namespace

IslandPlacement::IslandPlacement(Island& island) : eng::Node("Placement"), island_(island) {}

Prop* IslandPlacement::dragged() const { return dragged_.get(); }

// --- placing ---------------------------------------------------------------------------------------

void IslandPlacement::count_item(Prop* item, int sign) {
    // Only Interactables that are items change the totals; for anything else this does nothing, so
    // callers need not check. The values are read at the time of the call: an object with 3 seats,
    // 1 of them free, moves the totals by 3 and 1.
    auto* i = dynamic_cast<Interactable*>(item);
    if (!i || !item->is_item()) return;
    island_.max_occupancy += sign * i->max_occupancy;
    island_.free_spots += sign * i->free_spots;
}

bool IslandPlacement::add_item_to_island(Prop* item, eng::Vec2 pos, std::optional<float> orientation) {
    if (!item) return false;
    // The item is taken from its old parent before its place is known. If the place is refused it
    // ends up with no parent at all, not back where it was, and the caller has to find somewhere
    // else for it.
    eng::Node2D* group = item->is_plant() ? island_.plants_node : island_.interactables_node;
    if (item->parent()) item->parent()->remove_child(item);
    group->add_child(item);
    // The orientation is the horizontal scale, negative when mirrored. A value that is not finite
    // is ignored and the item keeps the scale it has.
    if (orientation && std::isfinite(*orientation)) item->set_scale({*orientation, item->scale().y});
    Tile_Map& tiles = *island_.tiles;
    auto* ocean = dynamic_cast<Ocean*>(tiles.is_node_on_ocean(item, pos));
    // An ocean with room takes an ocean item directly. If the ocean is full or there is none at
    // that point, the item has to pass the ordinary snapping below.
    if (ocean && item->is_ocean_item() && !ocean->is_ocean_full()) {
        ocean->add_item_to_ocean(item, pos);
    } else if (dynamic_cast<Ocean*>(item)) {
        // An ocean itself is forced into place, so this branch cannot end in a refusal.
        tiles.drag_and_snap(item, pos, true);
    } else if (!tiles.drag_and_snap(item, pos)) {
        group->remove_child(item);
        return false;
    }
    // Counted only after the place is certain, so a refused attempt leaves the totals as they
    // were.
    count_item(item, +1);
    // A structure confirms its place when its construction starts.
    if (!item->is_structure()) {
        // Saves where the item really ended up after snapping, which can differ from the requested
        // pos.
        item->saved_position = item->global_position();
        item->saved_orientation = item->scale().x;
    }
    if (auto* s = dynamic_cast<Structure*>(item)) s->animate_smoke();
    island_.connect_interactable_island_signals(item);
    check_rejuvenation();
    return true;
}

void IslandPlacement::check_rejuvenation() {
    Globals* g = globals();
    if (!g || !g->achievements) return;
    int objects = int(island_.interactables_node->child_count() + island_.plants_node->child_count());
    // The object count may equal its limit, but the seats must exceed theirs. Both groups count
    // towards the objects, structures included.
    if (objects < REJUVENATION_OBJECTS || island_.max_occupancy <= REJUVENATION_SEATS) return;
    auto ids = constants::achievement_ids();
    auto it = ids.find("island_rejuvenation");
    if (it == ids.end() || g->achievements->has_achievement(it->second)) return;
    g->achievements->unlock_achievement(it->second);
}

bool IslandPlacement::remove_item_from_island(Prop* item, bool remove_occupancy_spots) {
    if (!item) return false;
    eng::Node* p = item->parent();
    // An object that is not directly in one of the two groups is left alone. That is the normal
    // case for one dragged out of the inventory, which has no place to give up.
    if (p != island_.interactables_node && p != island_.plants_node) return false;
    // Pass false when the seats were already given back, otherwise they would be subtracted twice.
    if (remove_occupancy_spots) count_item(item, -1);
    island_.tiles->remove_from_tilemap(item);
    if (Ocean* ocean = Ocean::holding(item)) ocean->remove_item_from_ocean(item);
    p->remove_child(item);
    return true;
}

// --- the drag ------------------------------------------------------------------------------------

void IslandPlacement::_on_drag_item_start(Prop* item, eng::Vec2 screen_position) {
    if (!item) return;
    // The seats were given back by the long press already.
    remove_item_from_island(item, false);
    dragged_ = eng::Handle<Prop>(item);
    island_.canvas_preview->add_to_canvas_preview(item, screen_position);
    // Kept as a last resort for put_back_now, for an object that has no saved position.
    last_drop_point_ = island_.canvas_preview->last_true_global_position;
}

// The item may be null, because callers pass a handle that can have emptied during the animations.
// The global flag is cleared either way, or the game would go on believing a drag is running.
void IslandPlacement::end_drag_flags(Prop* item) const {
    // The inventory menu a drag came out of waits hidden on the stack until the drag ends,
    // however it ends (a drop, Escape, a lost focus, a save).
    if (UI* u = ui(); u && u->UI_is_busy() && u->is_inventory_menu_active()) u->_on_exit_inventory_menu();
    if (Globals* g = globals()) g->dragging_in_progress = false;
    if (item) item->is_being_dragged = false;
}

void IslandPlacement::request_saves() const {
    if (Globals* g = globals()) {
        // A drag can end with the object on the island or in the inventory, so both records are
        // requested together.
        g->request_save("island");
        g->request_save("inventory");
        g->request_save("timestamp");
    }
}

eng::Task IslandPlacement::_on_drag_item_release() {
    CanvasPreview& preview = *island_.canvas_preview;
    Prop* item = preview.preview();
    // Without this a second release, or one arriving while a cancel is still animating, would
    // settle the same object twice.
    if (!item || preview.preview_going) {
        eng::log_info("Drag item release DOUBLE RELEASE? ignoring...");
        co_return;
    }
    eng::Handle<Prop> held(item);
    Globals* g = globals();
    // Taken before any waiting, so moving the pointer during the animation does not shift the
    // drop. Outside the tree there is no pointer to ask and the preview's last position is used.
    eng::Vec2 drop = tree() ? preview.drop_point_for(tree()->pointer_position()) : preview.last_true_global_position;
    const bool construction = island_.is_construction_ongoing();
    const bool structure_blocked = item->is_structure() && construction;
    // A drop that arrives while the window is away takes the refused path: nobody saw where.
    const bool focus_out = g && g->is_focus_out();
    // This is only the lenient test; add_item_to_island further down has the final word and can
    // still refuse.
    bool accepted = !structure_blocked && !focus_out && island_.tiles->allowed_to_move_lenient(item, drop);
    if (!accepted) {
        co_await preview.animate_disappear();
        item = held.get();
        if (item) {
            preview.remove_from_canvas_preview();
            item->deselect_prop();
            // Only ocean items get a reason here, and only the first that fits: dropped on land,
            // then out of bounds, then a full ocean. A structure blocked by another construction
            // gets its notice from put_back.
            if (item->is_ocean_item()) {
                auto* ocean = dynamic_cast<Ocean*>(island_.tiles->is_node_on_ocean(item, drop));
                if (!ocean && dynamic_cast<Ocean_Interactable*>(item))
                    notice("ERROR_ITEM_MUST_BE_DROPPED_IN_OCEAN");
                else if (island_.is_position_outside_boundaries(drop))
                    notice("ERROR_ITEM_OUT_OF_BOUNDS");
                else if (ocean && ocean->is_ocean_full())
                    notice("ERROR_OCEAN_MAX_CAPACITY");
            }
            co_await put_back(item, structure_blocked);
        }
    } else {
        preview.remove_from_canvas_preview();
        // The object has left the preview by now, so a refusal here must end in put_back or it
        // would belong nowhere.
        if (island_.add_item_to_island(item, drop)) {
            UI* u = ui();
            auto* s = dynamic_cast<Structure*>(item);
            // A structure asks for its spot to be confirmed (at once without a move menu) and
            // is built there; its seats count once it stands.
            if (s)
                island_.on_structure_dropped(s);
            else if (u)
                u->_on_open_prop_menu(item);
            item->play_drop_sound();
            // A plant grows in where it was dropped.
            if (auto* plant = dynamic_cast<Plant*>(item)) plant->animate_plant_grow();
        } else {
            eng::log_error("Island: the drop of " + item->prop_name + " found no place after all; it goes back");
            co_await put_back(item, false);
        }
    }
    // Both outcomes meet here, so the UI returns and the flags are cleared even when the object
    // was freed on the way.
    if (UI* u = ui()) u->_on_unhide_UI();
    end_drag_flags(held.get());
    // Another drag may have begun during the waits above; its object must not be forgotten.
    if (dragged_.get() == held.get()) dragged_.reset();
    request_saves();
}

eng::Task IslandPlacement::put_back(Prop* item, bool structure_blocked_by_construction) {
    if (!item) co_return;
    eng::Handle<Prop> held(item);
    // Structures have their own way back because it also ends the move in progress. The false says
    // the structure is already off the island.
    if (auto* s = dynamic_cast<Structure*>(item))
        co_await restore_structure_saved_position(s, false);
    else
        co_await restore_prop_saved_position(item);
    // Shown only once the object has settled, so the notice does not cover its return.
    if (structure_blocked_by_construction) {
        notice("CONSTRUCTION_ALREADY_IN_PROGRESS", "CONSTRUCTION_ALREADY_IN_PROGRESS_DESCR1\n\nCONSTRUCTION_ALREADY_IN_PROGRESS_DESCR2");
    }
}

eng::Task IslandPlacement::cancel_drag() {
    CanvasPreview& preview = *island_.canvas_preview;
    Prop* item = preview.preview();
    if (!item || preview.preview_going) co_return;
    eng::Handle<Prop> held(item);
    co_await preview.animate_disappear();
    item = held.get();
    // settle_drag_now may have taken the object out of the preview during the animation. It then
    // has a place already, and putting it back again would count its seats twice.
    if (item && item->parent() == &preview) {
        preview.remove_from_canvas_preview();
        item->deselect_prop();
        co_await put_back(item, false);
    }
    if (UI* u = ui()) u->_on_unhide_UI();
    end_drag_flags(held.get());
    dragged_.reset();
    request_saves();
}

void IslandPlacement::settle_drag_now() {
    CanvasPreview& preview = *island_.canvas_preview;
    // Nothing in this method waits, so everything is in its place when it returns and the save can
    // follow.
    if (Prop* item = preview.preview()) {
        eng::log_info("Island: " + item->prop_name + " was being dragged; it goes back before the save");
        eng::Handle<Prop> held(item);
        preview.remove_from_canvas_preview();
        put_back_now(item);
        if (UI* u = ui()) u->unhide_UI_no_animate();
        end_drag_flags(held.get());
        dragged_.reset();
    }
    // A structure dropped but not confirmed yet (its move menu or question open): only a
    // confirmed spot is its own.
    std::vector<Structure*> pending;
    // Collected first, because putting a structure back removes and adds children of the very list
    // being walked.
    for (eng::Node* n : island_.interactables_node->children())
        if (auto* s = dynamic_cast<Structure*>(n); s && s->move_in_progress && !s->is_queued_for_deletion())
            pending.push_back(s);
    for (Structure* s : pending) {
        eng::log_info("Island: " + s->prop_name + " waited for its spot to be confirmed; it goes back before the save");
        if (auto* menu = dynamic_cast<FloatingButtonMenu*>(s->prop_menu.get())) menu->request_disable();
        remove_item_from_island(s, false);
        put_back_now(s);
    }
}

void IslandPlacement::put_back_now(Prop* item) {
    // Tries the saved place, then the inventory, then keep_on_island, all without waiting. The
    // object must already be out of the preview or off the island.
    item->deselect_prop();
    auto* s = dynamic_cast<Structure*>(item);
    if (s) {
        s->move_in_progress = false;
        if (Globals* g = globals()) g->move_structure_in_progress = false;
    }
    // The put-back without its animations: the save follows at once.
    if (item->saved_position.is_finite() && add_item_to_island(item, item->saved_position, item->saved_orientation)) {
        // Only a finished structure brings seats; one still being built returns without changing
        // the totals.
        if (s && s->is_structure_ready()) _on_structure_add_occupancy_spots(s);
        item->_on_prop_flipped();
    } else {
        Globals* g = globals();
        if (g && g->inventory && g->inventory->insert_item(item->resource)) {
            // An inactive object is ignored by remove_to_inventory, so it cannot enter the
            // inventory a second time before it is deleted.
            item->active = false;
            item->despawn_buns(false);
            item->queue_free();
        } else {
            keep_on_island(item, last_drop_point_);
        }
    }
}

// --- putting back ------------------------------------------------------------------------------------

void IslandPlacement::keep_on_island(Prop* item, eng::Vec2 near) {
    Tile_Map& tiles = *island_.tiles;
    eng::Node2D* group = item->is_plant() ? island_.plants_node : island_.interactables_node;
    // A refused add_item_to_island leaves the item without a parent, so it has to join its group
    // again before it can be snapped.
    if (item->parent() != group) {
        if (item->parent()) item->parent()->remove_child(item);
        group->add_child(item);
    }
    // A free spot anywhere on the island; failing that, forced where it was meant to stand.
    bool placed = tiles.drag_and_snap_random(item, island_.island_origin, island_.max_x, island_.max_y, 200);
    if (!placed) {
        // The saved position is preferred over the drop point. Either is pulled inside the
        // island's bounds, with 100 units kept free at the top: an x left of LEFT_BOUNDARY becomes
        // LEFT_BOUNDARY.
        eng::Vec2 at = item->saved_position.is_finite() ? item->saved_position : near;
        at.x = std::clamp(at.x, island_.LEFT_BOUNDARY, island_.RIGHT_BOUNDARY);
        at.y = std::clamp(at.y, island_.TOP_BOUNDARY + 100, island_.BOTTOM_BOUNDARY);
        tiles.drag_and_snap(item, at, true);
    }
    item->active = true;
    // This path goes straight to the tile map, so it repeats what add_item_to_island does after a
    // success: seats, saved position and signals.
    count_item(item, +1);
    if (auto* s = dynamic_cast<Structure*>(item); s && s->is_structure_ready()) _on_structure_add_occupancy_spots(s);
    if (!item->is_structure()) {
        item->saved_position = item->global_position();
        item->saved_orientation = item->scale().x;
    }
    island_.connect_interactable_island_signals(item);
    eng::log_warning("Island: " + item->prop_name + " could go neither back nor into the full inventory; it stays on the island");
    notice("ERROR_ITEM_STAYS_ON_ISLAND", "ERROR_ITEM_STAYS_ON_ISLAND_DESCR", false);
}

eng::Task IslandPlacement::restore_prop_saved_position(Prop* item) {
    if (!item) co_return;
    eng::Handle<Prop> held(item);
    // A position that is not finite means the object has no place to return to. It then goes to
    // the inventory without the notice about its old position.
    const bool had_place = item->saved_position.is_finite();
    if (had_place && island_.add_item_to_island(item, item->saved_position, item->saved_orientation)) {
        item->_on_prop_flipped();
        item->animate_appear();
        item->play_drop_sound();
        if (Camera2d* cam = Camera2d::get()) cam->lerp_to_target(item->global_position() + item->get_sprite_offset() * 0.5f);
    } else {
        to_inventory_or_keep(item, had_place);
    }
    request_saves();
}

void IslandPlacement::to_inventory_or_keep(Prop* item, bool had_place) {
    if (had_place) notice("ERROR_ITEM_OLD_POS", "ERROR_ITEM_OLD_POS_DESCR");
    Globals* g = globals();
    // The object is freed only after the inventory has accepted it. The insert comes first because
    // its result decides between the two.
    if (g && g->inventory && g->inventory->insert_item(item->resource)) {
        item->active = false;
        item->despawn_buns(false);
        item->queue_free();
    } else {
        // Freeing it would lose it: it stays on the island.
        keep_on_island(item, island_.canvas_preview->last_true_global_position);
    }
}

// With remove_from_island the structure is still standing and is first faded out and taken off;
// without it the caller has done that already. Both ways end with the move flags cleared.
eng::Task IslandPlacement::restore_structure_saved_position(Structure* structure, bool remove_from_island) {
    if (!structure) co_return;
    eng::Handle<Structure> held(structure);
    if (remove_from_island) {
        co_await structure->animate_disappear();
        // While it fades the structure can be freed, or settled by settle_drag_now, which clears
        // move_in_progress. Both are checked before it is taken off the island.
        if (!held) co_return;
        if (!structure->move_in_progress) {
            // A save put it back meanwhile.
            structure->animate_appear();
            co_return;
        }
        remove_item_from_island(structure, false);
    }
    const bool had_place = structure->saved_position.is_finite();
    bool back = had_place && add_item_to_island(structure, structure->saved_position, structure->saved_orientation);
    // The move is over, whatever came of it.
    structure->move_in_progress = false;
    if (Globals* g = globals()) g->move_structure_in_progress = false;
    if (back) {
        structure->_on_prop_flipped();
        structure->animate_appear();
        structure->play_drop_sound();
        if (structure->is_structure_ready()) _on_structure_add_occupancy_spots(structure);
    } else {
        // A refused attempt has left the structure without a parent, and this gives it its next
        // home.
        to_inventory_or_keep(structure, had_place);
    }
    request_saves();
}

// --- mirroring and removal -------------------------------------------------------------------------

void IslandPlacement::flip_prop(Prop* prop) {
    if (!prop || prop->parent() == nullptr) return;
    prop->is_being_flipped = true;
    eng::Vec2 at = prop->global_position();
    float before = prop->scale().x;
    // The cells are given up and asked for again, since the mirrored object has to fit as well.
    // The seats go with true because adding it again counts them: with 4 seats, a total of 20 goes
    // to 16 and back to 20.
    remove_item_from_island(prop, true);
    if (add_item_to_island(prop, at, -before)) {
        prop->_on_prop_flipped();
    } else {
        // A structure's saved orientation belongs to its last confirmed spot, which need not be
        // this one, so it returns to the scale it had a moment ago.
        float back = (std::isfinite(prop->saved_orientation) && !prop->is_structure()) ? prop->saved_orientation : before;
        if (!add_item_to_island(prop, at, back)) {
            // Its own cells were free a moment ago: this only fails if something took them.
            keep_on_island(prop, at);
        }
        notice("ERROR_CANNOT_FLIP", "ERROR_CANNOT_FLIP_DESCR", false);
    }
    // Each path after the flag was set comes through here; an early return in between would leave
    // the object marked as flipping.
    prop->is_being_flipped = false;
}

bool IslandPlacement::has_bun_in_game(const Prop* prop) const {
    auto* i = dynamic_cast<const Interactable*>(prop);
    if (!i || !i->buns) return false;
    // Looks at the buns attached to this object only; one that is in a game blocks its removal.
    for (eng::Node* n : i->buns->children())
        if (auto* b = dynamic_cast<Bun*>(n); b && b->in_game) return true;
    return false;
}

eng::Task IslandPlacement::remove_to_inventory(Prop* prop) {
    // The flag is cleared below before the first wait, so a second tap during the animation ends
    // here and the object is not inserted twice.
    if (!prop || !prop->active) co_return;
    Globals* g = globals();
    if (!g || !g->inventory) co_return;
    // The refusals come before anything is changed, so the object simply stays as it is.
    if (g->inventory->is_inventory_full(prop->resource)) {
        notice("ERROR_INVENTORY_FULL", "", false);
        co_return;
    }
    if (has_bun_in_game(prop)) {
        notice("ERROR_BUN_PLAYING", "ERROR_BUN_PLAYING_DESCR", false);
        co_return;
    }
    eng::Handle<Prop> held(prop);
    Inventory_Resource& inv = *g->inventory;
    // In one turn: the island record marks the object as on its way with the inventory's count
    // before it, the inventory takes it and is written, and the island is written again without
    // it. A start after a cut between the writes finds the marker and counts it once.
    prop->active = false;
    // Must be read before the insert. With 2 in the stack the marker says 2, and a later count of
    // 3 proves that the object arrived.
    prop->returning_quantity = quantity_in(inv, *prop->resource);
    g->queue_save("island");
    inv.insert_item(prop->resource);
    g->queue_save("inventory");
    auto* i = dynamic_cast<Interactable*>(prop);
    if (i) _on_interactable_remove_occupancy_spots(i);
    if (i && i->is_occupied() && i->buns && i->buns->child_count() > 0) {
        i->despawn_buns(true);
        // The wait is needed only if buns are still there. If they all left at once, the signal
        // has already passed and waiting for it would hold this coroutine up.
        if (i->buns->child_count() > 0) co_await i->interactable_unoccupied;
        prop = held.get();
        // i and prop are the same object, so this check covers the use of i on the next line too.
        if (!prop) co_return;
        if (!i->is_pose_replaces_sprite_active() && !i->is_pose_uses_mask_active()) co_await prop->animate_disappear();
    } else {
        co_await prop->animate_disappear();
    }
    prop = held.get();
    if (!prop) co_return;
    // The seats went with the press above.
    remove_item_from_island(prop, false);
    // This second write drops the object and its marker from the island's record, which ends the
    // handover.
    g->queue_save("island");
    g->request_save("timestamp");
    prop->queue_free();
}

bool IslandPlacement::resolve_returning(const eng::Value& entry, const std::shared_ptr<Item_Resource>& record,
                                        Inventory_Resource* inventory) {
    // True means the object is in the inventory and must not be placed; false means it is placed
    // as usual. An entry without the marker is an ordinary one.
    auto it = entry.find("to_inventory");
    if (it == entry.end() || !it->is_number_integer() || !record) return false;
    int before = it->get<int>();
    // Without the inventory's record nothing can be settled: the object stays placed.
    if (!inventory) return false;
    // With a marker of 2, a stack of 3 shows that the insert was written before the cut, so
    // nothing is added. A stack still at 2 shows it was not, and the object is inserted now.
    if (quantity_in(*inventory, *record) > before) {
        eng::log_info("Island: " + record->name + " had reached the inventory already");
    } else if (inventory->insert_item(record)) {
        eng::log_info("Island: " + record->name + " was on its way to the inventory; it is there now");
    } else {
        // No room after all: it stays on the island as it was.
        eng::log_warning("Island: " + record->name + " was on its way to a full inventory; it stays placed");
        return false;
    }
    return true;
}

// --- totals --------------------------------------------------------------------------------------

void IslandPlacement::_on_structure_add_occupancy_spots(Interactable* s) {
    // Adds the seats without asking whether the structure is finished; the callers here check
    // is_structure_ready first.
    if (!s) return;
    island_.max_occupancy += s->max_occupancy;
    island_.free_spots += s->free_spots;
}

void IslandPlacement::_on_interactable_remove_occupancy_spots(Interactable* i) {
    if (!i) return;
    // Takes off the free spots as they are now, so this must run before the buns leave and change
    // them.
    island_.max_occupancy -= i->max_occupancy;
    island_.free_spots -= i->free_spots;
}

void IslandPlacement::_on_free_spots_changed(int delta) {
    // Keeps the free spots between none and all seats: 3 free, a change of +2 and 4 seats give 4.
    // The inner max matters because std::clamp needs an upper bound that is not below the lower
    // one.
    island_.free_spots = std::clamp(island_.free_spots + delta, 0, std::max(0, island_.max_occupancy));
}

void IslandPlacement::_ready() {
    eng::Node::_ready();
    // The UI root makes the floating menus the island's objects ask for.
    UI* u = ui();
    // A factory that is already set is kept. The lambdas capture nothing, so they stay usable
    // after this node is gone.
    if (u && !u->make_prop_menu) {
        u->make_prop_menu = [](eng::Node* node) -> eng::Control* {
            auto* p = dynamic_cast<Prop*>(node);
            if (!p) return nullptr;
            FloatingButtonMenu* menu = nullptr;
            if (p->is_structure())
                menu = new ConstructionTapMenu();
            else
                menu = new PropTapMenu();
            menu->set_prop(p);
            return menu;
        };
    }
    if (u && !u->make_construction_move_menu) {
        u->make_construction_move_menu = [](eng::Node* node) -> eng::Control* {
            // Only structures have a spot to confirm; for any other node there is no move menu.
            auto* s = dynamic_cast<Structure*>(node);
            if (!s) return nullptr;
            auto* menu = new ConstructionMoveMenu();
            menu->set_prop(s);
            return menu;
        };
    }
}

// --- input and focus -----------------------------------------------------------------------------

void IslandPlacement::_input(eng::InputEvent& e) {
    eng::Node::_input(e);
    // Escape is taken only while something is being dragged; otherwise the event stays unhandled
    // for others.
    if (e.handled || !island_.canvas_preview->preview()) return;
    if (e.is_action_pressed("ui_cancel")) {
        // Escape during a drag puts the object back, and asks nothing else.
        e.handled = true;
        // Started without waiting for it: the object fades and returns while input goes on. A
        // second Escape during the fade is turned away by cancel_drag itself.
        cancel_drag();
    }
}

void IslandPlacement::_notification(int what) {
    // The release may never arrive once the window has lost focus, so the drag ends here. If the
    // preview is already on its way out, cancel_drag does nothing.
    if (what == eng::NOTIFICATION_WM_FOCUS_OUT && island_.canvas_preview->preview()) cancel_drag();
    eng::Node::_notification(what);
}
