// Voices: stepping by pitch and rate, loop repeats then the ending, the soft start, gain
// glides, and channel layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/audio/voice.h"

using namespace eng;

namespace {
// A ramp sound 0, 1, 2, ... (scaled) so positions can be read back from the output.
std::shared_ptr<Sound> ramp(int frames, std::size_t loop_start = 0, std::size_t loop_end = 0) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[std::size_t(i)] = float(i) / 1000.0f;
    return Sound::from_frames(s, 1, 1000, loop_start, loop_end);
}
float at(const std::vector<float>& out, int frame) { return out[std::size_t(frame) * 2] * 1000.0f; }
}  // namespace

TEST(AudioVoice, StepsByPitchAndRateAndEndsWithSilence) {
    struct Case {
        float pitch;
        int out_rate;
        float step;  // source frames per output frame
    } cases[] = {{1.0f, 1000, 1.0f}, {2.0f, 1000, 2.0f}, {1.0f, 2000, 0.5f}, {0.5f, 500, 1.0f}};
    for (const auto& c : cases) {
        Voice v(ramp(400), 0, c.pitch);
        std::vector<float> out(2 * 600);
        v.mix(out.data(), 600, 2, c.out_rate);
        // Past the soft start, frame k reads source position k * step.
        for (int k : {Voice::RAMP_FRAMES, Voice::RAMP_FRAMES + 37}) {
            if (k * c.step < 399) {
                EXPECT_NEAR(at(out, k), k * c.step, 0.05) << c.pitch << " " << c.out_rate;
            }
        }
        EXPECT_TRUE(v.ended() == (600 * c.step >= 400)) << c.pitch;
    }
    Voice v(ramp(300), 0);
    std::vector<float> out(2 * 400, 1.0f);
    v.mix(out.data(), 400, 2, 1000);
    EXPECT_TRUE(v.ended());
    for (int k = 300; k < 400; ++k) EXPECT_EQ(out[std::size_t(k) * 2], 0.0f);
}

TEST(AudioVoice, RepeatsTheLoopRegionThenPlaysTheEnding) {
    // 100 frames of intro-less loop [0, 100) and an ending [100, 150).
    Voice twice(ramp(150, 0, 100), 2);  // the loop plays three times
    std::vector<float> out(2 * 400);
    twice.mix(out.data(), 400, 2, 1000);
    EXPECT_NEAR(at(out, 250), 50, 0.05);   // third pass
    EXPECT_NEAR(at(out, 320), 120, 0.05);  // the ending after it
    EXPECT_TRUE(twice.ended());            // 300 + 50 frames in all

    Voice forever(ramp(150, 0, 100), -1);
    std::vector<float> long_out(2 * 1000);
    forever.mix(long_out.data(), 1000, 2, 1000);
    EXPECT_FALSE(forever.ended());
    EXPECT_NEAR(at(long_out, 999), 99, 0.05);
    // Between the last loop frame and the first, interpolation reads across the seam.
    Voice half(ramp(150, 0, 100), -1, 0.5f);
    std::vector<float> h(2 * 400);
    half.mix(h.data(), 400, 2, 1000);
    EXPECT_NEAR(at(h, 399), (99 + 0) * 0.5f, 0.05);  // position 99.5
}

TEST(AudioVoice, StartsSoftlyGlidesGainAndFoldsChannels) {
    std::vector<float> ones(2000, 0.5f);
    Voice v(Sound::from_frames(ones, 1, 1000), 0, 1.0f, 1.0f);
    std::vector<float> out(2 * 500);
    v.mix(out.data(), 500, 2, 1000);
    EXPECT_EQ(out[0], 0.0f);  // never a jump at the start
    EXPECT_LT(out[2 * (Voice::RAMP_FRAMES / 2)], 0.3f);
    EXPECT_NEAR(out[2 * 400], 0.5f, 1e-3);
    v.set_gain(0.5f);
    v.mix(out.data(), 500, 2, 1000);
    EXPECT_NEAR(out[0], 0.5f, 2e-3);  // the change glides over the buffer...
    EXPECT_NEAR(out[2 * 499], 0.25f, 2e-3);  // ...to its target

    std::vector<float> stereo = {0.2f, -0.2f, 0.2f, -0.2f};
    stereo.resize(2 * 1000, 0.2f);
    Voice s(Sound::from_frames(stereo, 2, 1000), 0);
    std::vector<float> mono(600);
    s.mix(mono.data(), 600, 1, 1000);
    EXPECT_NEAR(mono[300], 0.0f, 0.21f);  // left and right averaged, never doubled
    EXPECT_LE(std::fabs(mono[300]), 0.2f + 1e-6);
}

TEST(AudioSound, KeepsLoopPointsInRangeAndWritesStereoWav) {
    std::vector<float> s(200, 0.1f);
    auto sound = Sound::from_frames(s, 2, 22050, 30, 500);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frames(), 100u);
    EXPECT_EQ(sound->loop_end(), 100u);
    EXPECT_EQ(sound->loop_start(), 30u);
    EXPECT_EQ(sound->memory_bytes(), 400u);
    auto wav = sound->wav_bytes();
    ASSERT_EQ(wav.size(), 44u + 400u);
    EXPECT_EQ(wav[22], 2);                       // channels
    EXPECT_EQ(wav[32], 4);                       // block align
    EXPECT_FALSE(Sound::from_frames(s, 3, 22050));  // only mono and stereo
}

