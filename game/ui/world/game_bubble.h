#pragma once
// A bun's game request over its head: a speech bubble with the icon of the game it asks for.
// A tap on it (a press and a release with no vertical slide between) asks the bun to start
// the game.

#include "game/buns/game.h"
#include "game/ui/sound_effect.h"
#include "game/ui/world/bun_bubble.h"

class GameBubble : public BunBubble {
public:
    GameBubble();

    Game::GameType game_type = Game::NONE;
    bool can_do_action = false;
    SoundEffect* press_sound = nullptr;

    void play_press_sound() { press_sound->play_effect(); }
    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    void _gui_input(eng::InputEvent& e) override;
};
