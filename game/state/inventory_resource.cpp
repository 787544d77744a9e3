/*
 * Keeps items in four fixed-size slot lists, one per item type, and converts them to and from
 * saved values. A slot points to an item record and the stack count lives in that record, so
 * saving writes ids in one set of fields and counts in another. Loading therefore has to refill
 * the lists from the catalogue before it applies the counts. Inserting, removing and closing gaps
 * edit the lists in place and announce slot changes through inventory_changed, with a null record
 * for a slot that is now empty.
 */
#include "game/state/inventory_resource.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/state/globals.h"

using eng::FieldType;
using eng::Value;

Inventory_Resource::Inventory_Resource()
    : items(INVENTORY_SIZE), plants(INVENTORY_SIZE), structures(INVENTORY_SIZE), headwear(INVENTORY_SIZE) {}

// Member pointers let one loop cover all four lists. The names are also the outer keys of
// Quantities and so end up in saved data: after a rename, apply_quantities would pass over counts
// stored under the old name.
const std::array<Inventory_Resource::SlotList, 4>& Inventory_Resource::slot_lists() {
    static const std::array<SlotList, 4> lists = {{{"items", &Inventory_Resource::items},
                                                   {"plants", &Inventory_Resource::plants},
                                                   {"structures", &Inventory_Resource::structures},
                                                   {"headwear", &Inventory_Resource::headwear}}};
    return lists;
}

// Only filled slots are recorded: plants with 3 in slot 0 and 5 in slot 2 give {"plants": {0: 3,
// 2: 5}}, and a list with no items gets no entry.
Inventory_Resource::Quantities Inventory_Resource::quantities() const {
    Quantities out;
    for (const auto& list : slot_lists()) {
        const Slots& slots = this->*list.slots;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i]) out[list.name][int(i)] = slots[i]->quantity;
    }
    return out;
}

// Sets counts on records already in the slots and never creates one. An entry for an unknown list,
// an index out of range, an empty slot or a count below 1 is skipped, and the record keeps the
// count it had.
void Inventory_Resource::apply_quantities(const Quantities& q) {
    for (const auto& list : slot_lists()) {
        auto it = q.find(list.name);
        if (it == q.end()) continue;
        const Slots& slots = this->*list.slots;
        for (const auto& [idx, quantity] : it->second)
            if (idx >= 0 && idx < int(slots.size()) && slots[std::size_t(idx)] && quantity >= 1)
                slots[std::size_t(idx)]->quantity = quantity;
    }
}

eng::Value Inventory_Resource::quantities_value(const Quantities& q) {
    Value out = Value::object();
    for (const auto& [list, slots] : q) {
        Value s = Value::object();
        // Object keys must be text, so slot 2 is written as "2"; quantities_from parses it back.
        for (const auto& [idx, n] : slots) s[std::to_string(idx)] = n;
        out[list] = std::move(s);
    }
    return out;
}

// Tolerates malformed input by leaving out whatever has the wrong shape. It does not check ranges:
// a count of 0 passes through here and is refused later by apply_quantities.
Inventory_Resource::Quantities Inventory_Resource::quantities_from(const Value& v) {
    Quantities out;
    if (!v.is_object()) return out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_object()) continue;
        for (auto s = it.value().begin(); s != it.value().end(); ++s) {
            auto idx = eng::parse_int(s.key());
            if (idx && s.value().is_number_integer()) out[it.key()][*idx] = s.value().get<int>();
        }
    }
    return out;
}

eng::FieldType Inventory_Resource::quantities_type() {
    return FieldType::dict(FieldType::dict(FieldType::integer(1, std::numeric_limits<std::int32_t>::max()), true));
}

Inventory_Resource::Slots* Inventory_Resource::get_inventory_by_type(Item_Resource::Type type) {
    // The cast is sound because this overload runs on a non-const object, so the lists it reaches
    // are not const either.
    return const_cast<Slots*>(static_cast<const Inventory_Resource*>(this)->get_inventory_by_type(type));
}

const Inventory_Resource::Slots* Inventory_Resource::get_inventory_by_type(Item_Resource::Type type) const {
    switch (type) {
        case Item_Resource::ITEM: return &items;
        case Item_Resource::PLANT: return &plants;
        case Item_Resource::STRUCTURE: return &structures;
        case Item_Resource::HEADWEAR: return &headwear;
        // Null means the type has no list. Callers turn that into size 0, a full inventory or a
        // refused insert.
        default: return nullptr;
    }
}

int Inventory_Resource::inventory_size(Item_Resource::Type type) const {
    const Slots* list = get_inventory_by_type(type);
    return list ? int(list->size()) : 0;
}

