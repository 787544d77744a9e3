// Sound buses: decibel math, bus chains and mute, and players on a live (dummy) mixer.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/audio/sound.h"
#include "engine/audio/sound_player.h"
#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {

// The audio server is one shared instance, so levels set by one test would leak into the next.
// Resetting both before and after protects these tests from earlier ones and later tests from
// these.
struct Buses : ::testing::Test {
    AudioServer& audio = AudioServer::get();
    void reset() {
        for (int i = 0; i < audio.bus_count(); ++i) {
            audio.set_bus_volume_db(audio.bus_name(i), 0);
            audio.set_bus_mute(audio.bus_name(i), false);
        }
    }
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
};

}  // namespace

TEST(AudioDb, LinearAndDecibelsConvertBothWays) {
    EXPECT_NEAR(linear_to_db(0.5), -6.0206, 1e-4);
    EXPECT_NEAR(linear_to_db(1.0), 0.0, 1e-12);
    // Zero and negative amplitudes both map to minus infinity; a plain logarithm of a negative
    // number would give NaN.
    EXPECT_TRUE(std::isinf(linear_to_db(0.0)) && linear_to_db(0.0) < 0);
    EXPECT_TRUE(std::isinf(linear_to_db(-0.1)) && linear_to_db(-0.1) < 0);
    EXPECT_NEAR(db_to_linear(-6.0206), 0.5, 1e-4);
    EXPECT_EQ(db_to_linear(-INFINITY), 0.0);
}

TEST_F(Buses, TheGameBusesFeedMasterAndCombineVolumeAndMute) {
    for (const char* name : {"Master", "BGM", "SFX", "Ambience"}) EXPECT_GE(audio.bus_index(name), 0) << name;
    // Levels are set in decibels but the expected gain is linear, so a chain multiplies: 0.5 on
    // Master and 0.5 on BGM give 0.25. A mute on either bus brings BGM to zero.
    struct Case {
        double master_db, bgm_db;
        bool master_mute, bgm_mute;
        double gain;
    } cases[] = {
        {0, 0, false, false, 1.0},
        {0, linear_to_db(0.5), false, false, 0.5},
        {linear_to_db(0.5), linear_to_db(0.5), false, false, 0.25},
        {0, linear_to_db(0.0), false, false, 0.0},
        {0, 0, false, true, 0.0},
        {0, 0, true, false, 0.0},
    };
    for (const auto& c : cases) {
        audio.set_bus_volume_db("Master", c.master_db);
        audio.set_bus_volume_db("BGM", c.bgm_db);
        audio.set_bus_mute("Master", c.master_mute);
        audio.set_bus_mute("BGM", c.bgm_mute);
        EXPECT_NEAR(audio.bus_gain("BGM"), c.gain, 1e-9) << c.master_db << " " << c.bgm_db;
        // SFX stays at 0 dB and must follow Master alone, so muting or lowering BGM may not touch
        // it. The comparison is exact, which means a bus at 0 dB has to contribute a factor of
        // exactly 1.
        EXPECT_EQ(audio.bus_gain("SFX"), c.master_mute ? 0.0 : db_to_linear(c.master_db));
    }
}

TEST_F(Buses, MixerVolumeScalesAndClampsAndUnknownBusesAreRefused) {
    EXPECT_EQ(audio.mixer_volume("SFX", 0), MIX_MAX_VOLUME);
    EXPECT_EQ(audio.mixer_volume("SFX", 12), MIX_MAX_VOLUME);  // no gain above full
    audio.set_bus_volume_db("SFX", linear_to_db(0.5));
    // Half from the bus times half from the sound is a quarter of 128, hence 32.
    EXPECT_EQ(audio.mixer_volume("SFX", linear_to_db(0.5)), 32);
    EXPECT_EQ(audio.mixer_volume("SFX", -INFINITY), 0);
    // Keeps log output from the refused call out of the test's output.
    log_set_stdout(false);
    EXPECT_FALSE(audio.set_bus_volume_db("Music", -3));
    log_set_stdout(true);
    // An unknown bus reads as silent rather than as full volume.
    EXPECT_EQ(audio.bus_gain("Music"), 0.0);
}

