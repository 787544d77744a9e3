#pragma once
// A small plain button of the UI scene that only announces its press (the developer's spawn
// and leave buttons, which the island listens to). They show in debug builds only.

#include <string>

#include "game/ui/hud/hud_button.h"

class OneSignalButton : public HudButton {
public:
    OneSignalButton(std::string name, std::string icon) : HudButton(std::move(name), std::move(icon), 48) {
        pressed.connect([this]() { fired.emit(); }, this);
    }
    // spawn_buns or despawn_buns, by the button.
    eng::Signal<> fired;
};
