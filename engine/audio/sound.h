#pragma once
// A sound held in memory, ready for the mixer: decoded from WAV bytes or made from samples
// (the game synthesises its few sounds). Needs an open mixer; null without one.

#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace eng {

class Sound {
public:
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    static std::shared_ptr<Sound> from_wav_bytes(const std::vector<std::uint8_t>& bytes);
    // Mono samples from -1 to 1 at `rate` samples per second.
    static std::shared_ptr<Sound> from_samples(const std::vector<float>& samples, int rate);
    // A 16-bit mono WAV file of the samples (clamped to -1..1).
    static std::vector<std::uint8_t> wav_bytes(const std::vector<float>& samples, int rate);

    Mix_Chunk* chunk() const { return chunk_; }

private:
    explicit Sound(Mix_Chunk* chunk) : chunk_(chunk) {}
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace eng
