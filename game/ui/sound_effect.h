#pragma once
// A short sound a screen or button plays on the "SFX" bus (a press, a pop): one effect of
// the sound bank, named by its kind. Each play is counted, also when there is no mixer to
// hear it.

#include <string>

#include "engine/core/signal.h"
#include "game/sound/sfx.h"

class SoundEffect : public SFX {
public:
    // Kinds are effect names of data/sound/effects.json: "button_press" (a soft bubbly pop),
    // "menu_exit" (a soft falling blip), "menu_open" (a rising two-note chime)...
    explicit SoundEffect(std::string name = "PressSound", std::string kind = "button_press");

    const std::string& kind() const { return stream(); }
    // `pitch` 1 plays it as made; 2 an octave higher.
    void play_effect(double pitch = 1.0);
    // The same at a pitch drawn from [low, high) (a stamp that never thuds twice alike).
    void play_effect_random_pitch(eng::Rng& rng, double low, double high);
    int play_count() const { return plays_; }
    double last_pitch() const { return last_pitch_; }

    eng::Signal<> played;

private:
    int plays_ = 0;
    double last_pitch_ = 1.0;
};
