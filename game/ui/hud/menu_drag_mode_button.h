#pragma once
// The menu bar's arrange-mode button: while the mode is on it keeps the mode tint the UI root
// gave it, also after a shake.

#include "game/state/globals.h"
#include "game/ui/hud/hud_button.h"

class Menu_DragMode_Button : public HudButton {
public:
    Menu_DragMode_Button() : HudButton("DragMode", "\xE2\x9C\x8B") {}  // ✋
    bool reset_modulate() override {
        Globals* g = Globals::get();
        return !g || !g->dragging_mode();
    }
};
