// The synthesiser: scores read and expand, renders repeat exactly, levels stay under full
// scale without offset, and loops turn without a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/synth/effect_design.h"
#include "engine/audio/synth/loop_design.h"
#include "engine/audio/synth/music_renderer.h"
#include "engine/audio/synth/rendered.h"
#include "engine/audio/synth/score.h"
#include "engine/audio/synth/sound_design.h"

using namespace eng::synth;
using nlohmann::json;

namespace {

// At 120 beats per minute, two bars of four beats last 8 * 0.5 = 4 s; the note counts, loop
// lengths and frame counts in the tests below depend on this score. Each call parses a fresh copy,
// so a test can alter its own freely.
json small_score() {
    return json::parse(R"({
        "kind": "music", "tempo": 120, "beats_per_bar": 4, "bars": 2, "rate": 16000, "seed": 3,
        "reverb": {"room": 0.7, "wet": 1.0},
        "chords": "Cmaj7 | Am7 Dm7 |",
        "tracks": [
            {"name": "lead", "instrument": "piano", "style": "notes", "notes": "| E5:1 G5:1 B5:2 | A5:2 F5:1.5 D5:0.5 |"},
            {"name": "pad", "instrument": "pad", "style": "chords", "octave": 4, "volume": 0.3},
            {"name": "arp", "instrument": "pluck", "style": "arpeggio", "octave": 4, "pattern": "1 2 3 4"},
            {"name": "bass", "instrument": "bass", "style": "bass", "octave": 2, "pattern": "R:2 5:2"}
        ]})");
}

// Compares the floats exactly, with no tolerance, because a repeated render must be identical.
// Rate and channel count are not compared.
bool same(const Rendered& a, const Rendered& b) { return a.samples == b.samples && a.loop_end == b.loop_end; }

}  // namespace

TEST(AudioScore, ReadsPitchesAndChords) {
    struct P {
        const char* text;
        int midi;
    } pitches[] = {{"C4", 60}, {"A4", 69}, {"F#5", 78}, {"Bb2", 46}, {"C-1", 0}};
    for (const auto& p : pitches) {
        // Starts at -1 because 0 is a valid result, that of C-1; a parser that reports success
        // without writing would show.
        int m = -1;
        EXPECT_TRUE(Score::parse_pitch(p.text, &m)) << p.text;
        EXPECT_EQ(m, p.midi) << p.text;
    }
    // An unknown letter, a missing octave, trailing text and an empty string must each be refused.
    for (const char* bad : {"H4", "C", "C4x", ""}) {
        int m = 0;
        EXPECT_FALSE(Score::parse_pitch(bad, &m)) << bad;
    }
    Chord c;
    ASSERT_TRUE(Score::parse_chord("Bbmaj7/D", &c));
    // Root and bass are semitones above C, so Bb is 10 and D is 2. The intervals count from the
    // root, and the slash bass does not alter them.
    EXPECT_EQ(c.root, 10);
    EXPECT_EQ(c.bass, 2);
    EXPECT_EQ(c.intervals, (std::vector<int>{0, 4, 7, 11}));
    ASSERT_TRUE(Score::parse_chord("F#m7", &c));
    EXPECT_EQ(c.root, 6);
    EXPECT_EQ(c.intervals, (std::vector<int>{0, 3, 7, 10}));
    EXPECT_FALSE(Score::parse_chord("Cblah", &c));
    EXPECT_FALSE(Score::parse_chord("C/X", &c));
}

