#pragma once
// A hat: worn by buns, sold by the hat seller. Where it sits on the head is data only.

#include "game/catalog/special_item_resource.h"

class Headwear_Resource : public Special_Item_Resource {
public:
    enum Headwear_Type : int { HEAD = 0, EYE = 1, FACE = 2 };

    Headwear_Type headwear_type = HEAD;

    const char* class_name() const override { return "Headwear_Resource"; }
};
