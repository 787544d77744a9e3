#pragma once
// What the renderers hand back: interleaved float frames with their rate and loop points,
// and the finishing steps every rendered sound goes through (loudness, peak ceiling, seam).

#include <cstddef>
#include <memory>
#include <vector>

namespace eng {
class Sound;
}

namespace eng::synth {

struct Rendered {
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples;  // interleaved
    std::size_t loop_start = 0;
    std::size_t loop_end = 0;  // 0: the end

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double seconds() const { return rate > 0 ? double(frames()) / rate : 0.0; }
    std::shared_ptr<Sound> to_sound() const;
};

// Levels of a rendered sound, for tests and the preview tool.
struct Levels {
    double peak = 0;           // largest |sample|
    double rms = 0;            // over the whole sound
    double dc = 0;             // mean of the samples
    double max_step = 0;       // largest jump between neighbouring samples
    double typical_step = 0;   // 99.9th percentile of those jumps
    double seam_step = 0;      // jump from the loop's last frame back to its first
};
Levels measure(const Rendered& r);
double to_db(double linear);

// Scales the sound towards `rms_db` (measured over [from, to) frames), rounds the rare peaks
// above the knee and keeps every sample under `ceiling_db`. Memoryless, so a seamless loop
// stays seamless.
void finish_levels(Rendered* r, double rms_db, double ceiling_db, std::size_t from = 0, std::size_t to = 0);

// Turns a render of loop + tail (stereo or mono, `loop_frames` then whatever rang on) into
// a seamless loop followed by its ending: the tail is added onto the loop's start (as it
// would ring over from the previous pass) and also kept after the loop as the ending.
void fold_loop(Rendered* r, std::size_t loop_frames, std::size_t tail_frames);

// Crossfades the `fade_frames` after the loop end into its start (for continuous noise,
// which has no tail to fold): the loop's last frame runs on into its first.
void crossfade_loop(std::vector<float>* samples, int channels, std::size_t loop_frames, std::size_t fade_frames);

// Short fades at the very start and end, so a sound never begins or stops mid-wave.
void fade_edges(Rendered* r, double in_seconds, double out_seconds);

}  // namespace eng::synth
