/*
 * Maps the journal onto two record fields: the inventory as a nested record, and the stack counts
 * by list and slot. Reading fills the referenced inventory directly, while the counts stay in the
 * journal until apply_quantities puts them on the slots.
 */
#include "game/state/inventory_journal.h"

#include <nlohmann/json.hpp>

using eng::FieldType;
using eng::Value;

void InventoryJournal::declare_fields(eng::RecordFields& f) const {
    using J = InventoryJournal;
    f.add<J>(
        "inventory", FieldType::record<Inventory_Resource>(), Value::object(),
        [](const J& j) { return eng::record_to_value(j.inventory); },
        // Checked already, as a part of the journal: its problems are the journal's.
        [](J& j, const Value& v) { eng::record_from_value(j.inventory, v, "inventory", nullptr); });
    f.add<J>(
        "quantities", Inventory_Resource::quantities_type(), Value::object(),
        [](const J& j) { return Inventory_Resource::quantities_value(j.quantities); },
        [](J& j, const Value& v) { j.quantities = Inventory_Resource::quantities_from(v); });
}
