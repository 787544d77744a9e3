#pragma once
// An item that floats in the ocean's slots; offered once the ocean has been opened. The class
// marks itself an ocean item before the data's values are applied.

#include "game/catalog/special_item_resource.h"

class Ocean_Item_Resource : public Special_Item_Resource {
public:
    Ocean_Item_Resource() { ocean_item = true; }
    const char* class_name() const override { return "Ocean_Item_Resource"; }
    const char* unlock_achievement() const override { return "ocean_explorer"; }
};
