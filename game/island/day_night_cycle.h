#pragma once
// The day-night tint of the island scene: a canvas tint over the whole world, white by day,
// warming before and during sunset, blue at night and greying back through sunrise, set every
// frame from the clock service's time-of-day state. The daytime-only setting hides it, and
// with it any tint (lamps go dark on their own, since the clock then says day).

#include "engine/core/task.h"
#include "engine/scene/canvas_modulate.h"
#include "game/state/time.h"

class DayNightCycle : public eng::CanvasModulate {
public:
    eng::Color day_color{1, 1, 1, 1};
    eng::Color sunset_color{0.99f, 0.85f, 0.75f, 1};
    eng::Color night_color{0.39f, 0.51f, 0.64f, 1};
    eng::Color sunrise_color{0.47f, 0.56f, 0.55f, 1};

    DayNightCycle();

    // The tint for a state; `minute` is the minute of the hour, `step` the clock's
    // current_step (asked only during sunset and sunrise). NONE gives the current colour.
    eng::Color color_for(Time::TimeOfDay state, int minute, int step) const;
    // One frame: nothing under daytime-only or before the clock's first frame.
    void update();

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    eng::Task follow_settings();
};
