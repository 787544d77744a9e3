#pragma once
// The grid of one tab of a grid menu, and the tab button that shows it.

#include "engine/ui/containers.h"
#include "game/ui/sub_menu_button.h"

class MultiGridMenuSubGrid : public eng::GridContainer {
public:
    explicit MultiGridMenuSubGrid(std::string name = "MultiGridMenuSubGrid", int columns = 3)
        : eng::GridContainer(std::move(name), columns) {}

    SubMenuButton* button = nullptr;
};
