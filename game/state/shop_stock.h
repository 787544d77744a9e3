#pragma once
// What the shop has on sale in each category, whether each entry was bought, when the stock
// last rotated (unix seconds, infinity before the first rotation) and whether the current
// stock came from the player's manual refresh. The shop draws, marks and saves it; the file
// refers to the records by their item ids.

#include <limits>
#include <memory>
#include <vector>

#include "engine/io/record.h"
#include "game/catalog/item_resource.h"

class ShopStock : public eng::Record {
public:
    using ItemPtr = std::shared_ptr<Item_Resource>;
    struct StockEntry {
        ItemPtr item;
        bool sold = false;
    };
    using Stock = std::vector<StockEntry>;

    double last_stock_rotation = std::numeric_limits<double>::infinity();
    Stock item_stock;
    Stock plant_stock;
    Stock structure_stock;
    Stock headwear_stock;
    // 1 when the current stock came from the manual refresh, 0 from a rotation.
    int refresh = 0;

    // The list of a record type; none for NONE.
    Stock* get_stock_by_type(Item_Resource::Type type);
    // True when an entry holds this very record.
    bool has_item(const ItemPtr& item) const;
    // Empties the four lists; the rotation time and `refresh` stay.
    void clear_stocks();

    std::string record_type() const override { return "ShopStock"; }
    void declare_fields(eng::RecordFields& fields) const override;
};