TEST(AudioScore, ExpandsTracksOnTheBeatAndReportsMistakes) {
    Score s;
    std::vector<std::string> problems;
    ASSERT_TRUE(Score::parse(small_score(), &s, &problems));
    EXPECT_TRUE(problems.empty());
    // Cmaj7 fills beats 0 to 4, Am7 takes 4 to 6 and Dm7 6 to 8.
    ASSERT_EQ(s.chords.size(), 3u);
    EXPECT_DOUBLE_EQ(s.chords[1].start_beat, 4);
    EXPECT_DOUBLE_EQ(s.chords[1].beats, 2);  // two chords share the bar
    EXPECT_DOUBLE_EQ(s.loop_seconds(), 4.0);
    auto notes = s.expand();
    int lead = 0, pad = 0, arp = 0, bass = 0;
    for (const auto& n : notes) {
        // Onset jitter may move a note, but never before the loop's start or past its end.
        EXPECT_GE(n.start, 0);
        EXPECT_LT(n.start, s.loop_seconds());
        switch (n.track) {
        case 0: ++lead; break;
        case 1: ++pad; break;
        case 2: ++arp; break;
        case 3: ++bass; break;
        }
    }
    EXPECT_EQ(lead, 6);
    EXPECT_EQ(pad, 4 + 4 + 4);   // every chord tone of each chord
    EXPECT_EQ(arp, 8 + 4 + 4);   // eighths, restarting with each chord
    EXPECT_EQ(bass, 2 + 1 + 1);  // a pattern step is cut at the chord's end
    // The first lead note is E5 within the onset jitter of the downbeat.
    auto first = std::find_if(notes.begin(), notes.end(), [](const NoteEvent& n) { return n.track == 0; });
    EXPECT_NEAR(first->freq, 659.26, 0.1);
    EXPECT_LT(first->start, 0.02);

    // Plants one mistake each in an instrument, a style and a chord name, so three problems are
    // expected.
    json bad = small_score();
    bad["tracks"][0]["instrument"] = "kazoo";
    bad["tracks"][1]["style"] = "polka";
    bad["chords"] = "Cmaj7 | Xyz |";
    problems.clear();
    // Mistakes are reported without failing the parse: the two faulty tracks are dropped and two
    // of the four remain.
    ASSERT_TRUE(Score::parse(bad, &s, &problems));
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(s.tracks.size(), 2u);
    // An empty track list, by contrast, fails outright.
    EXPECT_FALSE(Score::parse(json::parse(R"({"tracks": []})"), &s, &problems));
}

TEST(AudioSynth, RendersRepeatExactlyAndSeedsChangeNoise) {
    Rendered a, b;
    // Both renders use the score's own seed, 3, so the onset jitter must repeat as well.
    ASSERT_TRUE(SoundDesign::render(small_score(), &a, nullptr));
    ASSERT_TRUE(SoundDesign::render(small_score(), &b, nullptr));
    EXPECT_TRUE(same(a, b));

    json effect = json::parse(R"({"layers": [{"noise": {"color": "pink", "release": 0.1}}]})");
    EffectDesign d;
    ASSERT_TRUE(EffectDesign::parse(effect, &d, nullptr));
    // Pink noise makes the seed audible: equal seeds must match exactly and different ones must
    // not.
    EXPECT_TRUE(same(d.render(1.0, 5), d.render(1.0, 5)));
    EXPECT_FALSE(same(d.render(1.0, 5), d.render(1.0, 6)));
}

TEST(AudioSynth, MusicLoopsWithoutAJumpUnderFullScaleAndEndsInSilence) {
    Rendered r;
    ASSERT_TRUE(SoundDesign::render(small_score(), &r, nullptr));
    ASSERT_EQ(r.channels, 2);
    // Four seconds at 16000 make 64000 frames; the ending is stored after them and counts in
    // frames() but not in loop_end.
    EXPECT_EQ(r.loop_end, std::size_t(4.0 * 16000));
    EXPECT_EQ(r.frames(), r.loop_end + std::size_t(MusicRenderer::TAIL_SECONDS * 16000));
    Levels lv = measure(r);
    // The ceiling is -1 dB, about 0.891. The lower bound on the next line matters too, since a
    // silent render would pass the other level checks.
    EXPECT_LT(lv.peak, std::pow(10.0, -1.0 / 20) + 1e-6);
    EXPECT_GT(lv.peak, 0.05);
    EXPECT_LT(std::fabs(lv.dc), 1e-3);
    // The loop's last frame runs on into its first like any two neighbours do.
    EXPECT_LE(lv.seam_step, 2.0 * lv.typical_step + 1e-4);
    EXPECT_EQ(r.samples[r.samples.size() - 1], 0.0f);
    // The ending starts where the loop ends: no jump into it either.
    double into_end = std::fabs(r.samples[r.loop_end * 2] - r.samples[(r.loop_end - 1) * 2]);
    // Samples are interleaved stereo, so the frame index times 2 reads the left channel on both
    // sides of the boundary.
    EXPECT_LE(into_end, 2.0 * lv.typical_step + 1e-4);
}

TEST(AudioSynth, AOneShotTuneKeepsItsEndingOffItsStart) {
    json tune = small_score();
    // Only the loop flag differs from the other render, so any difference comes from how the
    // ending is treated.
    tune["loop"] = false;
    Rendered looped, once;
    ASSERT_TRUE(SoundDesign::render(small_score(), &looped, nullptr));
    ASSERT_TRUE(SoundDesign::render(tune, &once, nullptr));
    EXPECT_TRUE(SoundDesign::is_one_shot(tune));
    // A one-shot tune still records where its bars end, and its length matches the looped render.
    EXPECT_EQ(once.loop_end, looped.loop_end);
    EXPECT_EQ(once.frames(), looped.frames());
    // The looped start carries the last chord's ring; the tune starts from silence.
    EXPECT_EQ(once.samples[0], 0.0f);
    EXPECT_NE(looped.samples[0], 0.0f);
}

