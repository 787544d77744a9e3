#pragma once
// The inventory: everything the player owns but has not placed, in four tabbed grids (items,
// plants, structures, hats), one cell per inventory slot, 3 columns in portrait and 4 in
// landscape. Every placement starts here: a long press on a cell takes one unit out and
// drags it onto the island while the menu bounces out of sight, staying on the modal stack
// until the island's drop asks it to leave. Made at its first opening and kept; its 192 cells
// are made once.

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "game/catalog/item_resource.h"
#include "game/state/inventory_resource.h"
#include "game/ui/multi_grid_menu.h"
#include "game/ui/multi_grid_menu_sub_grid.h"

class InventorySlot;
class ShopTabButton;
class TitleRibbon;

class InventoryMenu : public MultiGridMenu {
public:
    static constexpr float GRID_GAP = 12;
    static constexpr int LANDSCAPE_COLUMNS = 4;
    static constexpr int PORTRAIT_COLUMNS = 3;
    // The header icons of the four tabs.
    static constexpr const char* ITEMS_ICON = "\xF0\x9F\xA7\xB8";       // 🧸
    static constexpr const char* PLANTS_ICON = "\xF0\x9F\x8C\xB7";      // 🌷
    static constexpr const char* STRUCTURES_ICON = "\xF0\x9F\x8F\xA1";  // 🏡
    static constexpr const char* HEADWEAR_ICON = "\xF0\x9F\x8E\xA9";    // 🎩

    InventoryMenu();

    MultiGridMenuSubGrid* items_grid = nullptr;
    MultiGridMenuSubGrid* plants_grid = nullptr;
    MultiGridMenuSubGrid* structures_grid = nullptr;
    MultiGridMenuSubGrid* headwear_grid = nullptr;
    ShopTabButton* items_button = nullptr;
    ShopTabButton* plants_button = nullptr;
    ShopTabButton* structures_button = nullptr;
    ShopTabButton* headwear_button = nullptr;
    eng::Control* inventory_header = nullptr;  // the title in use
    TitleRibbon* header_en = nullptr;
    eng::Label* header_tr = nullptr;
    // The header icon; its emoji follows the tab.
    eng::Control* icon = nullptr;
    eng::Control* header = nullptr;  // icon and title
    eng::Control* tabs = nullptr;
    eng::Control* panel_portrait = nullptr;
    eng::Control* panel_landscape = nullptr;
    eng::Control* panel = nullptr;

    // The grid of a type (none for NONE).
    MultiGridMenuSubGrid* grid_of(Item_Resource::Type type) const;
    InventorySlot* get_inventory_slot(Item_Resource::Type type, int idx) const;
    void set_inventory_slot(Item_Resource::Type type, int idx, const Inventory_Resource::ItemPtr& item);
    void initialize_inventory_slots();
    void _on_inventory_changed(Item_Resource::Type type, int idx, Inventory_Resource::ItemPtr item);
    // A cell began a drag: the menu gets out of the way but stays on the stack.
    void _on_hide_inventory();
    // The drag is over: asks the UI root to take the menu off the stack.
    void _on_exit_inventory();
    void _on_Items_pressed();
    void _on_Plants_pressed();
    void _on_Structures_pressed();
    void _on_Headwear_pressed();
    void _on_ExitButton_pressed() override;
    void clean_up_tutorial();
    eng::Task change_icon(std::string new_icon, bool animate = true);
    const std::string& shown_icon() const { return icon_emoji_; }
    void update_locale();
    void _on_screen_orientation_change(int orientation);
    int columns() const { return columns_; }

    eng::Signal<> enable_color;
    eng::Signal<> disable_color;
    eng::Signal<> exit_inventory;
    eng::Signal<> close_tutorial_hand;

protected:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;
    void _layout() override;

private:
    void first_build();
    MultiGridMenuSubGrid* make_grid(const std::string& name, ShopTabButton* tab);
    void switch_tab(Item_Resource::Type type);
    void highlight_tab(Item_Resource::Type type);
    void show_hat_tab_by_rule();
    ShopTabButton* tab_of(Item_Resource::Type type) const;
    const char* icon_of(Item_Resource::Type type) const;

    std::string icon_emoji_ = ITEMS_ICON;
    eng::Tween* icon_tween_ = nullptr;
    int columns_ = LANDSCAPE_COLUMNS;
    int orientation_ = -1;
    int icon_generation_ = 0;
    // Half the card's size on screen, as last set.
    eng::Vec2 half_size_;
};
