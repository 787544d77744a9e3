#pragma once
// The player's slotted inventory: four lists of 48 slots (items, plants, structures, hats)
// and the ids of every item ever owned. A slot holds the shared catalogue record itself,
// whose `quantity` is the slot's stack, so an item occupies at most one slot. Every change
// of a slot's occupant is announced with inventory_changed; nothing here saves (callers
// ask Globals for "inventory"). The file refers to the records by their item ids and carries
// every slot's stack too ("quantities"), so a lost slot file loses no count.

#include <array>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/io/record.h"
#include "game/catalog/item_resource.h"

class Inventory_Resource : public eng::Object, public eng::Record {
public:
    static constexpr int INVENTORY_SIZE = 48;
    using ItemPtr = std::shared_ptr<Item_Resource>;
    using Slots = std::vector<ItemPtr>;

    Inventory_Resource();

    // The four lists by their field names, in file order.
    struct SlotList {
        const char* name;
        Slots Inventory_Resource::*slots;
    };
    static const std::array<SlotList, 4>& slot_lists();
    // list name -> slot -> stack, for every occupied slot.
    using Quantities = std::map<std::string, std::map<int, int>>;
    Quantities quantities() const;
    // Sets the stack of every named slot that holds a record (counts below 1 are left out).
    void apply_quantities(const Quantities& quantities);
    // The stacks the last read of a file set (none: the file carried none).
    Quantities last_read_quantities;
    // Their form in a file: {"items": {"0": 3}, ...}.
    static eng::Value quantities_value(const Quantities& quantities);
    static Quantities quantities_from(const eng::Value& value);
    static eng::FieldType quantities_type();

    // Item id -> true, for every item that ever went into an empty slot.
    std::map<int, bool> owned_ids;
    // Keepsakes the player has sold at least once. A bun gives a lost keepsake back for
    // free, so a keepsake pays only its first sale.
    std::set<int> sold_keepsakes;
    Slots items;
    Slots plants;
    Slots structures;
    Slots headwear;

    // The list for a record type; none for NONE.
    Slots* get_inventory_by_type(Item_Resource::Type type);
    const Slots* get_inventory_by_type(Item_Resource::Type type) const;
    int inventory_size(Item_Resource::Type type = Item_Resource::ITEM) const;
    bool has_item(int id) const;
    // The slot (within its own list) of the first record with the item's id, searching
    // items, plants, structures and hats in that order; -1 when none.
    int get_item_index(const Item_Resource& item) const;
    // False when the item's list has an empty slot or already holds this very record.
    bool is_inventory_full(const ItemPtr& item) const;
    // Adds to the stack of the slot already holding the id (no signal), or takes the first
    // empty slot of its list. False, with nothing changed, when the list is full.
    bool insert_item(const ItemPtr& item, int quantity = 1);
    // Takes one unit from slot `idx` of the item's list and returns the slot's record (none
    // when the slot is empty); with `shift`, closes the gaps from `idx` on.
    ItemPtr remove_item(const ItemPtr& item, int idx, bool shift = true);
    void shift_inventory_list(Item_Resource::Type item_type, Slots& list, int idx);
    void compress_item_inventory();
    void compress_plant_inventory();
    void compress_structure_inventory();
    void compress_headwear_inventory();
    void compress_inventory();

    // (type, slot, the slot's record or none)
    eng::Signal<Item_Resource::Type, int, ItemPtr> inventory_changed;

    std::string record_type() const override { return "Inventory_Resource"; }
    void declare_fields(eng::RecordFields& fields) const override;
};
