#pragma once
// The menu bar's tip-jar button: an empty jar, or a jar full of carrots that shines and shakes
// while tips wait in it.

#include "engine/core/task.h"
#include "game/ui/hud/hud_button.h"

class AttentionShake;

class Menu_TipJar_Button : public HudButton {
public:
    Menu_TipJar_Button();

    bool full() const { return full_; }
    AttentionShake* attention() const { return attention_; }
    void enter_full_state();
    void enter_empty_state();

protected:
    void _ready() override;
    void _draw_icon(eng::Painter& p, const eng::Rect2& box) override;

private:
    eng::Task follow_wallet();
    AttentionShake* attention_ = nullptr;
    bool full_ = false;
    bool connected_ = false;
};
