#pragma once
// One cell of the shop: a stock entry (buy mode) or an inventory slot (sell mode). It shows
// the record's picture, name and price in its currency, and whether it can be bought, is
// owned already or sold; a tap asks the menu for the buy or sell confirmation, or for the
// information popup when the price is out of reach. After a confirmed Yes it carries out
// the purchase or the sale itself.

#include <memory>

#include "engine/core/signal.h"
#include "engine/ui/controls.h"
#include "game/shop/price_tag.h"
#include "game/state/shop_stock.h"
#include "game/ui/item_texture.h"
#include "game/ui/multi_grid_menu_slot.h"

class ShopMenuSlot : public MultiGridMenuSlot {
public:
    explicit ShopMenuSlot(std::string name = "ShopMenuSlot");

    // The size a cell asks of its grid.
    static constexpr eng::Vec2 CELL_SIZE{196, 184};
    static constexpr int ICON_SIZE = 92;

    ItemPtr item;
    int inventory_idx = 0;
    bool sold = false;
    bool can_buy = true;
    int quantity = 0;

    ItemTexture* item_texture = nullptr;
    eng::Label* name_label = nullptr;
    PriceTag* pricetag = nullptr;
    eng::Control* soldstamp = nullptr;
    eng::TextureRect* item_type_icon = nullptr;
    eng::TextureRect* ocean_item = nullptr;
    eng::Control* owned_badge = nullptr;
    eng::Label* quantity_label = nullptr;
    SoundEffect* stamp_sound = nullptr;
    SoundEffect* coin_sound = nullptr;

    void _init_item(ItemPtr i) override { item = std::move(i); }
    void _init_inventory_idx(int i) override { inventory_idx = i; }

    // What a record pays when sold: half its price rounded up (the keepsake hats a token
    // carrot). A keepsake sold once before pays nothing, since a bun gives a lost one back
    // for free.
    static int sell_price(const Item_Resource& record);
    // The price this cell shows (the buy price in buy mode, the sale's in sell mode).
    int shown_price() const;
    CarrotType shown_currency() const;

    // Reads the cell's entry or slot afresh and draws it; runs every time the cell enters
    // the tree, and again on the menu's refresh_slot.
    eng::Task show_slot();
    void purchase_item();
    void sell_item();

    void set_item_sold();
    void set_item_unavailable();
    void set_item_available();
    void sold_animation();

    void _on_collect_carrot(int carrots);
    void _on_collect_gold_carrot(int gold_carrots);
    void _on_close_tutorial_hand();

    eng::Signal<> open_buy_confirmation;
    eng::Signal<> open_sell_confirmation;
    eng::Signal<> open_item_info;
    // The tutorial's hand should point at this control (the icon), or go.
    eng::Signal<eng::Control*> tutorial_hand_wanted;
    eng::Signal<eng::Control*> tutorial_hand_done;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _layout() override;
    eng::Vec2 _get_minimum_size() const override { return CELL_SIZE; }
    void _on_slot_select() override;
    void _on_slot_deselect() override;
    void _on_slot_release() override;
    void _on_mouse_entered() override;
    void _on_mouse_exited() override;

private:
    // The stock entry of this cell in buy mode (none past the end of the list).
    ShopStock::StockEntry* stock_entry() const;
    void connect_wallet();
    void disconnect_wallet();
    void set_hover(bool on);
    bool is_tutorial_record() const;

    eng::Tween* stamp_tween_ = nullptr;
};
