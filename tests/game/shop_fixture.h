#pragma once
// The shop in the UI root with a small catalogue of its own, a purse, an inventory and a
// stock set by the test, every load stage reached. The shop is opened as the UI root opens
// it; cells are tapped where they are on screen.

#include <memory>
#include <string>

#include "engine/i18n/translation.h"
#include "game/shop/shop_menu.h"
#include "game/state/inventory_resource.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"
#include "support/game_harness.h"
#include "ui_fixture.h"

namespace shop_test {

class ShopFixture : public ui_test::UiFixture {
public:
    using ItemPtr = std::shared_ptr<Item_Resource>;

    ShopFixture() { user_dir = dir.path(); }

    void SetUp() override {
        UiFixture::SetUp();
        test_support::load_game_translations();
        eng::Translations::get().set_locale("en");
        globals->set_load_stage(Globals::DONE);
        globals->wallet = std::make_shared<Wallet>();
        globals->inventory = std::make_shared<Inventory_Resource>();
        globals->shop_stock = std::make_shared<ShopStock>();
        globals->connect_record_lookups();
        globals->shop_stock->last_stock_rotation = 0;  // drawn already: no rotation on opening
    }
    void TearDown() override {
        if (shop && !shop->parent()) delete shop;
        UiFixture::TearDown();
    }

    ItemPtr record(int id, Item_Resource::Type type, int price, CarrotType currency = CarrotType::CARROT,
                   const std::string& name = {}) {
        auto r = std::make_shared<Item_Resource>();
        r->id = id;
        r->type = type;
        r->price = price;
        r->price_type = currency;
        r->name = name.empty() ? "Thing " + std::to_string(id) : name;
        switch (type) {
            case Item_Resource::PLANT: globals->PlantResourceList.push_back(r); break;
            case Item_Resource::STRUCTURE: globals->StructureResourceList.push_back(r); break;
            case Item_Resource::HEADWEAR: globals->HeadwearResourceList.push_back(r); break;
            default: globals->ItemResourceList.push_back(r); break;
        }
        return r;
    }
    void stock(Item_Resource::Type type, std::vector<ItemPtr> records) {
        ShopStock::Stock* list = globals->shop_stock->get_stock_by_type(type);
        list->clear();
        for (auto& r : records) list->push_back({r, false});
    }
    void set_carrots(int carrots, int gold = 0) {
        globals->wallet->set_carrots(carrots);
        globals->wallet->set_gold_carrots(gold);
        frame();
    }

    // Opens the shop as the UI root does and lets it settle.
    ShopMenu* open_shop() {
        if (!shop) shop = new ShopMenu(std::make_shared<ShopScene>());
        if (ui->switch_captive_UI(shop, true, false, false)) ui->enable_UI_element(shop);
        seconds(1.0);
        return shop;
    }
    void close_shop() {
        shop->_on_ExitButton_pressed();
        seconds(0.5);
    }

    ShopMenuSlot* cell(Item_Resource::Type type, MultiGridTypes::Mode mode, int i) const {
        MultiGridMenuSubGrid* grid = shop->grid_of(type, mode);
        return grid && i < grid->child_count() ? dynamic_cast<ShopMenuSlot*>(grid->child(i)) : nullptr;
    }
    eng::Vec2 centre(eng::Control* c) const { return c->get_screen_transform().xform(c->size() * 0.5f); }
    void tap(eng::Control* c) {
        press(centre(c), false);
        release(centre(c), false);
        frame();
    }
    // Taps a cell and lets the popup it asked for settle.
    void tap_and_settle(eng::Control* c) {
        tap(c);
        seconds(0.6);
    }
    BouncyMenu* open_sub_menu() const {
        if (!shop || shop->sub_menus->child_count() == 0) return nullptr;
        return dynamic_cast<BouncyMenu*>(shop->sub_menus->child(shop->sub_menus->child_count() - 1));
    }
    void answer(bool yes) {
        ShopConfirmation* c = shop->shop_confirmation;
        tap(yes ? static_cast<eng::Control*>(c->yes_button) : c->no_button);
        seconds(0.6);
    }

    test_support::TempDir dir;
    ShopMenu* shop = nullptr;
};

}  // namespace shop_test
