/*
 * Holds the shop's four stocks, one for each item type it sells, and stores them as lists of item
 * ids with sold flags. Loading turns each id back into a shared catalogue item through Globals, so
 * the catalogue has to be filled before this record is read.
 */
#include "game/state/shop_stock.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/state/globals.h"

using eng::FieldType;
using eng::Value;

// The pointer leads into this object, so changes through it change the stock; other types give
// null, which callers must check.
ShopStock::Stock* ShopStock::get_stock_by_type(Item_Resource::Type type) {
    switch (type) {
        case Item_Resource::ITEM: return &item_stock;
        case Item_Resource::PLANT: return &plant_stock;
        case Item_Resource::STRUCTURE: return &structure_stock;
        case Item_Resource::HEADWEAR: return &headwear_stock;
        default: return nullptr;
    }
}

// Compares the item handle, not its id, and counts sold entries too.
bool ShopStock::has_item(const ItemPtr& item) const {
    if (!item) return false;
    for (const Stock* s : {&item_stock, &plant_stock, &structure_stock, &headwear_stock})
        for (const auto& e : *s)
            if (e.item == item) return true;
    return false;
}

void ShopStock::clear_stocks() {
    item_stock.clear();
    plant_stock.clear();
    structure_stock.clear();
    headwear_stock.clear();
}

void ShopStock::declare_fields(eng::RecordFields& f) const {
    using S = ShopStock;
    f.member("last_stock_rotation", FieldType::real(), std::numeric_limits<double>::infinity(),
             &S::last_stock_rotation);
    auto entry = FieldType::entry({{"item", FieldType::ref("Item_Resource")}, {"sold", FieldType::boolean()}});
    auto stock = [&f, entry](const char* name, Stock S::*member) {
        // The name is captured as a bare pointer for the log line, so it must be a literal.
        f.add<S>(
            name, FieldType::list(entry), Value::array(),
            [member](const S& s) {
                Value out = Value::array();
                for (const auto& e : s.*member)
                    if (e.item) out.push_back({{"item", e.item->id}, {"sold", e.sold}});
                return out;
            },
            [member, name](S& s, const Value& v) {
                Stock& list = s.*member;
                // Reading replaces the stock; without this a second load would append to the
                // first.
                list.clear();
                Globals* g = Globals::get();
                for (const auto& e : v) {
                    int id = e["item"].get<int>();
                    // With no Globals every entry ends up dropped and logged. An unknown id costs
                    // only its own entry; the rest of the list still loads.
                    ItemPtr item = g ? g->get_item_resource(id) : nullptr;
                    if (!item) {
                        eng::log_error(std::string("ShopStock: ") + name + " lists item id " + std::to_string(id) +
                                       ", which the catalogue lacks; dropped");
                        continue;
                    }
                    list.push_back({std::move(item), e["sold"].get<bool>()});
                }
            });
    };
    stock("item_stock", &S::item_stock);
    stock("plant_stock", &S::plant_stock);
    stock("structure_stock", &S::structure_stock);
    stock("headwear_stock", &S::headwear_stock);
    f.member("refresh", FieldType::integer(), 0, &S::refresh);
}
