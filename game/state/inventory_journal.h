#pragma once
// The whole inventory with every slot's stack in one file ("Inventory.journal"). A save of
// the inventory writes it before the inventory's own files and removes it after them, so a
// save cut short between those files is taken from here at the next start instead of from a
// mix of old and new files.

#include <string>

#include "engine/io/record.h"
#include "game/state/inventory_resource.h"

class InventoryJournal : public eng::Record {
public:
    explicit InventoryJournal(Inventory_Resource& inventory) : inventory(inventory) {}

    Inventory_Resource& inventory;
    Inventory_Resource::Quantities quantities;

    // The stacks of the inventory's slots, now.
    void take_quantities() { quantities = inventory.quantities(); }
    void apply_quantities() const { inventory.apply_quantities(quantities); }

    std::string record_type() const override { return "InventoryJournal"; }
    void declare_fields(eng::RecordFields& fields) const override;
};
