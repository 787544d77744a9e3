#pragma once
// A HUD button's call for attention: the shining outline and a shake repeated from a 0.56 s
// timer until the cause is gone. One shake lasts 0.64 s and a shake asked while one runs is
// skipped, so the button in effect shakes at every second tick. The menu button, the tip-jar
// button and the achievements button each own one.

#include "engine/scene/timer.h"

class HudButton;

class AttentionShake : public eng::Timer {
public:
    static constexpr double WAIT_TIME = 0.56;

    AttentionShake(HudButton* button, float line_thickness);

    bool running() const { return !is_stopped(); }
    // Shine, one shake and the timer (re)started. `only_if_stopped`: nothing while it runs.
    void start_shake(bool only_if_stopped);
    // Timer stopped, every animation of the button cleared, its plain look back.
    void stop_shake();

private:
    void _on_timeout();

    HudButton* button_;
    float line_thickness_;
};
