/*
 * Each mono sample passes an optional echo and the pre-delay, then runs through eight parallel
 * combs and four allpasses in series per side, and the result is added onto the outputs. The combs
 * and allpasses keep their contents between calls, while the echo and pre-delay lines start silent
 * in each one.
 */
#include "engine/audio/synth/reverb.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth/dsp.h"

namespace eng::synth {

namespace {
const int COMB_TUNING[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int ALLPASS_TUNING[4] = {556, 441, 341, 225};
constexpr int STEREO_SPREAD = 23;
}  // namespace

Reverb::Reverb(const ReverbSettings& settings, int rate) : s_(settings), rate_(rate) {
    // The tunings count samples at 44100 Hz. At 22050 the first comb holds 558 on the left and
    // (1116 + 23) * 0.5 = 569 on the right, so the two tails differ.
    double scale = rate / 44100.0;
    for (int c = 0; c < 2; ++c) {
        int spread = c ? STEREO_SPREAD : 0;
        for (int k = 0; k < 8; ++k)
            combs_[c][k].buf.assign(std::size_t(std::max(1.0, (COMB_TUNING[k] + spread) * scale)), 0.0f);
        for (int k = 0; k < 4; ++k)
            allpasses_[c][k].buf.assign(std::size_t(std::max(1.0, (ALLPASS_TUNING[k] + spread) * scale)), 0.0f);
    }
}

void Reverb::process(const float* in, float* out_l, float* out_r, std::size_t frames, double wet) {
    // The range 0.7 to 0.98 stays below 1, so the combs die away even with the largest room.
    const float feedback = float(0.7 + 0.28 * std::clamp(s_.room, 0.0, 1.0));
    const float damp = float(0.4 * std::clamp(s_.damp, 0.0, 1.0));
    const float width = float(std::clamp(s_.width, 0.0, 1.0));
    // Width 1 keeps the sides apart (wet2 is 0); width 0 gives both the same half-and-half mix.
    const float wet1 = float(wet) * (width * 0.5f + 0.5f), wet2 = float(wet) * ((1 - width) * 0.5f);
    const float input_gain = 0.015f;

    std::vector<float> pre(std::size_t(std::max(1.0, s_.predelay * rate_)), 0.0f);
    std::size_t pre_i = 0;
    std::vector<float> echo(std::size_t(std::max(1.0, s_.echo_time * rate_)), 0.0f);
    std::size_t echo_i = 0;
    OnePole echo_tone;
    echo_tone.set(2500, rate_);

    for (std::size_t f = 0; f < frames; ++f) {
        float x = in[f];
        if (s_.echo > 0) {
            float e = echo[echo_i];
            float fb = float(echo_tone.process(e)) * float(s_.echo_feedback);
            echo[echo_i] = x + fb;
            echo_i = (echo_i + 1) % echo.size();
            x += e * float(s_.echo);
        }
        float delayed = pre[pre_i];
        pre[pre_i] = x;
        pre_i = (pre_i + 1) % pre.size();
        float input = delayed * input_gain;
        float outs[2] = {0, 0};
        for (int c = 0; c < 2; ++c) {
            float acc = 0;
            for (Comb& cb : combs_[c]) {
                float y = cb.buf[cb.i];
                // The low-pass sits inside the loop, so highs lose more on each trip round the
                // comb.
                cb.store = y * (1 - damp) + cb.store * damp;
                cb.buf[cb.i] = input + cb.store * feedback;
                if (++cb.i >= cb.buf.size()) cb.i = 0;
                acc += y;
            }
            for (Allpass& ap : allpasses_[c]) {
                float b = ap.buf[ap.i];
                float y = b - acc;
                ap.buf[ap.i] = acc + b * 0.5f;
                if (++ap.i >= ap.buf.size()) ap.i = 0;
                acc = y;
            }
            outs[c] = acc;
        }
        out_l[f] += outs[0] * wet1 + outs[1] * wet2;
        out_r[f] += outs[1] * wet1 + outs[0] * wet2;
    }
}

}  // namespace eng::synth
