#pragma once
// The scroll box of the grid menus: 50 px a wheel step, back at the top whenever it leaves
// the screen.

#include "engine/ui/scroll_container.h"

class Menu_ScrollContainer : public eng::ScrollContainer {
public:
    static constexpr float STEP = 50;

    explicit Menu_ScrollContainer(std::string name = "Menu_ScrollContainer") : eng::ScrollContainer(std::move(name)) {
        set_scroll_step(STEP);
    }
    void reset_scroll() {
        stop_motion();
        set_scroll_vertical(0);
    }

protected:
    void _exit_tree() override {
        reset_scroll();
        eng::ScrollContainer::_exit_tree();
    }
};
