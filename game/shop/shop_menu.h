#pragma once
// The full-screen shop: the shopkeeper at the counter, the title, Buy and Sell, the four
// category tabs, the purse, the time of the next stock and the refresh, and a scrolling grid
// of cells. In buy mode a category shows its nine offers, in sell mode one cell per
// inventory slot. Made once when the UI starts and kept: it also keeps the stock rotating
// (ShopStockRotation) whether or not it is open.

#include <memory>
#include <vector>

#include "engine/ui/controls.h"
#include "game/shop/shop_button.h"
#include "game/shop/shop_confirmation.h"
#include "game/shop/shop_item_info.h"
#include "game/shop/shop_menu_slot.h"
#include "game/shop/shop_scene.h"
#include "game/shop/shop_stock_rotation.h"
#include "game/shop/shop_tab_button.h"
#include "game/shop/shopkeeper_portrait.h"
#include "game/ui/multi_grid_menu.h"
#include "game/ui/multi_grid_menu_sub_grid.h"
#include "game/ui/multi_grid_types.h"
#include "game/ui/text_button_tr.h"

class Globals;

class ShopMenu : public MultiGridMenu {
public:
    using ItemPtr = std::shared_ptr<Item_Resource>;
    static constexpr int NUM_STOCK = ShopStockRotation::NUM_STOCK;
    static constexpr int GRID_COLUMNS = 3;

    explicit ShopMenu(std::shared_ptr<const ShopScene> scene = nullptr);
    ~ShopMenu() override;
    // The creation's stock set-up: the tutorial stock, or a rotation check once the island's
    // saved objects are there (the UI root calls it once it has made the shop).
    void begin();

    MultiGridTypes::Mode current_mode = MultiGridTypes::NONE;
    Item_Resource::Type current_type = Item_Resource::NONE;
    MultiGridMenuSubGrid* buy_items_grid = nullptr;
    MultiGridMenuSubGrid* buy_plants_grid = nullptr;
    MultiGridMenuSubGrid* buy_structures_grid = nullptr;
    MultiGridMenuSubGrid* buy_headwear_grid = nullptr;
    MultiGridMenuSubGrid* sell_items_grid = nullptr;
    MultiGridMenuSubGrid* sell_plants_grid = nullptr;
    MultiGridMenuSubGrid* sell_structures_grid = nullptr;
    MultiGridMenuSubGrid* sell_headwear_grid = nullptr;
    bool show_hats_first = false;

    ShopkeeperPortrait* shopkeeper = nullptr;
    ShopButton* buy_button_en = nullptr;
    ShopButton* sell_button_en = nullptr;
    TextButton_TR* buy_button_tr = nullptr;
    TextButton_TR* sell_button_tr = nullptr;
    Menu_Button* buy_button = nullptr;
    Menu_Button* sell_button = nullptr;
    ShopTabButton* items_button = nullptr;
    ShopTabButton* plants_button = nullptr;
    ShopTabButton* structures_button = nullptr;
    ShopTabButton* headwear_button = nullptr;
    eng::Control* shoptitle = nullptr;
    eng::Control* shoptitle_en = nullptr;
    eng::Label* shoptitle_tr = nullptr;
    eng::Control* shop_panel_landscape = nullptr;
    eng::Control* shop_panel_portrait = nullptr;
    eng::Control* shop_panel = nullptr;
    eng::Control* menu = nullptr;
    eng::Control* carrotcounter = nullptr;
    eng::Label* carrots_label = nullptr;
    eng::Label* gold_carrots_label = nullptr;
    eng::Control* shop_countdown_label = nullptr;
    eng::Label* countdown_text = nullptr;
    ShopButton* refresh_button = nullptr;
    ShopConfirmation* shop_confirmation = nullptr;
    ShopItemInfo* item_info = nullptr;

    ShopStockRotation& rotation() { return *rotation_; }

    // --- the stock ----------------------------------------------------------------------------
    // Waits for the stock, the island's saved objects and the achievements, then rotates
    // when a rotation is due.
    eng::Task refresh_stock();
    void _on_shop_construction_finished();
    void initialize_tutorial_stock();
    // The tutorial's stock is on sale: tutorial mode, or its shopkeeper still on the island.
    bool use_tutorial_stock() const;
    void _on_RefreshButton_pressed();
    eng::Task force_refresh_stock();
    void enable_refresh_button();
    void disable_refresh_button();
    void refresh_shop_countdown_label();

