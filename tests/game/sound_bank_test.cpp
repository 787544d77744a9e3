// The sound bank: the shipped descriptions load and render within their levels, loops turn
// without a jump, renders run on the worker and hand their sounds to waiters, and only a
// few music pieces stay in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/sound.h"
#include "engine/audio/synth/rendered.h"
#include "game/game_world.h"
#include "game/sound/sound_bank.h"

namespace {

using eng::synth::Levels;
using eng::synth::Rendered;

struct ShippedBank : ::testing::Test {
    SoundBank bank{find_data_dir()};
    void SetUp() override {
        std::vector<std::string> problems;
        ASSERT_TRUE(bank.load(&problems));
        for (const auto& p : problems) ADD_FAILURE() << p;
    }
    Rendered check_levels(const std::string& name, bool looped) {
        Rendered r;
        std::vector<std::string> problems;
        EXPECT_TRUE(bank.render_now(name, &r, &problems)) << name;
        if (r.samples.empty()) return r;
        Levels lv = eng::synth::measure(r);
        EXPECT_LT(lv.peak, std::pow(10.0, -0.5 / 20)) << name;  // headroom under full scale
        EXPECT_GT(lv.peak, std::pow(10.0, -30.0 / 20)) << name;  // and not silent
        EXPECT_LT(std::fabs(lv.dc), 0.002) << name;
        if (looped) {
            // A loop starts mid-wave by nature (the player rises into it): it must only turn smoothly.
            EXPECT_LE(lv.seam_step, 2.0 * lv.typical_step + 1e-4) << name << ": a jump at the loop point";
        } else {
            EXPECT_EQ(r.samples.front(), 0.0f) << name << ": starts mid-wave";
            EXPECT_EQ(r.samples.back(), 0.0f) << name << ": stops mid-wave";
        }
        return r;
    }
};

// A data folder of tiny pieces, so worker and memory tests render in milliseconds.
struct TinyBank : ::testing::Test {
    std::string dir;
    std::unique_ptr<SoundBank> bank;
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("pome_sound_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(dir + "sound/music");
        std::ofstream(dir + "sound/effects.json") << R"({"blip": {"layers": [{"tone": {"freq": 600, "release": 0.05}}]}})";
        std::ofstream(dir + "sound/loops.json") << R"({"hum": {"kind": "loop", "length": 1, "rate": 8000,
            "beds": [{"noise": {"color": "brown"}}]}})";
        for (const char* piece : {"one", "two", "three"})
            std::ofstream(dir + "sound/music/" + piece + ".json") << R"({"tempo": 240, "bars": 1, "rate": 8000, "plays": 2,
                "tracks": [{"instrument": "marimba", "style": "notes", "notes": "C5:1 E5:1 G5:2"}]})";
        bank = std::make_unique<SoundBank>(dir);
        ASSERT_TRUE(bank->load());
        bank->set_renders_enabled(true);
    }
    void TearDown() override {
        bank.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(ShippedBank, NamesEverySoundTheGamePlays) {
    for (const char* piece : {"bgm", "bgm_morning", "bgm_afternoon", "bgm_afternoon_v2", "bgm_night"})
        EXPECT_EQ(bank.kind_of(piece), SoundBank::Kind::MUSIC) << piece;
    for (const char* loop : {"ambience_day", "ambience_night", "waves", "gulls", "construction", "campfire", "waterfall",
                             "chimes_a", "chimes_b"})
        EXPECT_EQ(bank.kind_of(loop), SoundBank::Kind::LOOP) << loop;
    for (const char* effect : {"button_press", "menu_exit", "menu_open", "slot_press", "strip_pop", "pop", "poof",
                               "select", "grab", "drop", "flip", "carrot_collect", "coin", "purchase", "stamp",
                               "collect", "collect_all", "tip_collect", "shutter", "go_back", "delete", "hat", "pet",
                               "shopkeeper_pet", "squeak", "progress", "brush_grab", "seagull", "squish", "crinkle_a",
                               "crinkle_b", "shake", "bowl", "eat", "gold_carrot"})
        EXPECT_EQ(bank.kind_of(effect), SoundBank::Kind::EFFECT) << effect;
    for (const char* song : {"demo_theme_song", "boombox_song_a", "boombox_song_b", "birthday", "piano_tune"})
        EXPECT_EQ(bank.kind_of(song), SoundBank::Kind::MUSIC) << song;
    EXPECT_TRUE(bank.is_one_shot("piano_tune"));
    EXPECT_FALSE(bank.is_one_shot("bgm"));
    EXPECT_EQ(bank.loops_for("bgm"), 2);  // three passes, then the ending
}

TEST_F(ShippedBank, EffectsAndLoopsStayUnderFullScaleAndLoopsTurnWithoutAJump) {
    for (const auto& name : bank.names(SoundBank::Kind::EFFECT)) check_levels(name, false);
    for (const auto& name : bank.names(SoundBank::Kind::LOOP)) check_levels(name, true);
}

TEST_F(ShippedBank, MusicPiecesLoopSeamlesslyWithHeadroom) {
#if defined(__SANITIZE_ADDRESS__)
    // Seconds of synthesis each: one piece is enough to run the code under the sanitizers.
    std::vector<std::string> pieces = {"bgm_morning"};
#else
    std::vector<std::string> pieces = bank.names(SoundBank::Kind::MUSIC);
#endif
    for (const auto& name : pieces) {
        Rendered r = check_levels(name, !bank.is_one_shot(name));
        // A loop of music with its ending after it, in a sensible size.
        EXPECT_GT(r.loop_end, std::size_t(8 * r.rate)) << name;
        EXPECT_LT(r.frames(), std::size_t(90 * r.rate)) << name;
        EXPECT_LE(r.rate, 24000) << name;
        EXPECT_NEAR(eng::synth::to_db(eng::synth::measure(r).rms), -21.5, 2.0) << name;
    }
}

TEST_F(TinyBank, RendersOnTheWorkerAndTellsWaiters) {
    EXPECT_FALSE(bank->get("blip"));  // asked for: rendering starts
    std::shared_ptr<eng::Sound> told;
    int calls = 0;
    bank->when_ready("one", [&](std::shared_ptr<eng::Sound> s) {
        told = s;
        ++calls;
    }, nullptr);
    bank->wait_idle();
    EXPECT_TRUE(bank->get("blip"));
    ASSERT_TRUE(told);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(told->loop_end(), std::size_t(8000));  // one bar of 4 beats at 240
    EXPECT_GT(told->frames(), told->loop_end());     // and its ending
    EXPECT_EQ(bank->loops_for("one"), 1);
    // Reloading under a running worker is refused (it reads the descriptions unlocked).
    std::vector<std::string> problems;
    EXPECT_TRUE(bank->load(&problems));
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_TRUE(bank->has("blip"));
    // A ready sound is handed over at once; an unknown one gets null, never a hang.
    bank->when_ready("one", [&](std::shared_ptr<eng::Sound> s) { calls += s ? 1 : 100; }, nullptr);
    bank->when_ready("nothing", [&](std::shared_ptr<eng::Sound> s) { calls += s ? 100 : 1; }, nullptr);
    EXPECT_EQ(calls, 3);
}

TEST_F(TinyBank, KeepsOnlyAFewPiecesAndNeverOneInUse) {
    std::shared_ptr<eng::Sound> held;
    bank->when_ready("one", [&](std::shared_ptr<eng::Sound> s) { held = s; }, nullptr);
    bank->wait_idle();
    for (const char* piece : {"two", "three"}) {
        bank->get(piece);
        bank->wait_idle();
    }
    EXPECT_TRUE(bank->is_ready("one"));   // a player holds it
    EXPECT_FALSE(bank->is_ready("two"));  // dropped: nobody plays it
    EXPECT_TRUE(bank->is_ready("three"));
    EXPECT_GT(bank->memory_bytes(), 0u);
}
