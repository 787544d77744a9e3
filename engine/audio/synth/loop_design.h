#pragma once
// A seamless loop of ambience: continuous beds (filtered noise or tones whose level and
// filter swell a whole number of times a loop) and events (short sounds dropped at seeded
// times with their own pitch, level and pan). Beds are crossfaded over the seam, events
// that ring past the end are folded onto the start, so the loop never shows where it turns.
//
// Keys: length (seconds), rate, beds: [layer + lfo {cycles, depth}, filter_lfo {cycles,
// depth}], events: [{effect: {...} or "name", count | times [...] | every + jitter,
// pitch [lo, hi], gain [lo, hi], pan [lo, hi], between [from, to] seconds}], reverb {...},
// rms_db (or peak_db for sparse loops), seed.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/synth/effect_design.h"

namespace eng::synth {

class LoopDesign {
public:
    // Finds the description of a named effect (for events that name one); may be empty.
    using Resolver = std::function<const nlohmann::json*(const std::string&)>;
    static bool parse(const nlohmann::json& doc, LoopDesign* out, std::vector<std::string>* problems,
                      const Resolver& resolve = {});
    Rendered render() const;
    double length() const { return length_; }

private:
    struct Bed {
        EffectDesign::Layer layer;
        double lfo_cycles = 0, lfo_depth = 0;
        double filter_cycles = 0, filter_depth = 0;
    };
    struct Event {
        EffectDesign effect;
        std::vector<double> times;  // filled at parse from count/every/times
        double pitch_lo = 1, pitch_hi = 1, gain_lo = 1, gain_hi = 1, pan_lo = 0, pan_hi = 0;
    };
    std::vector<Bed> beds_;
    std::vector<Event> events_;
    double length_ = 10;
    int rate_ = 22050;
    double rms_db_ = -24;
    double peak_db_ = 0;
    bool by_peak_ = false;  // sparse loops (a few cries) are set by their peak
    double reverb_wet_ = 0;
    ReverbSettings reverb_;
    unsigned seed_ = 1;
};

}  // namespace eng::synth
