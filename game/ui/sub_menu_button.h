#pragma once
// A grid menu's tab button: outlined and glowing while it is the chosen tab.

#include "game/ui/menu_button.h"

class SubMenuButton : public Menu_Button {
public:
    explicit SubMenuButton(std::string name = "SubMenuButton");

    bool currently_selected = false;
    eng::Tween* tw_highlight = nullptr;

    void enable_outline() override;
    void disable_outline() override;
    eng::Task glow_in();
    eng::Task glow_out();
};