TEST(AudioSynth, FoldingATailMakesTheLoopPeriodic) {
    // A decaying tone that starts at 0 and rings past the loop end.
    Rendered r;
    r.rate = 1000;
    r.channels = 1;
    // At frame 1000 the decay is still exp(-2.5), about 0.08, so there is a real tail to fold. The
    // 1500 frames are 1000 of loop and 500 of tail.
    for (int i = 0; i < 1500; ++i) r.samples.push_back(float(std::sin(i * 0.3) * std::exp(-i / 400.0)));
    // fold_loop works in place, so the original is kept for comparison.
    std::vector<float> raw = r.samples;
    // The tail is added onto the start: samples[0] becomes raw[0] + raw[1000], and as sin(0) is 0
    // that equals raw[1000], the value the loop was about to reach.
    fold_loop(&r, 1000, 500);
    EXPECT_EQ(r.loop_end, 1000u);
    EXPECT_EQ(r.frames(), 1500u);
    EXPECT_FLOAT_EQ(r.samples[10], raw[10] + raw[1010]);   // the ring added onto the start
    EXPECT_FLOAT_EQ(r.samples[1200], raw[1200]);           // and kept as the ending
    // One step past the loop end equals the start: the seam is continuous.
    EXPECT_NEAR(r.samples[0], raw[1000], 1e-6);
}

TEST(AudioSynth, EffectsAndLoopsHitTheirLevels) {
    json effect = json::parse(R"({"peak_db": -9, "reverb": {"wet": 0.4},
        "layers": [{"tone": {"freq": [500, 800], "release": 0.08}}, {"notes": {"instrument": "marimba", "notes": "C6:1 G6:2"}}]})");
    Rendered e;
    ASSERT_TRUE(SoundDesign::render(effect, &e, nullptr));
    // Checks that the render is scaled to the requested peak, not merely kept below it.
    EXPECT_NEAR(to_db(measure(e).peak), -9.0, 0.1);
    EXPECT_EQ(e.channels, 2);  // the room makes it stereo
    EXPECT_LE(e.seconds(), 1.5 + 1e-3);
    // Beginning and ending at exactly zero avoids a click at either edge.
    EXPECT_EQ(e.samples.back(), 0.0f);
    EXPECT_EQ(e.samples[0], 0.0f);

    json loop = json::parse(R"({"kind": "loop", "length": 3, "rate": 16000, "rms_db": -24,
        "beds": [{"noise": {"color": "brown", "filter": {"type": "lowpass", "freq": 500}}, "lfo": {"cycles": 2, "depth": 0.5}}],
        "events": [{"effect": "plip", "count": 5, "pitch": [0.8, 1.2]}]})");
    json plip = json::parse(R"({"layers": [{"tone": {"freq": [600, 1400], "release": 0.3}}]})");
    Rendered l;
    std::vector<std::string> problems;
    // Effect events name other designs, which this callback looks up; null means the name is
    // unknown. It returns a pointer to the local plip, which must therefore outlive the render.
    auto resolve = [&](const std::string& n) -> const json* { return n == "plip" ? &plip : nullptr; };
    ASSERT_TRUE(SoundDesign::render(loop, &l, &problems, resolve));
    EXPECT_TRUE(problems.empty());
    Levels lv = measure(l);
    // The bed is levelled by its average loudness within 1 dB, while the peak has a separate
    // ceiling of -3 dB, about 0.708.
    EXPECT_NEAR(to_db(lv.rms), -24.0, 1.0);
    EXPECT_LT(lv.peak, std::pow(10.0, -3.0 / 20) + 1e-6);
    EXPECT_LT(std::fabs(lv.dc), 1e-4);
    EXPECT_LE(lv.seam_step, 2.0 * lv.typical_step + 1e-4);
    // Exactly three seconds: unlike the music render, a loop has no ending stored after it.
    EXPECT_EQ(l.frames(), 3u * 16000u);

    loop["events"][0]["effect"] = "missing";
    problems.clear();
    // Either a false result or a reported problem satisfies this; only a missing effect that
    // passes unnoticed fails.
    EXPECT_FALSE(SoundDesign::check(loop, &problems, resolve) && problems.empty());
}