TEST_F(Buses, PlayersOnALiveMixerFollowTheirBusAndStopWithoutFinishing) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 512) != 0)
        GTEST_SKIP() << "no audio driver: " << SDL_GetError();
    {
        // The enclosing block destroys the player and the sound before Mix_CloseAudio runs, so
        // neither outlives the mixer.
        std::vector<float> tone(22050 * 5);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(0.3 * std::sin(double(i) * 0.05));
        auto sound = Sound::from_samples(tone, 22050);
        ASSERT_TRUE(sound);
        // "Music" is only the player's name; the bus it follows is "BGM".
        SoundPlayer player("Music", "BGM");
        player.set_sound(sound);
        int finished = 0;
        player.finished.connect([&]() { ++finished; });
        ASSERT_TRUE(player.play(-1));
        EXPECT_TRUE(player.is_playing());
        int channel = -1;
        // Mix_AllocateChannels(-1) only reports the channel count. The player doesn't tell which
        // channel it got, so the test looks for the one that is playing.
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c)) channel = c;
        ASSERT_GE(channel, 0);
        // A volume of -1 queries the channel without changing it.
        EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
        audio.set_bus_volume_db("BGM", linear_to_db(0.5));
        EXPECT_EQ(Mix_Volume(channel, -1), 64);  // a bus change reaches sounds already playing
        player.set_volume_db(linear_to_db(0.5));
        // Bus and player each halve the level: 128 * 0.5 * 0.5 = 32.
        EXPECT_EQ(Mix_Volume(channel, -1), 32);
        audio.set_bus_mute("Master", true);
        EXPECT_EQ(Mix_Volume(channel, -1), 0);
        player.stop();
        EXPECT_FALSE(player.is_playing());
        // Delivers anything queued, so a finished signal deferred by stop() would be counted
        // before the check below.
        flush_deferred();
        EXPECT_EQ(finished, 0);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(Buses, EachPlayerFollowsOnlyItsOwnBusAndPitchAppliesWhilePlaying) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 512) != 0)
        GTEST_SKIP() << "no audio driver: " << SDL_GetError();
    {
        // A constant level is enough, since only channel volumes are read and the waveform is
        // never examined.
        std::vector<float> hum(22050 * 4, 0.2f);
        auto sound = Sound::from_samples(hum, 22050);
        const char* names[] = {"BGM", "SFX", "Ambience"};
        std::vector<std::unique_ptr<SoundPlayer>> players;
        for (const char* bus : names) {
            players.push_back(std::make_unique<SoundPlayer>(bus, bus));
            players.back()->set_sound(sound);
            ASSERT_TRUE(players.back()->play(-1)) << bus;
        }
        // All three must play at once, because channel_of finds a player by its place among the
        // busy channels.
        EXPECT_EQ(audio.playing_count(), 3);
        auto channel_of = [&](int k) {
            // Channels are handed out in order, one per player here.
            int found = -1, seen = 0;
            // seen advances only on playing channels, as the && skips the count for idle ones.
            // With channels 0, 1 and 2 busy, k = 1 gives 1; with too few busy, the result stays
            // -1.
            for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
                if (Mix_Playing(c) && seen++ == k) found = c;
            return found;
        };
        // Lowers one bus at a time to a quarter, 128 * 0.25 = 32, and checks that the other two
        // channels stay at full. Each pass restores its bus, or the next pass would find two
        // lowered channels.
        for (int k = 0; k < 3; ++k) {
            audio.set_bus_volume_db(names[k], linear_to_db(0.25));
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(Mix_Volume(channel_of(j), -1), j == k ? 32 : MIX_MAX_VOLUME) << names[k] << " vs " << names[j];
            audio.set_bus_volume_db(names[k], 0);
        }
        players[1]->set_pitch_scale(1.5);
        EXPECT_DOUBLE_EQ(players[1]->pitch_scale(), 1.5);
        players[1]->set_pitch_scale(-3);  // never zero or backwards
        EXPECT_GT(players[1]->pitch_scale(), 0.0);
        for (auto& p : players) p->stop();
        EXPECT_EQ(audio.playing_count(), 0);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(AudioFade, PlayerFadesInItsProcessStepAndCanStopAtTheEnd) {
    // No mixer is opened here: the fade advances through the tree's iterations alone.
    SceneTree tree;
    auto* p = tree.root()->add<SoundPlayer>("Fader", "SFX");
    p->set_volume_db(0);
    p->fade_volume_db(-20, 1.0);
    EXPECT_TRUE(p->is_fading());
    int done = 0;
    p->fade_finished.connect([&]() { ++done; });
    tree.iterate(0.5);
    EXPECT_NEAR(p->volume_db(), -10, 1e-9);  // linear in decibels
    // The total is now 1.1 s of a 1 s fade. The level must stop exactly at -20 instead of running
    // on to -22, and the signal must fire once.
    tree.iterate(0.6);
    EXPECT_DOUBLE_EQ(p->volume_db(), -20);
    EXPECT_FALSE(p->is_fading());
    EXPECT_EQ(done, 1);
    // From silence a fade starts at -80 dB, not at minus infinity.
    p->set_volume_db(-INFINITY);
    p->fade_volume_db(0, 1.0);
    // A quarter of the way from -80 to 0 is -60.
    tree.iterate(0.25);
    EXPECT_NEAR(p->volume_db(), -60, 1e-9);
    p->set_volume_db(-3);  // a plain set ends the fade
    EXPECT_FALSE(p->is_fading());
}
