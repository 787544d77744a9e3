#pragma once
// What the shop needs before it is made, read on the menu loader's worker thread: the three
// shopkeepers' looks (the shop's own keeper, the tutorial's, the hat seller) from
// data/ui/shop.json. A missing or damaged file leaves plain buns and logs why.

#include <memory>
#include <string>

#include "game/catalog/bun_resource.h"
#include "game/ui/menu_scene.h"

struct ShopScene : MenuScene {
    std::shared_ptr<Bun_Resource> shopkeeper;
    std::shared_ptr<Bun_Resource> shopkeeper_tutorial;
    std::shared_ptr<Bun_Resource> hat_seller;

    static std::shared_ptr<ShopScene> load(const std::string& data_dir);
};
