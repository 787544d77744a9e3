/*
 * Steps a colour through a looping palette, one blend per call: next() returns the current mix and
 * then advances step and phase, which reset() rewinds.
 */
#include "game/island/light_color_cycle.h"

#include <algorithm>

LightColorCycle::LightColorCycle(std::vector<eng::Color> colors, int transition_steps)
    : colors_(std::move(colors)), steps_(std::max(transition_steps, 1)) {
    // next() indexes the list and takes a modulo by its size, so it must never be empty.
    if (colors_.empty()) colors_.push_back(eng::Color::white());
}

LightColorCycle LightColorCycle::night_light() {
    return LightColorCycle({eng::Color::html("#ffffff"), eng::Color::html("#ffa250"), eng::Color::html("#ff506d"),
                            eng::Color::html("#b4ff50"), eng::Color::html("#50e6ff")},
                           30);
}

LightColorCycle LightColorCycle::moon_jellyfish() {
    return LightColorCycle({eng::Color::html("#a2d1dc"), eng::Color::html("#9ebac1"), eng::Color::html("#94a8d5"),
                            eng::Color::html("#8a8fcf"), eng::Color::html("#9f8acf"), eng::Color::html("#a06ee1")},
                           60);
}

eng::Color LightColorCycle::next() {
    const eng::Color& from = colors_[std::size_t(phase_)];
    const eng::Color& to = colors_[std::size_t((phase_ + 1) % int(colors_.size()))];
    eng::Color c = eng::lerp(from, to, float(step_) / float(steps_));
    // A phase of 30 steps spans 31 calls, with weights 0/30 to 30/30. The target colour therefore
    // shows twice: here and as the next phase's first frame.
    if (step_ == steps_) {
        step_ = 0;
        phase_ = (phase_ + 1) % int(colors_.size());
    } else {
        ++step_;
    }
    return c;
}

void LightColorCycle::reset() {
    phase_ = 0;
    step_ = 0;
}
