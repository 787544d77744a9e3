// The big menus and the heart bubble, each under the loader stage that loads its scene.
// A menu joins by one register_menu line here; its opener in the UI root is ready for it.
#include "game/shop/inventory_menu.h"
#include "game/shop/shop_menu.h"
#include "game/shop/tips_menu.h"
#include "game/state/globals.h"
#include "game/ui/settings_menu.h"
#include "game/ui/ui_loader.h"

void register_game_menus(UI_Loader& loader) {
    // Stages and the menus that belong to them:
    //   SHOP_MENU the shop, TIPS_MENU the tip jar, INVENTORY_MENU the inventory,
    //   BUNBOOK_MENU the bun book, PHOTO_ALBUM the photo album, SETTINGS_MENU the settings,
    //   ACHIEVEMENTS_MENU the achievements, GAME_MENU the mini-game host, HEART_BUBBLE the
    //   heart bubble over buns.
    loader.register_menu(UI_Loader::SHOP_MENU,
                         {"shop menu",
                          [] {
                              Globals* g = Globals::get();
                              return std::shared_ptr<const MenuScene>(ShopScene::load(g ? g->services().data_dir : ""));
                          },
                          [](const MenuScene& scene) -> eng::Control* {
                              auto* shop = new ShopMenu(std::make_shared<ShopScene>(static_cast<const ShopScene&>(scene)));
                              shop->begin();
                              return shop;
                          }});
    loader.register_menu(UI_Loader::TIPS_MENU,
                         {"tips menu", nullptr, [](const MenuScene&) -> eng::Control* { return new TipsMenu(); }});
    loader.register_menu(UI_Loader::INVENTORY_MENU,
                         {"inventory menu", nullptr, [](const MenuScene&) -> eng::Control* { return new InventoryMenu(); }});
    loader.register_menu(UI_Loader::SETTINGS_MENU,
                         {"settings menu", nullptr, [](const MenuScene&) -> eng::Control* { return new SettingsMenu(); }});
}
