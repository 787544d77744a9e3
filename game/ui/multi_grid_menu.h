#pragma once
// The large menus (shop, inventory, albums, bun book, achievements): one grid of cells shown
// at a time in a scroll box, tabs that switch grids with a shrink-and-grow, and small
// sub-menus (confirmations, an item's information) opened over the menu while it is greyed
// out behind them. A sub-menu is open exactly while it is a child of `SubMenus`.
//
// Everything a subclass shows goes under `content`, which keeps the menu's things as large
// on screen in a portrait window as in landscape (its scale follows the view's short side).

#include <vector>

#include "engine/ui/controls.h"
#include "game/ui/bouncy_menu.h"
#include "game/ui/menu_scroll_container.h"
#include "game/ui/sub_bouncy_menu.h"

class Menu_Button;

class MultiGridMenu : public BouncyMenu {
public:
    // The holder's minimum height after a switch, unless the caller gives another.
    static constexpr int DEFAULT_GRID_HEIGHT = 400;

    explicit MultiGridMenu(std::string name = "MultiGridMenu");

    eng::Control* content = nullptr;
    // The scroll box holding the grid shown (the subclass places it).
    Menu_ScrollContainer* grid_parent = nullptr;
    eng::Control* current_grid = nullptr;
    // Greys the menu out behind its sub-menus and keeps input from it.
    eng::Panel* grayscale_overlay = nullptr;
    eng::Control* sub_menus = nullptr;  // SubMenus

    // Shows new_grid in place of old_grid. A switch started while an earlier one animates
    // takes over: the holder ends with the grid chosen last and no other.
    eng::Task switch_to_view(eng::Control* old_grid, eng::Control* new_grid, bool animate, bool fade = false,
                             int new_height = DEFAULT_GRID_HEIGHT);
    // Ignored while the menu animates or when the sub-menu is already open.
    void open_sub_bouncy_menu(SubBouncyMenu* menu);
    void _on_exit_sub_bouncy_menu(SubBouncyMenu* menu);
    bool is_submenus_empty() const override;
    eng::Task disable_color();
    eng::Task enable_color();
    void highlight_selected_mode(Menu_Button* button, const std::vector<Menu_Button*>& excluded_buttons);
    void clear_all_selected_modes(const std::vector<Menu_Button*>& buttons);
    // A switch is under way.
    bool is_switching() const { return switching_; }

protected:
    // Puts the exit button, the grey overlay, the sub-menus and the input blocker above
    // whatever the subclass added (call at the end of its constructor).
    void raise_menu_layers();
    void _layout() override;
    void _exit_tree() override;

private:
    int switch_generation_ = 0;
    bool switching_ = false;
};
