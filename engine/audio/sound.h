#pragma once
// A sound held in memory as 16-bit PCM at its own rate (mono or stereo), with loop points.
// The game synthesises every sound, so nothing is decoded; a sound exists without a mixer
// (tests measure it) and is immutable once made, so the mixer thread reads it unlocked.
// A looping play repeats [loop_start, loop_end); what lies after loop_end is the sound's
// ending (a reverb tail), heard once the last repeat is over.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Sound {
public:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Mono samples from -1 to 1 at `rate` samples per second; loops over the whole sound.
    static std::shared_ptr<Sound> from_samples(const std::vector<float>& samples, int rate);
    // Interleaved frames of `channels` (1 or 2). loop_end 0 means the end of the sound.
    static std::shared_ptr<Sound> from_frames(const std::vector<float>& interleaved, int channels, int rate,
                                              std::size_t loop_start = 0, std::size_t loop_end = 0);
    // A 16-bit mono WAV file of the samples (clamped to -1..1).
    static std::vector<std::uint8_t> wav_bytes(const std::vector<float>& samples, int rate);
    // The same for interleaved frames of 1 or 2 channels.
    static std::vector<std::uint8_t> wav_bytes(const std::vector<float>& interleaved, int channels, int rate);
    // This sound as a WAV file.
    std::vector<std::uint8_t> wav_bytes() const;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return data_.size() / std::size_t(channels_); }
    std::size_t loop_start() const { return loop_start_; }
    std::size_t loop_end() const { return loop_end_; }
    double seconds() const { return rate_ > 0 ? double(frames()) / rate_ : 0.0; }
    const std::int16_t* data() const { return data_.data(); }
    // Sample `channel` of frame `frame` as -1..1 (a mono sound answers for any channel).
    float sample(std::size_t frame, int channel) const {
        int c = channel < channels_ ? channel : channels_ - 1;
        return float(data_[frame * std::size_t(channels_) + std::size_t(c)]) * (1.0f / 32767.0f);
    }
    std::size_t memory_bytes() const { return data_.size() * sizeof(std::int16_t); }

private:
    Sound() = default;
    int rate_ = 0;
    int channels_ = 1;
    std::size_t loop_start_ = 0;
    std::size_t loop_end_ = 0;
    std::vector<std::int16_t> data_;
};

}  // namespace eng
