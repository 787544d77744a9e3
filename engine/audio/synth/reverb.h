#pragma once
// A soft stereo room (parallel damped combs into allpasses, the classic small-hall design),
// with a pre-delay and an optional echo feeding it. Processes a whole stereo buffer on a
// worker thread; its delays scale with the sample rate.

#include <vector>

namespace eng::synth {

struct ReverbSettings {
    double room = 0.6;      // 0..1: decay length
    double damp = 0.5;      // 0..1: how fast the highs die
    double width = 1.0;     // 0..1: stereo spread of the tail
    double predelay = 0.02; // seconds
    double echo = 0.0;      // 0..1: level of a soft echo before the room
    double echo_time = 0.36;
    double echo_feedback = 0.35;
};

class Reverb {
public:
    Reverb(const ReverbSettings& settings, int rate);
    // Reads mono input (the send), adds the wet stereo result times `wet` into out_l/out_r.
    void process(const float* in, float* out_l, float* out_r, std::size_t frames, double wet);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    ReverbSettings s_;
    int rate_;
    Comb combs_[2][8];
    Allpass allpasses_[2][4];
};

}  // namespace eng::synth
