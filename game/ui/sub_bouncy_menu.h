#pragma once
// A menu that can also be shown inside a grid menu as one of its sub-menus. As a sub-menu it
// is not on the modal stack: it closes itself and then emits exit_sub_bouncy_menu, and the
// grid menu takes it out.

#include "game/ui/bouncy_menu.h"

class SubBouncyMenu : public BouncyMenu {
public:
    explicit SubBouncyMenu(std::string name = "SubBouncyMenu") : BouncyMenu(std::move(name)) {}

    eng::Signal<> exit_sub_bouncy_menu;
};
