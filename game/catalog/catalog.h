#pragma once
// Everything the catalogue data files hold once loaded: the list records, the ocean's own
// record, the bun catalogue, the two save templates, and every problem found on the way.
// Globals takes its lists from here; tools and tests read it directly.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/catalog/bun_data.h"
#include "game/catalog/item_lists.h"

class BunSave;
class ItemSave;

class Catalog {
public:
    // Where a record came from, for messages: "data/catalog/items.json" and "item 39".
    struct Origin {
        std::string file;
        std::string label;
    };

    ItemsList items;
    PlantsList plants;
    StructuresList structures;
    HeadwearList headwear;
    ItemsList keepsakes;
    ItemsList tutorial_items;
    PlantsList tutorial_plants;
    StructuresList tutorial_structures;
    ItemPtr ocean;
    BunData buns;
    std::shared_ptr<BunSave> bun_save_template;
    std::shared_ptr<ItemSave> item_save_template;

    // One line per problem, each naming the file and, where there is one, the entry.
    std::vector<std::string> problems;
    std::map<const void*, Origin> origins;

    bool ok() const { return problems.empty(); }
    // Every defined item record: items, plants, structures, hats, keepsakes, then the ocean.
    std::vector<ItemPtr> all_items() const;
    // The defined record with that id (the first, when the data repeats one), or null.
    ItemPtr find(int id) const;
    Origin origin_of(const void* record) const;
};