bool Inventory_Resource::has_item(int id) const {
    for (const Slots* list : {&items, &plants, &structures, &headwear})
        for (const auto& r : *list)
            if (r && r->id == id) return true;
    return false;
}

// The index is relative to whichever list holds the id, and the result does not say which one; -1
// means no list has it.
int Inventory_Resource::get_item_index(const Item_Resource& item) const {
    for (const Slots* list : {&items, &plants, &structures, &headwear})
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] && (*list)[i]->id == item.id) return int(i);
    return -1;
}

bool Inventory_Resource::is_inventory_full(const ItemPtr& item) const {
    const Slots* list = item ? get_inventory_by_type(item->type) : nullptr;
    if (!list) return true;
    // An item already in the list counts as room even when no slot is free, since insert_item adds
    // to its stack without taking another slot.
    for (const auto& r : *list)
        if (!r || r == item) return false;
    return true;
}

bool Inventory_Resource::insert_item(const ItemPtr& item, int quantity) {
    Slots* list = item ? get_inventory_by_type(item->type) : nullptr;
    if (!list) {
        eng::log_error("Inventory: cannot hold " + (item ? item->name : std::string("nothing")));
        return false;
    }
    // All lists are searched for the id before a free slot is used, so a second insert grows the
    // stack: 3 held plus 2 inserted gives 5 in the same slot. This path returns before the signal,
    // which fires only for a newly filled slot.
    for (Slots* l : {&items, &plants, &structures, &headwear}) {
        for (auto& r : *l) {
            if (!r || r->id != item->id) continue;
            r->quantity += quantity;
            eng::log_info("Inventory: already has item id " + std::to_string(item->id) + " " + r->name +
                          " quantity " + std::to_string(quantity) + " added");
            return true;
        }
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i]) continue;
        (*list)[i] = item;
        // The slot shares the caller's record, and its previous count is replaced, not added to.
        item->quantity = quantity;
        // An existing entry is left as it is, and remove_item does not erase it, so the id stays
        // listed after the item is gone.
        owned_ids.emplace(item->id, true);
        inventory_changed.emit(item->type, int(i), item);
        eng::log_info("Inventory: " + item->name + " added");
        return true;
    }
    eng::log_warning("Inventory: no room for " + item->name);
    return false;
}

// Takes one unit off the stack in slot idx; the item serves to pick the list by type. With a count
// of 3 the record stays in the slot with 2, and the returned pointer is that same record. With a
// count of 1 the slot is cleared and the returned record still says 1.
Inventory_Resource::ItemPtr Inventory_Resource::remove_item(const ItemPtr& item, int idx, bool shift) {
    Slots* list = item ? get_inventory_by_type(item->type) : nullptr;
    if (!list || idx < 0 || idx >= int(list->size()) || !(*list)[std::size_t(idx)]) {
        eng::log_error("Inventory: nothing to remove in slot " + std::to_string(idx));
        return nullptr;
    }
    // This copy keeps the record alive after its slot is reset, for the log line and the return
    // value.
    ItemPtr record = (*list)[std::size_t(idx)];
    ItemPtr left;
    if (record->quantity <= 1) {
        (*list)[std::size_t(idx)].reset();
    } else {
        --record->quantity;
        left = record;
    }
    // Sent before the shift, so listeners hear of the emptied slot first and of the moves that
    // refill it afterwards.
    inventory_changed.emit(item->type, idx, left);
    if (shift) shift_inventory_list(item->type, *list, idx);
    eng::log_info("Inventory: " + record->name + " removed, shifted=" + (shift ? "true" : "false"));
    return record;
}

// Closes gaps while keeping the order of the items. With [A, -, -, B, C] and idx 1, B moves from 3
// to 1, then C from 4 to 2, giving [A, B, C, -, -]. The scan starts at idx, but the search for a
// free place runs left past it, so earlier gaps directly before an item are used too.
void Inventory_Resource::shift_inventory_list(Item_Resource::Type item_type, Slots& list, int idx) {
    for (int i = std::max(idx, 0); i < int(list.size()); ++i) {
        if (!list[std::size_t(i)]) continue;
        int j = i;
        while (j > 0 && !list[std::size_t(j - 1)]) --j;
        if (j == i) continue;
        ItemPtr record = list[std::size_t(i)];
        list[std::size_t(j)] = record;
        list[std::size_t(i)].reset();
        // Both slots are already updated here, so a listener that reads the list sees the finished
        // move.
        inventory_changed.emit(item_type, j, record);
        inventory_changed.emit(item_type, i, nullptr);
    }
}

