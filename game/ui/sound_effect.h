#pragma once
// A short sound a screen or button plays on the "SFX" bus (a press, a pop), synthesised once
// per kind. Each play is counted, also when there is no mixer to hear it.

#include <string>

#include "engine/audio/sound_player.h"
#include "engine/core/signal.h"

class SoundEffect : public eng::SoundPlayer {
public:
    // Kinds: "button_press" (a bright pop), "menu_exit" (a soft falling blip).
    explicit SoundEffect(std::string name = "PressSound", std::string kind = "button_press");

    const std::string& kind() const { return kind_; }
    void play_effect();
    int play_count() const { return plays_; }

    eng::Signal<> played;

private:
    std::string kind_;
    int plays_ = 0;
};
