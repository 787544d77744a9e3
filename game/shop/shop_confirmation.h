#pragma once
// "Buy for 120 carrots?" / "Sell for 60?": the yes-or-no popup of the shop, opened over the
// shop as its sub-menu for one cell. Yes closes it and then has the menu carry out the
// purchase or the sale; No and the back request only close it. One is made with the shop
// and reused.

#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "game/shop/shopkeeper_portrait.h"
#include "game/ui/currency_icon.h"
#include "game/ui/item_texture.h"
#include "game/ui/multi_grid_types.h"
#include "game/ui/pill_button.h"
#include "game/ui/pop_up_menu.h"

class ShopMenuSlot;

class ShopConfirmation : public PopUpMenu {
public:
    enum Mode : int { NONE = 0, BUY = 1, SELL = 2 };

    explicit ShopConfirmation(std::string name = "ShopConfirmation");

    eng::Handle<ShopMenuSlot> slot;
    Mode mode = NONE;
    // A Yes or No is being handled.
    bool going = false;

    ItemTexture* item_texture = nullptr;
    eng::Label* item_name = nullptr;
    // English: the drawn question, the price and its currency.
    eng::Control* row_en = nullptr;
    eng::Label* action = nullptr;
    eng::Label* price = nullptr;
    CurrencyIcon* carrot_texture = nullptr;
    // Other languages: one translated sentence with the price in it.
    eng::RichTextLabel* text = nullptr;
    ShopkeeperPortrait* dango = nullptr;
    PillButton* yes_button = nullptr;
    PillButton* no_button = nullptr;

    void _init_item(ShopMenuSlot* s);
    void _init_mode(MultiGridTypes::Mode m) { mode = Mode(int(m)); }

    void _on_Yes_pressed();
    void _on_No_pressed();

    eng::Signal<ShopMenuSlot*> purchase_slot;
    // The tutorial's hand should point at Yes, or go.
    eng::Signal<eng::Control*> tutorial_hand_wanted;
    eng::Signal<eng::Control*> tutorial_hand_done;
    eng::Signal<ShopMenuSlot*> sell_slot;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _notification(int what) override;

private:
    eng::Task answer(bool yes);
    eng::Task show_content();
};
