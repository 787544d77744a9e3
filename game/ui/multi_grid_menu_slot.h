#pragma once
// A cell of a grid menu (shop, inventory, albums): what it stands for (mode and record
// type), its drawing (`contents`) over its background (`bg`), the outline width for its
// icon, and its staggered fade-in as its grid is shown.

#include <memory>

#include "engine/core/task.h"
#include "game/catalog/item_resource.h"
#include "game/ui/multi_grid_types.h"
#include "game/ui/scrollable_slot.h"

class MultiGridMenuSlot : public ScrollableSlot {
public:
    using ItemPtr = std::shared_ptr<Item_Resource>;

    explicit MultiGridMenuSlot(std::string name = "MultiGridMenuSlot");

    MultiGridTypes::Mode mode = MultiGridTypes::NONE;
    Item_Resource::Type type = Item_Resource::NONE;
    eng::Control* contents = nullptr;  // SlotContents
    eng::Control* bg = nullptr;        // Background

    // Set by the menu before the cell joins a grid; the item and index belong to subclasses.
    virtual void _init_item(ItemPtr /*item*/) {}
    virtual void _init_inventory_idx(int /*i*/) {}
    void _init_mode(MultiGridTypes::Mode m) { mode = m; }
    void _init_type(Item_Resource::Type t) { type = t; }

    // Outline width for an icon of that size: above 300 x 300 -> 10, above 128 x 128 -> 5,
    // above 80 x 80 -> 4, else 3. Sizes compare by width first, by height only on a tie.
    static int line_thickness(eng::Vec2 size);

    // Stops the fade-in: contents over-bright (colour factor 3) and transparent, background clear.
    void reset_to_pre_tween();
    // Contents to normal in 0.2 s and the background to 0.8 in 0.1 s, after
    // BOUNCE_IN_DELAY + 0.03 s for every cell before this one.
    eng::Task animate_in();
};
