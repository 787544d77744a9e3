// Settings: the sound buses, the locale, the announcements, and setters on a loader thread.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/audio/audio_server.h"
#include "engine/i18n/translation.h"
#include "engine/io/record.h"
#include "game/state/settings.h"
#include "records_fixture.h"

namespace {
// Checks that changing a setting reaches the engine: volumes go to the audio buses, the language
// goes to the translations, and the other options go out as signals. The audio server and the
// translations are shared by the whole process, so the fixture loads the texts, starts from
// English and puts both back afterwards. A setter called on another thread stores its value at
// once, while its engine side waits for the main thread's flush.
struct SettingsTest : RecordsFixture {
    eng::AudioServer& audio = eng::AudioServer::get();
    void SetUp() override {
        RecordsFixture::SetUp();
        test_support::load_game_translations();
        // A locale the shipped tables do not have, for the Chinese cases.
        eng::Translations::get().load_csv_text("keys,zh_TW\nUI_OK,\xe5\xa5\xbd\n", "test");
        eng::Translations::get().set_locale("en");
    }
    void TearDown() override {
        // These buses outlive the test, so a volume left at -6 dB would leak into the next one.
        for (const char* bus : {"BGM", "SFX", "Ambience"}) audio.set_bus_volume_db(bus, 0);
        eng::Translations::get().set_locale("en");
        RecordsFixture::TearDown();
    }
};
}  // namespace

TEST_F(SettingsTest, VolumesSetTheirBusesInDecibels) {
    Settings s;
    struct Case {
        void (Settings::*set)(double);
        const char* bus;
    } cases[] = {{&Settings::set_bgm_volume, "BGM"},
                 {&Settings::set_sfx_volume, "SFX"},
                 {&Settings::set_ambience_volume, "Ambience"}};
    for (const auto& c : cases) {
        (s.*c.set)(0.5);
        // Half the amplitude in decibels is 20 * log10(0.5), about -6.02.
        EXPECT_NEAR(audio.bus_volume_db(c.bus), -6.02, 0.01) << c.bus;
        EXPECT_NEAR(audio.bus_gain(c.bus), 0.5, 1e-9) << c.bus;
        (s.*c.set)(0.0);
        // Zero gain has no finite decibel value, so silence is checked on the gain instead.
        EXPECT_EQ(audio.bus_gain(c.bus), 0.0) << c.bus;
        (s.*c.set)(1.0);
        EXPECT_NEAR(audio.bus_volume_db(c.bus), 0.0, 1e-12) << c.bus;
    }
}

TEST_F(SettingsTest, LanguageStoresALoadedLocaleOrEnglish) {
    struct Case {
        const char* value;
        const char* stored;
        const char* locale;  // current translation locale afterwards
    } cases[] = {
        {"zh_TW", "zh_TW", "zh_TW"},
        {"fr_CA", "fr_CA", "fr"},  // its language is loaded
        {"xx_YY", "en", "fr"},     // unknown: stores "en", keeps the locale
        {"", "en", "fr"},          // empty: changes nothing
        {"en", "en", "en"},
    };
    Settings s;
    // The rows share one Settings and depend on their order: the "fr" kept by the unknown and the
    // empty value is what the "fr_CA" row left behind. Reordering them changes the expected
    // locales.
    for (const auto& c : cases) {
        s.set_language(c.value);
        EXPECT_EQ(s.language(), c.stored) << c.value;
        EXPECT_EQ(eng::Translations::get().locale(), c.locale) << c.value;
    }
}

