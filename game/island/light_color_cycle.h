#pragma once
// A lamp colour that walks through a list of colours, blending from one to the next over
// `transition_steps` + 1 physics frames each, then starting again from the first: the night
// light's rainbow mode and the moon jellyfish's glow. Phase and step are not saved.

#include <vector>

#include "engine/core/math.h"

class LightColorCycle {
public:
    LightColorCycle(std::vector<eng::Color> colors, int transition_steps);
    // White, orange, pink, green, blue; 30 steps a phase.
    static LightColorCycle night_light();
    // Six pale blues and violets; 60 steps a phase.
    static LightColorCycle moon_jellyfish();

    // One physics frame: the colour for this frame, then the step moves on.
    eng::Color next();
    // Back to the first colour (a night light loaded in rainbow mode starts from white).
    void reset();

    int phase() const { return phase_; }
    int step() const { return step_; }
    int transition_steps() const { return steps_; }
    const std::vector<eng::Color>& colors() const { return colors_; }

private:
    std::vector<eng::Color> colors_;
    int steps_;
    int phase_ = 0;
    int step_ = 0;
};
