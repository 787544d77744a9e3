// The island's music: the piece for each hour with scripted draws, the dip of the music bus
// when the piece changes (and none when it stays), starts on desktop and touch screens, and
// one restart at a time after the music ends.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_server.h"
#include "engine/platform/rng.h"
#include "engine/scene/tween.h"
#include "game/sound/ambience_player.h"
#include "game/sound/bgm.h"
#include "game/sound/island_music.h"
#include "game/sound/sound_bank.h"
#include "game/state/time.h"
#include "support/globals_only.h"

namespace {

struct IslandMusicTest : ::testing::Test {
    test_support::GlobalsOnly world;
    eng::ScriptedRng draws;
    Time* time = nullptr;
    IslandMusic* music = nullptr;
    int starts = 0;

    void SetUp() override {
        eng::AudioServer::get().set_bus_volume_db("BGM", 0);
        time = world.tree->root()->add<Time>(world.clock);
        music = world.tree->root()->add<IslandMusic>(draws);
        music->bgm()->started.connect([this]() { ++starts; });
    }
    void TearDown() override { eng::AudioServer::get().set_bus_volume_db("BGM", 0); }
    void at_hour(int h) { world.clock.set_local(2026, 5, 1, h, 30); }
    double bus() { return eng::db_to_linear(eng::AudioServer::get().bus_volume_db("BGM")); }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) world.tree->iterate(0.05);
    }
    eng::Task refresh() { return music->refresh(time->in_nighttime(), time->in_morning(), false); }
};

