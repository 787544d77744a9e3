#pragma once
// One entry of the notification strip: the head of a bun that asks for a game and the icon of
// that game. It pops in when added, shrinks away when removed, and a tap on it glides the
// camera to its bun.

#include "engine/core/object.h"
#include "game/buns/bun.h"
#include "game/buns/game.h"
#include "game/ui/menu_button.h"

class BunNotif : public Menu_Button {
public:
    static constexpr int WIDTH = 60;
    static constexpr int LOP_WIDTH = 70;
    static constexpr float HEIGHT = 72;

    BunNotif();

    eng::Handle<Bun> bun;
    Game::GameType gametype = Game::NONE;
    int notif_width = WIDTH;
    // Sets the bun, and the width: wider for a lop-eared bun.
    void set_bun(Bun* b);
    int get_notif_width() const { return notif_width; }
    // The bun's address as it was given (never followed): finds the entry of a freed bun too.
    const Bun* bun_key() const { return bun_key_; }
    // The closing animation; the entry frees itself when it has ended. Completes then.
    eng::Task destroy_notif();
    bool closing() const { return closing_; }

    eng::Signal<> destroyed;

protected:
    void _ready() override;
    void _draw_picture(eng::Painter& p) override;
    eng::Vec2 _get_minimum_size() const override { return {float(notif_width), HEIGHT}; }

private:
    void _on_pressed();
    int bun_id_ = -1;
    const Bun* bun_key_ = nullptr;
    bool closing_ = false;
    bool popped_ = false;
};
