#pragma once
// The menu bar's construction-mode button: while the mode is on it keeps the mode tint the
// UI root gave it, also after a shake.

#include "game/state/globals.h"
#include "game/ui/hud/hud_button.h"

class Menu_Construction_Button : public HudButton {
public:
    Menu_Construction_Button() : HudButton("ConstructionMode", "\xF0\x9F\x94\xA8") {}  // 🔨
    bool reset_modulate() override {
        Globals* g = Globals::get();
        return !g || !g->construction_mode();
    }
};
