/*
 * Carries a slot's stack count to and from JSON and describes the same field to the record layer.
 */
#include "game/catalog/item_save.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

void ItemSave::save(nlohmann::json& out) const { out = nlohmann::json{{"quantity", quantity}}; }

// `quantity` changes only on success. A value written as 2.0 is refused, because it parses as a
// float.
bool ItemSave::load(const nlohmann::json& in, std::string* error) {
    if (!in.is_object() || !in.contains("quantity") || !in["quantity"].is_number_integer()) {
        if (error) *error = "an item save needs an integer \"quantity\"";
        return false;
    }
    quantity = in["quantity"].get<int>();
    return true;
}

void ItemSave::declare_fields(eng::RecordFields& f) const {
    // An occupied slot holds one at least; anything less is damage, not a stack.
    f.member("quantity", eng::FieldType::integer(1, std::numeric_limits<std::int32_t>::max()), 1,
             &ItemSave::quantity);
}