TEST_F(SettingsTest, OptionsAnnounceEveryAssignment) {
    Settings s;
    std::vector<std::string> seen;
    s.cloud_save_changed.connect([&](bool v) { seen.push_back(std::string("cloud ") + (v ? "on" : "off")); });
    s.daytime_only_changed.connect([&](bool v) { seen.push_back(std::string("day ") + (v ? "on" : "off")); });
    s.falling_leaves_changed.connect([&](bool v) { seen.push_back(std::string("leaves ") + (v ? "on" : "off")); });
    // Scaled by ten and cut to a whole number so the text is exact: 1.5 becomes "camera 15".
    s.camera_speed_changed.connect([&](double v) { seen.push_back("camera " + std::to_string(int(v * 10))); });
    s.right_menu_bar_changed.connect([&](bool v) { seen.push_back(std::string("right ") + (v ? "on" : "off")); });
    s.set_cloud_save(true);  // the value it already has
    s.set_daytime_only(true);
    s.set_falling_leaves(false);
    s.set_camera_speed(1.5);
    s.set_right_menu_bar(true);
    // One shared list checks the order as well as the number of signals: five assignments, five
    // entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"cloud on", "day on", "leaves off", "camera 15", "right on"}));
    flush();
    EXPECT_TRUE(g().save_requests.empty());  // the changer asks for the save
}

TEST_F(SettingsTest, SettersOnALoaderThreadTouchTheEngineOnTheMainThread) {
    Settings s;
    bool speed_on_main = false;
    s.camera_speed_changed.connect([&](double) { speed_on_main = eng::is_main_thread(); });
    std::thread loader([&]() {
        s.set_bgm_volume(0.5);
        s.set_camera_speed(2.0);
        s.set_language("zh_TW");
    });
    // Joining first means the loader's writes are complete before this thread reads the fields and
    // the flag.
    loader.join();
    EXPECT_EQ(s.bgm_volume(), 0.5);  // the field is stored at once
    EXPECT_EQ(s.language(), "zh_TW");
    // The bus and the locale still hold their old values, because the loader only queued the
    // engine's part.
    EXPECT_EQ(audio.bus_volume_db("BGM"), 0.0);
    EXPECT_EQ(eng::Translations::get().locale(), "en");
    // Still false as the signal has not yet come on the main thread; after the flush the same flag
    // turns true.
    EXPECT_FALSE(speed_on_main);
    flush();
    EXPECT_NEAR(audio.bus_volume_db("BGM"), -6.02, 0.01);
    EXPECT_EQ(eng::Translations::get().locale(), "zh_TW");
    EXPECT_TRUE(speed_on_main);
}

TEST_F(SettingsTest, ReadingAFileAppliesEveryStoredChoice) {
    Settings stored;
    stored.set_bgm_volume(0.25);
    stored.set_sfx_volume(0.0);
    stored.set_daytime_only(true);
    stored.set_language("fr");
    stored.version_string = "1.1.3";
    stored.analytics = true;
    std::string text = eng::record_to_text(stored);
    // Filling `stored` already moved the buses and the locale. They are reset here so that the
    // checks below can pass only through what reading the text applies.
    audio.set_bus_volume_db("BGM", 0);
    audio.set_bus_volume_db("SFX", 0);
    eng::Translations::get().set_locale("en");

    Settings loaded;
    int day_signals = 0;
    // Counts a true as 1 and a false as 100, so a total of exactly 1 means one signal, carrying
    // true.
    loaded.daytime_only_changed.connect([&](bool v) { day_signals += v ? 1 : 100; });
    eng::RecordError err;
    ASSERT_TRUE(eng::record_from_text(loaded, text, "Settings.res", &err)) << err.message();
    // 20 * log10(0.25) is about -12.04.
    EXPECT_NEAR(audio.bus_volume_db("BGM"), -12.04, 0.01);
    EXPECT_EQ(audio.bus_gain("SFX"), 0.0);
    EXPECT_EQ(eng::Translations::get().locale(), "fr");
    EXPECT_EQ(day_signals, 1);
    EXPECT_EQ(loaded.version_string, "1.1.3");
    EXPECT_TRUE(loaded.analytics);
    // Neither this nor `signed_in` was set on `stored`; both come through the round trip as true.
    EXPECT_TRUE(loaded.cloud_save());
    EXPECT_TRUE(loaded.signed_in);
}
