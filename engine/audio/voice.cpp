#include "engine/audio/voice.h"

#include <algorithm>
#include <cmath>

namespace eng {

Voice::Voice(std::shared_ptr<const Sound> sound, int loops, float pitch, float gain)
    : sound_(std::move(sound)), loops_left_(loops), pitch_(pitch > 0.01f ? pitch : 0.01f), gain_(gain) {
    if (!sound_ || sound_->frames() == 0) ended_.store(true);
}

void Voice::mix(float* out, int frames, int out_channels, int out_rate) {
    const int oc = std::max(out_channels, 1);
    if (ended_.load(std::memory_order_relaxed) || out_rate <= 0) {
        std::fill(out, out + std::size_t(frames) * std::size_t(oc), 0.0f);
        return;
    }
    const Sound& s = *sound_;
    const double step = double(pitch_.load(std::memory_order_relaxed)) * s.rate() / out_rate;
    const double total = double(s.frames());
    const std::size_t loop_start = s.loop_start(), loop_end = s.loop_end();
    const double loop_len = double(loop_end - loop_start);
    // Gain changes glide over one buffer: no zipper steps.
    float target = gain_.load(std::memory_order_relaxed);
    if (applied_gain_ < 0) applied_gain_ = target;
    const float g0 = applied_gain_, dg = (target - g0) / float(std::max(frames, 1));
    applied_gain_ = target;

    int f = 0;
    for (; f < frames; ++f) {
        bool looping = loops_left_ != 0 && loop_len > 0;
        if (looping && pos_ >= double(loop_end)) {
            pos_ -= loop_len;
            if (loops_left_ > 0) --loops_left_;
            looping = loops_left_ != 0;
        }
        if (pos_ >= total) break;
        auto i = std::size_t(pos_);
        float frac = float(pos_ - double(i));
        std::size_t j = i + 1;
        if (j == loop_end && looping) j = loop_start;
        if (j >= s.frames()) j = i;
        float gain = g0 + dg * float(f);
        if (ramp_done_ < RAMP_FRAMES) gain *= float(ramp_done_++) / RAMP_FRAMES;
        float* o = out + std::size_t(f) * std::size_t(oc);
        float l = s.sample(i, 0) + (s.sample(j, 0) - s.sample(i, 0)) * frac;
        float r = s.channels() > 1 ? s.sample(i, 1) + (s.sample(j, 1) - s.sample(i, 1)) * frac : l;
        if (oc == 1) {
            o[0] = 0.5f * (l + r) * gain;
        } else {
            o[0] = l * gain;
            o[1] = r * gain;
            for (int c = 2; c < oc; ++c) o[c] = 0.0f;
        }
        pos_ += step;
    }
    if (f < frames) {
        std::fill(out + std::size_t(f) * std::size_t(oc), out + std::size_t(frames) * std::size_t(oc), 0.0f);
        ended_.store(true, std::memory_order_release);
    }
    position_.store(std::min(pos_, total) / s.rate(), std::memory_order_relaxed);
}

}  // namespace eng