// Tiny pieces under the game's names, so starts can be pending without a sound device.
struct TinyPieces {
    std::string dir;
    std::unique_ptr<SoundBank> bank;
    TinyPieces() {
        dir = (std::filesystem::temp_directory_path() / ("pome_music_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(dir + "sound/music");
        std::ofstream(dir + "sound/effects.json") << "{}";
        std::ofstream(dir + "sound/loops.json") << R"({"ambience_day": {"kind": "loop", "length": 1, "rate": 8000,
            "beds": [{"noise": {"color": "brown"}}]}, "ambience_night": {"kind": "loop", "length": 1, "rate": 8000,
            "beds": [{"noise": {"color": "pink"}}]}})";
        for (const char* piece : {"bgm", "bgm_morning", "bgm_afternoon", "bgm_afternoon_v2", "bgm_night"})
            std::ofstream(dir + "sound/music/" + piece + ".json") << R"({"tempo": 240, "bars": 1, "rate": 8000,
                "tracks": [{"instrument": "bass", "style": "notes", "notes": "C3:4"}]})";
        bank = std::make_unique<SoundBank>(dir);
        bank->load();
        bank->set_renders_enabled(true);
    }
    ~TinyPieces() {
        bank.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(IslandMusicTest, ChoosesThePieceForEachHourWithItsDraw) {
    struct Case {
        int hour;
        int draw;  // -1: no draw is made
        const char* piece;
    } cases[] = {
        {19, 69, "bgm_night"}, {23, 70, "bgm"},        {0, 0, "bgm_night"},    {4, 99, "bgm"},
        {5, -1, "bgm_morning"}, {8, -1, "bgm_morning"}, {11, -1, "bgm_morning"},
        {12, 59, "bgm_afternoon"}, {15, 60, "bgm_afternoon_v2"}, {17, 0, "bgm_afternoon"}, {18, 99, "bgm_afternoon_v2"},
    };
    for (const auto& c : cases) {
        at_hour(c.hour);
        if (c.draw >= 0) draws.push_int(c.draw);
        EXPECT_EQ(IslandMusic::choose_piece(time->in_nighttime(), time->in_morning(), draws), c.piece) << c.hour;
        EXPECT_EQ(draws.ints_left(), 0u) << c.hour << ": a draw too many or too few";
    }
}

TEST_F(IslandMusicTest, ANewPieceDipsTheBusSwapsAndComesBackToTheSetting) {
    // The first piece of a run comes at once: nothing plays yet, so the bus is left alone.
    at_hour(14);
    draws.push_int(10);
    refresh();
    EXPECT_EQ(music->piece(), "bgm_afternoon");
    EXPECT_FALSE(music->bgm_tween()->is_active());
    EXPECT_NEAR(bus(), 1.0, 1e-6);
    EXPECT_EQ(starts, 1);

    at_hour(9);
    refresh();
    EXPECT_EQ(music->piece(), "bgm_afternoon");  // swapped only after the dip
    run(0.5);
    EXPECT_NEAR(bus(), 1.0 + (eng::db_to_linear(-30) - 1.0) * 0.5, 0.03);
    run(0.55);
    EXPECT_EQ(music->piece(), "bgm_morning");
    EXPECT_EQ(starts, 2);
    EXPECT_LT(eng::AudioServer::get().bus_volume_db("BGM"), -15);  // rising again from the dip
    run(1.1);
    EXPECT_NEAR(bus(), 1.0, 1e-6);  // back to the setting (1.0 without a settings record)
    EXPECT_EQ(music->ambience()->loop(), IslandMusic::DAY_AMBIENCE);

    // The same piece again: no dip, and a desktop start only when nothing plays (nothing
    // can play here without a sound device, so it starts again).
    refresh();
    EXPECT_FALSE(music->bgm_tween()->is_active());
    EXPECT_NEAR(bus(), 1.0, 1e-6);
    EXPECT_EQ(starts, 3);

    // A lower setting is never raised by the dip: it goes to the smaller of the two.
    eng::AudioServer::get().set_bus_volume_db("BGM", -40);
    at_hour(21);
    draws.push_int(10);
    refresh();
    run(0.5);
    EXPECT_NEAR(eng::AudioServer::get().bus_volume_db("BGM"), -40, 1e-6);
    run(0.6);
    EXPECT_EQ(music->piece(), "bgm_night");
    EXPECT_EQ(music->ambience()->loop(), IslandMusic::NIGHT_AMBIENCE);
}

TEST_F(IslandMusicTest, DesktopLeavesAPlayingPieceAndTouchScreensStartItAgain) {
    TinyPieces pieces;
    at_hour(9);
    refresh();
    run(1.1);
    ASSERT_EQ(starts, 1);
    EXPECT_TRUE(music->bgm()->is_playing_or_pending());  // waiting for its render
    music->refresh(false, true, false);
    EXPECT_EQ(starts, 1);
    music->refresh(false, true, true);
    EXPECT_EQ(starts, 2);
}

TEST_F(IslandMusicTest, AnEndDuringAPendingRestartAddsNoSecondWait) {
    draws.push_float(45);
    music->_on_BGM_finished();
    EXPECT_TRUE(music->restart_pending());
    EXPECT_NEAR(music->restart_left(), 45, 1e-9);
    run(10);
    // The piece was started meanwhile (a refresh) and ended again: the first wait stays.
    draws.push_float(100);
    music->_on_BGM_finished();
    EXPECT_EQ(draws.floats_left(), 1u);
    EXPECT_NEAR(music->restart_left(), 35, 0.06);
    run(34.9);
    EXPECT_EQ(starts, 0);
    run(0.2);
    EXPECT_EQ(starts, 1);  // one restart, at the first wait's end
    EXPECT_FALSE(music->restart_pending());
    run(120);
    EXPECT_EQ(starts, 1);
    // The next end waits again, with a fresh draw.
    music->_on_BGM_finished();
    EXPECT_EQ(draws.floats_left(), 0u);
    EXPECT_NEAR(music->restart_left(), 100, 1e-9);
}

TEST_F(IslandMusicTest, PreparingForTheHourRendersItsCandidatesWithoutADraw) {
    TinyPieces pieces;
    draws.push_int(5);
    music->prepare_for_hour(true, false);
    EXPECT_EQ(draws.ints_left(), 1u);  // the refresh's draw is still to come
    pieces.bank->wait_idle();
    EXPECT_TRUE(pieces.bank->is_ready("bgm_night"));
    EXPECT_TRUE(pieces.bank->is_ready("bgm"));
    EXPECT_TRUE(pieces.bank->is_ready(IslandMusic::NIGHT_AMBIENCE));
    EXPECT_FALSE(pieces.bank->is_ready("bgm_morning"));
}

TEST_F(IslandMusicTest, ARestartFindingThePieceStartedLeavesIt) {
    TinyPieces pieces;
    music->bgm()->set_stream("bgm");
    draws.push_float(30);
    music->_on_BGM_finished();
    music->bgm()->start();  // a refresh started it meanwhile; its render is pending
    ASSERT_EQ(starts, 1);
    run(31);
    EXPECT_EQ(starts, 1);
}
