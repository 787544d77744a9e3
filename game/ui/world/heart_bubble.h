#pragma once
// The heart over a bun that was petted: it pops in, stays two seconds, shrinks away and
// clears the bun's heart_bubble, so the next petting can show a new one.

#include "game/ui/world/bun_bubble.h"

class HeartBubble : public BunBubble {
public:
    HeartBubble();
    void _draw(eng::Painter& p) override;

    // Pops in, waits, shrinks; the whole life of the heart.
    static constexpr double LIFE = 2.15;
    // That life's animation of `heart` on `tween` (the shopkeeper's heart has it too).
    static void add_life_tracks(eng::Tween& tween, eng::Control* heart);

protected:
    void _ready() override;

private:
    eng::Task live();
    bool started_ = false;
};
