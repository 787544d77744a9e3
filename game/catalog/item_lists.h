#pragma once
// The catalogue's list records: one ordered array of shared records each. ItemsList serves
// the items, the keepsakes and the tutorial's items; the others one kind each.

#include <memory>
#include <vector>

class Item_Resource;
using ItemPtr = std::shared_ptr<Item_Resource>;

class ItemsList {
public:
    std::vector<ItemPtr> itemslist;
};

class PlantsList {
public:
    std::vector<ItemPtr> plantslist;
};

class StructuresList {
public:
    std::vector<ItemPtr> structureslist;
};

class HeadwearList {
public:
    std::vector<ItemPtr> headwearlist;
};
