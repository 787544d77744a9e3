/*
 * Converts float samples to 16-bit PCM, either into a Sound with its loop points brought into
 * range or into the bytes of a WAV file. Both routes use to_pcm, so they hold the same values for
 * the same whole frames. wav_of writes a 44-byte header and then the data, in little-endian order
 * whatever the host uses.
 */
#include "engine/audio/sound.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
std::int16_t to_pcm(float s) {
    // NaN and infinities become silence rather than full scale. Scaling by 32767 keeps the range
    // symmetric: -1 gives -32767.
    float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::int16_t(std::lround(c * 32767.0f));
}

std::vector<std::uint8_t> wav_of(const std::int16_t* data, std::size_t count, int channels, int rate) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + count * 2);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(t[i]));
    };
    auto data_size = std::uint32_t(count * 2);
    tag("RIFF");
    // The RIFF size counts what follows this field: 100 mono samples take 200 bytes, so it is 236.
    u32(36 + data_size);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2 * std::uint32_t(channels));
    u16(std::uint16_t(2 * channels));
    u16(16);
    tag("data");
    u32(data_size);
    for (std::size_t i = 0; i < count; ++i) u16(std::uint16_t(data[i]));
    return out;
}
}  // namespace

std::shared_ptr<Sound> Sound::from_samples(const std::vector<float>& samples, int rate) {
    return from_frames(samples, 1, rate);
}

std::shared_ptr<Sound> Sound::from_frames(const std::vector<float>& interleaved, int channels, int rate,
                                          std::size_t loop_start, std::size_t loop_end) {
    if (channels < 1 || channels > 2 || rate <= 0) return nullptr;
    std::shared_ptr<Sound> s(new Sound());
    s->rate_ = rate;
    s->channels_ = channels;
    // The division drops an incomplete last frame: 5 stereo values make 2 frames.
    std::size_t frames = interleaved.size() / std::size_t(channels);
    s->data_.resize(frames * std::size_t(channels));
    for (std::size_t i = 0; i < s->data_.size(); ++i) s->data_[i] = to_pcm(interleaved[i]);
    s->loop_end_ = loop_end == 0 || loop_end > frames ? frames : loop_end;
    // The start stays at least one frame before the end, so only an empty sound has an empty loop.
    // With the end at 100, a start of 150 becomes 99.
    s->loop_start_ = std::min(loop_start, s->loop_end_ > 0 ? s->loop_end_ - 1 : 0);
    return s;
}

std::vector<std::uint8_t> Sound::wav_bytes(const std::vector<float>& samples, int rate) {
    return wav_bytes(samples, 1, rate);
}

std::vector<std::uint8_t> Sound::wav_bytes(const std::vector<float>& interleaved, int channels, int rate) {
    std::vector<std::int16_t> pcm(interleaved.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = to_pcm(interleaved[i]);
    return wav_of(pcm.data(), pcm.size(), channels, rate);
}

std::vector<std::uint8_t> Sound::wav_bytes() const { return wav_of(data_.data(), data_.size(), channels_, rate_); }

}  // namespace eng
