#pragma once
// How a big menu is loaded: a worker thread prepares its scene (data only: tables, decoded
// images, never nodes or textures), and the menu is made from it on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/control.h"

struct MenuScene {
    virtual ~MenuScene() = default;
};

struct MenuFactory {
    std::string name;  // for log lines ("shop menu")
    // Worker thread. May be empty: the menu needs nothing prepared.
    std::function<std::shared_ptr<const MenuScene>()> load;
    // Main thread: the menu (or, for the heart bubble, one bubble) made from the scene.
    std::function<eng::Control*(const MenuScene&)> make;
};
