#pragma once
// The root of every screen the UI root shows: menus, popups, notices and the photo camera.

#include <string>

#include "engine/core/task.h"
#include "engine/ui/control.h"

class UI_Element : public eng::Control {
public:
    explicit UI_Element(std::string name = {}) : eng::Control(std::move(name)) {}

    // The input action that closes this screen when pressed (empty for none).
    std::string hotkey;
    bool busy = false;

    // Screens show and close themselves through these.
    virtual eng::Task request_enable() { co_return; }
    virtual eng::Task request_disable() { co_return; }
};