namespace {
// The plain per-frame mix the voice's run loops must match sample for sample.
struct ReferenceVoice {
    std::shared_ptr<const Sound> s;
    double pos = 0;
    int loops = 0, ramp = 0;
    float applied = -1;
    bool ended = false;
    void mix(float* out, int frames, int oc, int rate, float pitch, float target) {
        if (ended) {
            std::fill(out, out + frames * oc, 0.0f);
            return;
        }
        const double step = double(pitch) * s->rate() / rate, total = double(s->frames());
        const std::size_t ls = s->loop_start(), le = s->loop_end();
        const double len = double(le - ls);
        if (applied < 0) applied = target;
        const float g0 = applied, dg = (target - g0) / float(frames);
        applied = target;
        int f = 0;
        for (; f < frames; ++f) {
            bool looping = loops != 0 && len > 0;
            if (looping && pos >= double(le)) {
                pos -= len;
                if (loops > 0) --loops;
                looping = loops != 0;
            }
            if (pos >= total) break;
            auto i = std::size_t(pos);
            float frac = float(pos - double(i));
            std::size_t j = i + 1;
            if (j == le && looping) j = ls;
            if (j >= s->frames()) j = i;
            float gain = g0 + dg * float(f);
            if (ramp < Voice::RAMP_FRAMES) gain *= float(ramp++) / Voice::RAMP_FRAMES;
            float* o = out + std::size_t(f) * std::size_t(oc);
            float l = s->sample(i, 0) + (s->sample(j, 0) - s->sample(i, 0)) * frac;
            float r = s->channels() > 1 ? s->sample(i, 1) + (s->sample(j, 1) - s->sample(i, 1)) * frac : l;
            if (oc == 1) {
                o[0] = 0.5f * (l + r) * gain;
            } else {
                o[0] = l * gain;
                o[1] = r * gain;
                for (int c = 2; c < oc; ++c) o[c] = 0.0f;
            }
            pos += step;
        }
        for (int k = f * oc; k < frames * oc; ++k) out[k] = 0.0f;
        if (f < frames) ended = true;
    }
};
}  // namespace

TEST(AudioVoice, RunsMixTheSameSamplesAsFrameByFrame) {
    // A sound with distinct samples on both channels, so a frame read from the wrong place or
    // channel shows.
    std::vector<float> stereo(2 * 257);
    for (std::size_t k = 0; k < stereo.size(); ++k) stereo[k] = float(std::sin(0.37 * double(k))) * 0.8f;
    std::vector<float> mono(257);
    for (std::size_t k = 0; k < mono.size(); ++k) mono[k] = float(std::cos(0.21 * double(k))) * 0.7f;
    struct Case {
        int channels, out_channels, loops, out_rate;
        float pitch;
        std::size_t loop_start, loop_end;
    } cases[] = {
        {2, 2, 0, 1000, 1.0f, 0, 0},     {2, 2, -1, 1000, 1.0f, 40, 200}, {1, 2, 3, 1000, 1.0f, 10, 30},
        {2, 1, -1, 1000, 1.0f, 0, 257},  {2, 2, -1, 1300, 1.0f, 40, 200}, {2, 2, 2, 1000, 0.73f, 5, 60},
        {1, 3, -1, 1000, 2.5f, 100, 102}, {2, 2, -1, 1000, 7.0f, 0, 3},   {1, 1, 0, 700, 1.9f, 0, 0},
    };
    for (const auto& c : cases) {
        auto sound = Sound::from_frames(c.channels == 2 ? stereo : mono, c.channels, 1000, c.loop_start, c.loop_end);
        ASSERT_TRUE(sound);
        Voice v(sound, c.loops, c.pitch);
        ReferenceVoice ref{sound, 0, c.loops};
        // Buffers of uneven sizes, with a gain change partway, so runs start and stop anywhere.
        for (int b : {1, 7, 64, 333, 1024, 5, 300, 2048}) {
            const float gain = b == 333 ? 0.4f : b == 5 || b == 300 ? 0.0f : 1.0f;
            v.set_gain(gain);
            std::vector<float> got(std::size_t(b * c.out_channels), 9.0f), want(got.size(), 9.0f);
            const bool quiet = v.mix(got.data(), b, c.out_channels, c.out_rate);
            // Faded out all through (the buffer after the fade to zero) reads as silence.
            if (b == 300) EXPECT_TRUE(quiet);
            ref.mix(want.data(), b, c.out_channels, c.out_rate, c.pitch, gain);
            ASSERT_EQ(got, want) << "channels " << c.channels << " pitch " << c.pitch << " rate " << c.out_rate
                                 << " buffer " << b;
            EXPECT_EQ(v.ended(), ref.ended);
            if (quiet)
                for (float x : got) ASSERT_EQ(x, 0.0f) << "buffer " << b;
        }
    }
}

TEST(AudioVoice, SixteenBitSamplesRoundLikeLround) {
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -7.0f, 0.5f / 32767.0f, -0.5f / 32767.0f,
                            1.5f / 32767.0f, 0.49999997f / 32767.0f, std::nextafter(0.5f / 32767.0f, 1.0f),
                            0.123456f, -0.987654f, 2.5f / 32767.0f, -2.5f / 32767.0f};
    std::int16_t out[std::size(values)];
    floats_to_s16(values, out, std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(out[i], std::int16_t(std::lround(std::clamp(values[i], -1.0f, 1.0f) * 32767.0f))) << values[i];
}
