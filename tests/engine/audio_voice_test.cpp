// Voices: stepping by pitch and rate, loop repeats then the ending, the soft start, gain
// glides, and channel layouts.
#include <gtest/gtest.h>

#include <cmath>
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
