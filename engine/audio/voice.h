#pragma once
// One playback of a Sound: a read position that steps by pitch x (sound rate / output rate),
// repeats the sound's loop region as often as asked, and writes interleaved float frames.
// The mixer thread calls mix(); the main thread sets pitch and gain through atomics, so
// neither waits for the other. Plain code with no device, so tests drive it directly.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/audio/sound.h"

namespace eng {

// Float samples to 16-bit, clamped to -1..1 and rounded half away from zero (as std::lround).
void floats_to_s16(const float* in, std::int16_t* out, std::size_t count);

class Voice {
public:
    // loops: 0 plays once, n repeats the loop region n more times, -1 forever.
    Voice(std::shared_ptr<const Sound> sound, int loops, float pitch = 1.0f, float gain = 1.0f);

    // Overwrites `frames` frames of `out_channels` at `out_rate`; silence once ended. True when
    // every frame written is silence (ended, or faded out all through).
    bool mix(float* out, int frames, int out_channels, int out_rate);

    void set_pitch(float pitch) { pitch_.store(pitch > 0.01f ? pitch : 0.01f, std::memory_order_relaxed); }
    float pitch() const { return pitch_.load(std::memory_order_relaxed); }
    void set_gain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    bool ended() const { return ended_.load(std::memory_order_acquire); }
    // Seconds of the sound played so far (mixer thread's view).
    double position_seconds() const { return position_.load(std::memory_order_relaxed); }

    // Output frames over which a play rises from silence, so a sound that starts mid-wave
    // (a loop's wrapped tail) never clicks.
    static constexpr int RAMP_FRAMES = 220;

private:
    std::shared_ptr<const Sound> sound_;
    double pos_ = 0;
    int loops_left_ = 0;
    int ramp_done_ = 0;
    float applied_gain_ = -1;  // last gain used, glided towards the target per buffer
    std::atomic<float> pitch_;
    std::atomic<float> gain_;
    std::atomic<bool> ended_{false};
    std::atomic<double> position_{0};
};

}  // namespace eng
