#pragma once
// Every change of the set of objects placed on the island: adding an object (snapped to the
// grid, or into an ocean slot), taking one off for a drag, the drop (accepted, or refused with
// its notices and the object put back where it stood or into the inventory), mirroring in
// place, removal to the inventory, and the island's bun-seat totals. The island owns one and
// answers its objects' signals through it.

#include <functional>
#include <optional>

#include <memory>

#include "engine/core/task.h"
#include "engine/core/math.h"
#include "engine/io/record.h"
#include "engine/scene/node.h"

class Island;
class Prop;
class Interactable;
class Structure;
class Item_Resource;
class Inventory_Resource;

class IslandPlacement : public eng::Node {
public:
    // Placed objects and plants together, and seats, that earn "island_rejuvenation".
    static constexpr int REJUVENATION_OBJECTS = 50;
    static constexpr int REJUVENATION_SEATS = 40;

    explicit IslandPlacement(Island& island);

    // --- placing -------------------------------------------------------------------------------
    // Places the object (last child of its group): over an ocean into its nearest free slot, an
    // ocean piece exactly where asked, anything else snapped to the grid; false (and off the
    // island again) when the grid refuses it.
    bool add_item_to_island(Prop* item, eng::Vec2 pos, std::optional<float> orientation = std::nullopt);
    // Takes a placed object off the island without freeing it (its cells, its ocean slot, and
    // an item's seats when asked).
    bool remove_item_from_island(Prop* item, bool remove_occupancy_spots = true);

    // --- the drag ------------------------------------------------------------------------------
    void _on_drag_item_start(Prop* item, eng::Vec2 screen_position);
    eng::Task _on_drag_item_release();
    // The object under the drag goes back now, as a refused drop does (Escape, a lost focus):
    // to its place, or into the inventory.
    eng::Task cancel_drag();
    // The same without waiting for any animation, before a save (at quit); a structure still
    // waiting for its spot to be confirmed goes back too.
    void settle_drag_now();
    Prop* dragged() const;

    // --- putting back --------------------------------------------------------------------------
    // Back at the saved place in the saved orientation, or into the inventory; an object that
    // fits neither stays on the island (it is never freed while it holds the only copy).
    eng::Task restore_prop_saved_position(Prop* item);
    eng::Task restore_structure_saved_position(Structure* structure, bool remove_from_island);

    // --- mirroring and removal -----------------------------------------------------------------
    void flip_prop(Prop* prop);
    // The remove button: refused with a notice while the inventory list is full or a bun seated
    // on the object plays a game; otherwise the object goes into the inventory and off the
    // island, both records written in the same turn.
    eng::Task remove_to_inventory(Prop* prop);
    // A bun seated on the object plays a game (the object may not move or go).
    bool has_bun_in_game(const Prop* prop) const;

    // A saved entry of an object that was on its way to the inventory ("to_inventory": the
    // inventory's count before): the inventory takes it unless its count shows it arrived.
    // True when the entry is such one (the object is then not placed).
    static bool resolve_returning(const eng::Value& entry, const std::shared_ptr<Item_Resource>& record,
                                  Inventory_Resource* inventory);

    // --- totals --------------------------------------------------------------------------------
    void _on_structure_add_occupancy_spots(Interactable* structure);
    void _on_interactable_remove_occupancy_spots(Interactable* object);
    void _on_free_spots_changed(int delta);

protected:
    void _ready() override;
    void _input(eng::InputEvent& event) override;
    void _notification(int what) override;

private:
    // The refused-drop path for an object already out of the preview.
    eng::Task put_back(Prop* item, bool structure_blocked_by_construction);
    // A put-back that found no place: into the inventory, or kept on the island when it has
    // no room (never freed while it holds the only copy).
    void to_inventory_or_keep(Prop* item, bool had_place);
    // The put-back of an object off the island, without animations.
    void put_back_now(Prop* item);
    // Keeps an object that can go nowhere else on the island, where it is or at `near`.
    void keep_on_island(Prop* item, eng::Vec2 near);
    void count_item(Prop* item, int sign);
    void check_rejuvenation();
    void request_saves() const;
    void end_drag_flags(Prop* item) const;

    Island& island_;
    eng::Handle<Prop> dragged_;
    // Where the pointer last was over the world during the drag (the drop of a lost focus).
    eng::Vec2 last_drop_point_;
};
