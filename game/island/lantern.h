#pragma once
// A lamp of an item or structure: a warm world light that the clock switches on for the
// evening and night and dims through sunset and sunrise (every frame, from the clock
// service's state). A lamp without automatic control is the player's: at night it lights
// only while its own switch `enabled_at_night` is on, and is otherwise left as it is.

#include "engine/scene/light2d.h"
#include "game/state/time.h"

class Lantern : public eng::Light2D {
public:
    // A candle-warm light: over the night tint it gives a soft amber pool, not a white disc.
    static constexpr eng::Color WARM_LIGHT{1.0f, 0.45f, 0.06f, 1};
    static constexpr float DEFAULT_RADIUS = 120;

    float sunset_energy = 0.5f;  // at the start of sunset
    float night_energy = 0.9f;   // at night
    float day_energy = 0.0f;     // at the end of sunrise
    bool automatic_control = true;
    bool enabled_at_night = true;

    explicit Lantern(std::string name = "Lantern");

    // One frame at this state; `step` is the clock's current_step (used in transitions).
    void update_for(Time::TimeOfDay state, int step);
    // One frame from the clock service (nothing before its first frame).
    void update();

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    // Enabled and shown, when the clock or the lamp's own switch allows it.
    void switch_on();
};
