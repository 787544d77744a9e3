#pragma once
// The floating menu over an item or plant that was tapped in arrange mode or has just been
// dropped: Flip mirrors it (the menu stays), Remove sends it to the inventory, Confirm leaves
// it where it is.

#include "game/island/floating_button_menu.h"

class PropTapMenu : public FloatingButtonMenu {
public:
    PropTapMenu();

    void _on_Flip_pressed();
    void _on_Remove_pressed();
};
