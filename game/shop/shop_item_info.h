#pragma once
// The popup a shop cell opens when its price is out of reach: the record's picture, its
// name for a structure, and its price with the currency. Any release anywhere closes it.
// Made at its first use and reused.

#include <memory>

#include "engine/ui/controls.h"
#include "game/shop/price_tag.h"
#include "game/ui/item_texture.h"
#include "game/ui/pop_up_menu.h"

class Item_Resource;

class ShopItemInfo : public PopUpMenu {
public:
    explicit ShopItemInfo(std::string name = "ShopItemInfo");

    std::shared_ptr<Item_Resource> item;
    ItemTexture* item_texture = nullptr;
    eng::Label* item_name = nullptr;
    PriceTag* price = nullptr;
    eng::Label* hint = nullptr;

    void set_item(std::shared_ptr<Item_Resource> i) { item = std::move(i); }
    void update_locale();

protected:
    void _ready() override;
    void _input(eng::InputEvent& event) override;

private:
    eng::Task close();
};
