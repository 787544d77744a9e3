#include "engine/audio/voice.h"

#include <algorithm>
#include <cmath>

namespace eng {

void floats_to_s16(const float* in, std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // In double, v +- 0.5 is exact for every float v in range, so truncating rounds as
        // lround does, without its call.
        const double v = double(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f);
        out[i] = std::int16_t(v >= 0 ? v + 0.5 : v - 0.5);
    }
}

Voice::Voice(std::shared_ptr<const Sound> sound, int loops, float pitch, float gain)
    : sound_(std::move(sound)), loops_left_(loops), pitch_(pitch > 0.01f ? pitch : 0.01f), gain_(gain) {
    if (!sound_ || sound_->frames() == 0) ended_.store(true);
}

bool Voice::mix(float* out, int frames, int out_channels, int out_rate) {
    const int oc = std::max(out_channels, 1);
    if (ended_.load(std::memory_order_relaxed) || out_rate <= 0) {
        std::fill(out, out + std::size_t(frames) * std::size_t(oc), 0.0f);
        return true;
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

    // Runs up to the next loop wrap or the end are mixed without per-frame bounds checks; at
    // the sound's own rate (the usual case) the read position stays whole and nothing is
    // interpolated, which gives the same samples as interpolating by a zero fraction.
    const std::int16_t* data = s.data();
    const int sc = s.channels();
    const std::size_t nframes = s.frames();
    constexpr float SCALE = 1.0f / 32767.0f;
    auto gain_at = [&](int frame) {
        float gain = g0 + dg * float(frame);
        if (ramp_done_ < RAMP_FRAMES) gain *= float(ramp_done_++) / RAMP_FRAMES;
        return gain;
    };
    auto put = [&](float* o, float l, float r, float gain) {
        if (oc == 1) {
            o[0] = 0.5f * (l + r) * gain;
        } else {
            o[0] = l * gain;
            o[1] = r * gain;
            for (int c = 2; c < oc; ++c) o[c] = 0.0f;
        }
    };
    // A voice faded out all through the buffer (a music layer kept in step at -60 dB) only
    // moves on: its frames would all be zero.
    const bool silent = g0 == 0.0f && target == 0.0f;
    auto skip = [&](int from, int count) {
        std::fill(out + std::size_t(from) * std::size_t(oc), out + std::size_t(from + count) * std::size_t(oc), 0.0f);
        ramp_done_ = std::min(RAMP_FRAMES, ramp_done_ + count);
    };
    int f = 0;
    while (f < frames) {
        bool looping = loops_left_ != 0 && loop_len > 0;
        if (looping && pos_ >= double(loop_end)) {
            pos_ -= loop_len;
            if (loops_left_ > 0) --loops_left_;
            looping = loops_left_ != 0;
        }
        if (pos_ >= total) break;
        // Frames before the position reaches the wrap (or the end) again.
        const double limit = looping ? double(loop_end) : total;
        // At least one frame, as a step longer than the loop can leave the position past it.
        const int run = std::max(1, int(std::min<double>(frames - f, std::ceil((limit - pos_) / step))));
        if (step == 1.0 && pos_ == std::floor(pos_) && pos_ + double(run) <= limit) {
            if (silent) {
                skip(f, run);
                f += run;
                pos_ += double(run);
                continue;
            }
            auto i = std::size_t(pos_);
            for (int k = 0; k < run; ++k, ++i, ++f) {
                const std::int16_t* d = data + i * std::size_t(sc);
                const float l = float(d[0]) * SCALE;
                const float r = sc > 1 ? float(d[1]) * SCALE : l;
                put(out + std::size_t(f) * std::size_t(oc), l, r, gain_at(f));
            }
            pos_ += double(run);
            continue;
        }
        // Stereo to stereo past the soft start, the next frame inside the run: the plain loop.
        if (!silent && sc == 2 && oc == 2 && ramp_done_ >= RAMP_FRAMES) {
            double p = pos_;
            int k = 0;
            for (; k < run && p + 1.0 < limit; ++k, ++f) {
                const auto i = std::size_t(p);
                const float frac = float(p - double(i));
                const std::int16_t* a = data + 2 * i;
                const float al = float(a[0]) * SCALE, bl = float(a[2]) * SCALE;
                const float ar = float(a[1]) * SCALE, br = float(a[3]) * SCALE;
                const float gain = g0 + dg * float(f);
                float* o = out + 2 * std::size_t(f);
                o[0] = (al + (bl - al) * frac) * gain;
                o[1] = (ar + (br - ar) * frac) * gain;
                p += step;
            }
            pos_ = p;
            if (k > 0) continue;  // the wrap and the end are looked at again first
        }
        for (int k = 0; k < run && (k == 0 || pos_ < limit); ++k, ++f) {
            if (silent) {
                skip(f, 1);
                pos_ += step;
                continue;
            }
            auto i = std::size_t(pos_);
            float frac = float(pos_ - double(i));
            std::size_t j = i + 1;
            if (j == loop_end && looping) j = loop_start;
            if (j >= nframes) j = i;
            const std::int16_t* a = data + i * std::size_t(sc);
            const std::int16_t* b = data + j * std::size_t(sc);
            const float al = float(a[0]) * SCALE, bl = float(b[0]) * SCALE;
            const float l = al + (bl - al) * frac;
            float r = l;
            if (sc > 1) {
                const float ar = float(a[1]) * SCALE, br = float(b[1]) * SCALE;
                r = ar + (br - ar) * frac;
            }
            put(out + std::size_t(f) * std::size_t(oc), l, r, gain_at(f));
            pos_ += step;
        }
    }
    if (f < frames) {
        std::fill(out + std::size_t(f) * std::size_t(oc), out + std::size_t(frames) * std::size_t(oc), 0.0f);
        ended_.store(true, std::memory_order_release);
    }
    position_.store(std::min(pos_, total) / s.rate(), std::memory_order_relaxed);
    return silent || f == 0;
}

}  // namespace eng
