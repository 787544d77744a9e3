#pragma once
// The sparkle effect: little golden stars that twinkle up and fade. One-shot sparkles (a
// finished grooming) free themselves once the last star is gone; looping ones (hiding spots
// at night) keep going. With `fireflies`, the effect shows only one time in ten, drawn again
// whenever the window gets the focus back.

#include "engine/scene/particles2d.h"

class Sparkles : public eng::Particles2D {
public:
    bool fireflies = false;

    explicit Sparkles(bool one_shot = true);
    // Speed, picture scale and how much smaller a star may randomly be (0..1).
    void set_look(float speed_scale, float particle_scale, float scale_randomness);

protected:
    void _ready() override;
    void _notification(int what) override;

private:
    // The one-in-ten chance of fireflies, from the game's random source.
    void draw_fireflies_chance();
};