void Inventory_Resource::compress_item_inventory() { shift_inventory_list(Item_Resource::ITEM, items, 0); }
void Inventory_Resource::compress_plant_inventory() { shift_inventory_list(Item_Resource::PLANT, plants, 0); }
void Inventory_Resource::compress_structure_inventory() {
    shift_inventory_list(Item_Resource::STRUCTURE, structures, 0);
}
void Inventory_Resource::compress_headwear_inventory() {
    shift_inventory_list(Item_Resource::HEADWEAR, headwear, 0);
}

void Inventory_Resource::compress_inventory() {
    compress_item_inventory();
    compress_plant_inventory();
    compress_structure_inventory();
    compress_headwear_inventory();
}

void Inventory_Resource::declare_fields(eng::RecordFields& f) const {
    using I = Inventory_Resource;
    f.add<I>(
        "owned_ids", FieldType::dict(FieldType::boolean(), true), Value::object(),
        [](const I& inv) {
            Value out = Value::object();
            for (const auto& [id, owned] : inv.owned_ids) out[std::to_string(id)] = owned;
            return out;
        },
        [](I& inv, const Value& v) {
            // Cleared first, so that reading replaces the ids in memory and does not merge with
            // them.
            inv.owned_ids.clear();
            for (auto it = v.begin(); it != v.end(); ++it)
                if (auto id = eng::parse_int(it.key())) inv.owned_ids[*id] = it.value().get<bool>();
        });
    f.add<I>(
        "sold_keepsakes", FieldType::list(FieldType::integer()), Value::array(),
        [](const I& inv) {
            Value out = Value::array();
            for (int id : inv.sold_keepsakes) out.push_back(id);
            return out;
        },
        [](I& inv, const Value& v) {
            inv.sold_keepsakes.clear();
            for (const auto& id : v) inv.sold_keepsakes.insert(id.get<int>());
        });
    // The accessors capture member and name by value because they are handed to f and can run
    // after this lambda's own parameters are gone.
    auto slots = [&f](const char* name, Slots I::*member) {
        f.add<I>(
            name, FieldType::list(FieldType::nullable(FieldType::ref("Item_Resource"))),
            Value(std::vector<std::nullptr_t>(INVENTORY_SIZE, nullptr)),
            [member](const I& inv) {
                Value out = Value::array();
                // Empty slots are written as null to keep positions: ids 7 and 9 in slots 0 and 2
                // begin the list as [7, null, 9].
                for (const auto& r : inv.*member) out.push_back(r ? Value(r->id) : Value());
                return out;
            },
            [member, name](I& inv, const Value& v) {
                Slots& list = inv.*member;
                // The list always ends up with INVENTORY_SIZE slots, whatever length was saved; a
                // shorter saved list leaves the rest empty.
                list.assign(INVENTORY_SIZE, nullptr);
                Globals* g = Globals::get();
                std::string dropped;
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (v[i].is_null()) continue;
                    int id = v[i].get<int>();
                    // Nulls were skipped above, so only real items beyond the last slot are named
                    // in the warning.
                    if (i >= list.size()) {
                        dropped += (dropped.empty() ? "" : ", ") + std::to_string(id);
                        continue;
                    }
                    // An id that cannot be resolved leaves its own slot empty, and the items after
                    // it keep their positions.
                    ItemPtr record = g ? g->get_item_resource(id) : nullptr;
                    if (!record) {
                        eng::log_error(std::string("Inventory: ") + name + " slot " + std::to_string(i) +
                                       " holds item id " + std::to_string(id) + ", which the catalogue lacks");
                        continue;
                    }
                    list[i] = std::move(record);
                }
                if (v.size() > list.size())
                    eng::log_warning(std::string("Inventory: the ") + name + " list holds " + std::to_string(v.size()) +
                                     " slots, more than the " + std::to_string(INVENTORY_SIZE) +
                                     " it has; it is cut to " + std::to_string(INVENTORY_SIZE) +
                                     (dropped.empty() ? std::string() : ", dropping item ids " + dropped));
            });
    };
    slots("items", &I::items);
    slots("plants", &I::plants);
    slots("structures", &I::structures);
    slots("headwear", &I::headwear);
    // After the lists, whose records take these counts.
    f.add<I>(
        "quantities", quantities_type(), Value::object(),
        [](const I& inv) { return quantities_value(inv.quantities()); },
        [](I& inv, const Value& v) {
            // The counts are kept as read, including those for slots that apply_quantities skips
            // because their item could not be loaded.
            inv.last_read_quantities = quantities_from(v);
            inv.apply_quantities(inv.last_read_quantities);
        });
}
