#include "engine/audio/sound.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace eng {

Sound::~Sound() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<Sound> Sound::from_wav_bytes(const std::vector<std::uint8_t>& bytes) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (bytes.empty() || !Mix_QuerySpec(&freq, &format, &channels)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return nullptr;
    return std::shared_ptr<Sound>(new Sound(chunk));
}

std::shared_ptr<Sound> Sound::from_samples(const std::vector<float>& samples, int rate) {
    return from_wav_bytes(wav_bytes(samples, rate));
}

std::vector<std::uint8_t> Sound::wav_bytes(const std::vector<float>& samples, int rate) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    auto data_size = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    u32(36 + data_size);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data_size);
    for (float s : samples) {
        float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        u16(std::uint16_t(std::int16_t(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace eng
