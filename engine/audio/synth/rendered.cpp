/*
 * Measures and shapes interleaved sample buffers: levels, loop seams and edge fades. Offsets are
 * counted in frames and multiplied by the channel count, with a count below one treated as one.
 * The two loop builders differ in what they keep: folding leaves the tail behind the loop as an
 * ending, while crossfading cuts the overhang off.
 */
#include "engine/audio/synth/rendered.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound.h"
#include "engine/audio/synth/dsp.h"

namespace eng::synth {

std::shared_ptr<Sound> Rendered::to_sound() const {
    return Sound::from_frames(samples, channels, rate, loop_start, loop_end);
}

// Zero and negative input give a floor of -200 instead of an infinity or NaN.
double to_db(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -200.0; }

Levels measure(const Rendered& r) {
    Levels lv;
    const std::size_t n = r.frames();
    const int ch = std::max(r.channels, 1);
    if (n == 0) return lv;
    double sum = 0, sq = 0;
    std::vector<float> steps;
    steps.reserve(n * std::size_t(ch));
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        double v = r.samples[i];
        lv.peak = std::max(lv.peak, std::fabs(v));
        sum += v;
        sq += v * v;
        // Steps compare a sample with the same channel one frame earlier, so the first frame has
        // none.
        if (i >= std::size_t(ch)) {
            float d = std::fabs(r.samples[i] - r.samples[i - std::size_t(ch)]);
            steps.push_back(d);
            lv.max_step = std::max(lv.max_step, double(d));
        }
    }
    lv.dc = sum / double(r.samples.size());
    lv.rms = std::sqrt(sq / double(r.samples.size()));
    if (!steps.empty()) {
        // Takes the step that about 99.9% of steps don't exceed, so a few clicks don't set it: of
        // 5500 steps it picks index 5494, leaving five at or above it. A partial sort is enough
        // for one rank.
        std::size_t k = std::min(steps.size() - 1, std::size_t(double(steps.size()) * 0.999));
        std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(k), steps.end());
        lv.typical_step = steps[k];
    }
    // A loop_end of 0 stands for the whole buffer. The seam step is the largest jump in a channel
    // from the loop's last frame back to its first.
    std::size_t end = r.loop_end ? r.loop_end : n;
    if (end > r.loop_start + 1) {
        for (int c = 0; c < ch; ++c) {
            double a = r.samples[(end - 1) * std::size_t(ch) + std::size_t(c)];
            double b = r.samples[r.loop_start * std::size_t(ch) + std::size_t(c)];
            lv.seam_step = std::max(lv.seam_step, std::fabs(a - b));
        }
    }
    return lv;
}

// Only from..to is measured, but the gain and ceiling apply to the whole buffer. A to of 0 means
// the end, and an empty range restarts from frame 0.
void finish_levels(Rendered* r, double rms_db, double ceiling_db, std::size_t from, std::size_t to) {
    const int ch = std::max(r->channels, 1);
    std::size_t n = r->frames();
    if (to == 0 || to > n) to = n;
    if (from >= to) from = 0;
    double sq = 0;
    for (std::size_t i = from * std::size_t(ch); i < to * std::size_t(ch); ++i) sq += double(r->samples[i]) * r->samples[i];
    double rms = std::sqrt(sq / std::max<double>(1, double((to - from) * std::size_t(ch))));
    // Near silence is left as it is; dividing by such a small level would blow up noise.
    if (rms <= 1e-9) return;
    // A target of -20 dB is 0.1, so a measured 0.05 gives a gain of 2.
    double gain = std::pow(10.0, rms_db / 20.0) / rms;
    double ceiling = std::pow(10.0, ceiling_db / 20.0);
    double peak = 0;
    for (float& s : r->samples) {
        s = float(soft_clip(s * gain, 0.7));
        peak = std::max(peak, double(std::fabs(s)));
    }
    // Scaling everything by one factor keeps the balance between loop and tail, at the cost of
    // landing below the target level.
    if (peak > ceiling)
        for (float& s : r->samples) s = float(s * ceiling / peak);
}

// With a loop of 4 frames and a tail of 6, the tail lands on frames 0, 1, 2, 3, 0, 1. Reads stay
// past the loop and writes inside it, so nothing is folded twice. loop_frames must be above zero
// if there is a tail.
void fold_loop(Rendered* r, std::size_t loop_frames, std::size_t tail_frames) {
    const std::size_t ch = std::size_t(std::max(r->channels, 1));
    std::size_t have = r->frames();
    loop_frames = std::min(loop_frames, have);
    tail_frames = std::min(tail_frames, have - loop_frames);
    // A tail longer than the loop folds over more than once.
    for (std::size_t i = 0; i < tail_frames; ++i)
        for (std::size_t c = 0; c < ch; ++c)
            r->samples[(i % loop_frames) * ch + c] += r->samples[(loop_frames + i) * ch + c];
    r->samples.resize((loop_frames + tail_frames) * ch);
    r->loop_start = 0;
    r->loop_end = loop_frames;
}

void crossfade_loop(std::vector<float>* samples, int channels, std::size_t loop_frames, std::size_t fade_frames) {
    const std::size_t ch = std::size_t(std::max(channels, 1));
    std::size_t have = samples->size() / ch;
    // The fade can't be longer than the material rendered past the loop; with none, no blending
    // happens.
    fade_frames = std::min({fade_frames, loop_frames, have > loop_frames ? have - loop_frames : 0});
    for (std::size_t i = 0; i < fade_frames; ++i) {
        double x = (double(i) + 0.5) / double(fade_frames);
        // The start begins almost entirely as the overhang, which continues the loop's last frame,
        // so the turn is smooth. Sine and cosine squared sum to one, which keeps the power of
        // unrelated signals such as noise even.
        double in = std::sin(0.5 * PI * x), out = std::cos(0.5 * PI * x);
        for (std::size_t c = 0; c < ch; ++c) {
            float& start = (*samples)[i * ch + c];
            start = float(start * in + (*samples)[(loop_frames + i) * ch + c] * out);
        }
    }
    samples->resize(loop_frames * ch);
}

void fade_edges(Rendered* r, double in_seconds, double out_seconds) {
    const std::size_t ch = std::size_t(std::max(r->channels, 1));
    std::size_t n = r->frames();
    std::size_t fi = std::min(n, std::size_t(in_seconds * r->rate));
    std::size_t fo = std::min(n, std::size_t(out_seconds * r->rate));
    for (std::size_t i = 0; i < fi; ++i)
        for (std::size_t c = 0; c < ch; ++c) r->samples[i * ch + c] *= float(smooth_rise(double(i) / double(fi)));
    // Mirrors the fade-in from the last frame backwards. In a short sound the two may overlap, and
    // their gains then multiply.
    for (std::size_t i = 0; i < fo; ++i)
        for (std::size_t c = 0; c < ch; ++c)
            r->samples[(n - 1 - i) * ch + c] *= float(smooth_rise(double(i) / double(fo)));
}

}  // namespace eng::synth
