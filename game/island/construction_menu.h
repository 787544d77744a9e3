#pragma once
// The floating menus over structures in construction mode. A tap on a standing building opens
// the tap menu: Flip mirrors it (the menu stays), Remove asks and then demolishes it into the
// inventory (never the island's own shop), Confirm leaves it. A building just dropped, new from
// the inventory or moved, gets the move menu: Flip, Confirm (the construction starts there;
// a move asks first) and Cancel (a move goes back to where it stood, a new one back into the
// inventory). A tap outside, a key, another screen or a change of mode cancels a placement.

#include "game/island/floating_button_menu.h"

class Structure;

class ConstructionMenu : public FloatingButtonMenu {
public:
    explicit ConstructionMenu(std::string name);
    Structure* structure() const;

protected:
    // A yes-or-no question with the structure's catalogue picture. The menu has left ACTIVE
    // before, so the question's own arrival on the stack does not cancel it.
    void ask(Structure* s, const std::string& title_key, const std::string& text_key, std::function<void(Structure*)> yes,
             std::function<void(Structure*)> no);
};

class ConstructionTapMenu : public ConstructionMenu {
public:
    ConstructionTapMenu();

    void _on_Flip_pressed();
    // Demolish: asks, then back into the inventory.
    void _on_Remove_pressed();
};

class ConstructionMoveMenu : public ConstructionMenu {
public:
    ConstructionMoveMenu();

    void _on_Flip_pressed();
    // The Confirm button. (The base confirm, which a tap outside or a key runs, cancels here.)
    void _on_Confirm_placement_pressed();
    void _on_Cancel_pressed();

protected:
    void set_cancel_work() override;
};
