#pragma once
// One cell of the inventory menu: what one slot of one inventory list holds (the picture, the
// stack, a blueprint under structures, a wave for ocean things). Cell i always shows slot i
// of its list, read afresh whenever it comes on screen. A long press on a filled cell is how
// things reach the island: one unit leaves the inventory, a new world object of that record
// follows the pointer on the island's drag preview, and the menu bounces out of the way; the
// island's drop decides where the object lands or puts the unit back.

#include "engine/ui/controls.h"
#include "game/state/inventory_resource.h"
#include "game/ui/multi_grid_menu_slot.h"

class ItemTexture;
class Prop;

class InventorySlot : public MultiGridMenuSlot {
public:
    static constexpr eng::Vec2 CELL_SIZE{150, 150};
    static constexpr int ICON_SIZE = 100;
    // How long a press must rest on a cell to pick its thing up.
    static constexpr double LONG_PRESS = 0.35;

    explicit InventorySlot(std::string name = "InventorySlot");

    // The list of `type` in the inventory, bound again at every show.
    Inventory_Resource::Slots* inventory = nullptr;

    ItemTexture* item_texture = nullptr;
    eng::Label* quantity_label = nullptr;
    eng::Control* blueprint = nullptr;
    eng::Control* ocean_mark = nullptr;

    // The slot this cell shows: its place among the cells of its grid.
    int slot_index() const;
    // Shows a record (or an empty cell); nothing while the cell is off screen.
    void update_item(const Inventory_Resource::ItemPtr& item);
    // The long press: one unit out and onto the drag preview. The new object, or none when
    // nothing was taken.
    Prop* handle_drag();
    void _on_close_tutorial_hand();

    eng::Signal<> hide_inventory;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _layout() override;
    eng::Vec2 _get_minimum_size() const override { return CELL_SIZE; }
    void _on_slot_timer_timeout() override;
    void _on_slot_select() override;
    void _on_slot_deselect() override;
    void _on_mouse_entered() override;
    void _on_mouse_exited() override;

private:
    eng::Task show_slot();
    void display(const Inventory_Resource::ItemPtr& item);
    void set_outline(bool on);
    Inventory_Resource::ItemPtr record() const;
    bool holds_tutorial_item() const;
};