    // --- showing --------------------------------------------------------------------------------
    void set_show_hats_first() { show_hats_first = true; }
    void _on_BuyButton_press();
    void _on_SellButton_press();
    void _on_Items_pressed();
    void _on_Plants_pressed();
    void _on_Structures_pressed();
    void _on_Headwear_pressed(bool animate = true);
    eng::Task switch_to_grid(Item_Resource::Type type, MultiGridTypes::Mode mode);
    void init_buy_grid(Item_Resource::Type type, MultiGridMenuSubGrid* grid);
    void init_sell_grid(Item_Resource::Type type, const std::vector<ItemPtr>& inventory, MultiGridMenuSubGrid* grid);
    void refresh_sell_grid(Item_Resource::Type type, const std::vector<ItemPtr>& inventory,
                           MultiGridMenuSubGrid* sell_grid);
    void compress_inventory_by_type(Item_Resource::Type type);
    eng::Task switch_shopkeeper_texture(ShopkeeperPortrait::Keeper keeper, bool animate = true);
    void update_locale();
    void _on_screen_orientation_change(int orientation);
    void _on_inventory_changed(Item_Resource::Type type, int idx, ItemPtr item);
    void _on_ExitButton_pressed() override;

    // --- cells and popups -------------------------------------------------------------------------
    void _on_open_buy_confirmation(ShopMenuSlot* slot);
    void _on_open_sell_confirmation(ShopMenuSlot* slot);
    void open_confirmation(ShopMenuSlot* slot, MultiGridTypes::Mode mode);
    void _on_open_item_info(ShopMenuSlot* slot);
    void open_item_info(ItemPtr item);
    void _on_purchase_slot(ShopMenuSlot* slot);
    void _on_sell_slot(ShopMenuSlot* slot);

    // The grid of a category and mode (null until made).
    MultiGridMenuSubGrid* grid_of(Item_Resource::Type type, MultiGridTypes::Mode mode) const;
    // The layout in use: Screen's orientation values.
    int layout_orientation() const { return layout_orientation_; }

    eng::Signal<> exit_shop_menu;
    eng::Signal<> close_tutorial_hand;
    eng::Signal<> refresh_slot;
    // The tutorial's pointing hand, asked of whoever shows it: at a control (mirrored or not),
    // and away from it.
    eng::Signal<eng::Control*, bool> tutorial_hand_requested;
    eng::Signal<eng::Control*> tutorial_hand_dismissed;

protected:
    void _ready() override;
    void _layout() override;
    void _exit_tree() override;
    void _notification(int what) override;

private:
    eng::Task start_stock();
    eng::Task show_routine();
    void build_layouts();
    void apply_layout(int orientation);
    MultiGridMenuSubGrid* make_grid(const std::string& name, ShopTabButton* tab);
    MultiGridMenuSubGrid*& grid_slot(Item_Resource::Type type, MultiGridTypes::Mode mode);
    ShopTabButton* tab_of(Item_Resource::Type type) const;
    void on_tab(Item_Resource::Type type);
    void highlight_tab(Item_Resource::Type type);
    void highlight_mode(MultiGridTypes::Mode mode);
    void show_hats_tab_by_rule();
    void apply_tutorial_look(bool tutorial);
    void connect_wallet();
    void update_purse();
    void _on_collect_carrot(int carrots);
    void _on_collect_gold_carrot(int gold_carrots);
    void _on_tutorial_completed();
    void _on_app_resumed();
    void hand_on(eng::Control* node, bool flip = false) { tutorial_hand_requested.emit(node, flip); }
    void hand_off(eng::Control* node) { tutorial_hand_dismissed.emit(node); }
    void tutorial_hands_for_inventory();

    std::shared_ptr<const ShopScene> scene_;
    std::unique_ptr<ShopStockRotation> rotation_;
    int layout_orientation_ = -1;
    int portrait_generation_ = 0;
    // The keeper the portrait shows or is turning to.
    ShopkeeperPortrait::Keeper portrait_target_ = ShopkeeperPortrait::SHOPKEEPER;
    eng::Tween* portrait_tween_ = nullptr;
    bool stock_started_ = false;
};
