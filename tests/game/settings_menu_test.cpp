// The settings menu in the running game: the language table, the support mail, sliders that
// act at once and save once, toggles without a games service, the language switch on every
// text, what a restart keeps, and how it looks in landscape and portrait, English and Japanese.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_server.h"
#include "engine/i18n/translation.h"
#include "engine/platform/os.h"
#include "game/state/settings.h"
#include "game/ui/long_notification.h"
#include "game/ui/settings_menu.h"
#include "game/drawn_game_fixture.h"

using test_support::DrawnGame;

namespace {

// Checks the settings menu through what it changes elsewhere: the settings record, the audio bus,
// the locale and the list of save requests. The plain tests call static functions and the mail
// link without a game. The fixture tests start a DrawnGame on a temporary folder, open the menu
// through the UI root, then tap and drag its controls. The locale, the audio bus, the URL handler
// and the log switch are reached through global access points and outlive a single game, so a test
// must restore or reset them before anything else relies on them.
const std::string JAPANESE = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string TRADITIONAL = "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87";
const std::string SIMPLIFIED = "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87";

TEST(SettingsLanguages, TheListFollowsTheLoadedLocalesAndPicksTheCurrentOne) {
    const std::vector<std::string> loaded = {"en", "fr", "de", "ja", "zh_CN", "zh_TW"};
    // The French name is written as two adjacent literals because a hex escape takes in every hex
    // digit after it: the a of "ais" would otherwise join \xA7.
    struct Case {
        std::string current, selected;
    } cases[] = {
        {"zh_HK", TRADITIONAL}, {"zh_TW", TRADITIONAL}, {"zh_CN", SIMPLIFIED}, {"zh_SG", SIMPLIFIED},
        {"de_AT", "Deutsch"},   {"de", "Deutsch"},      {"en_GB", "English"},  {"ja", JAPANESE},
        {"fr_CA", "Fran\xC3\xA7" "ais"}, {"eo", ""},     {"es", ""},
    };
    // An exact match is not required: de_AT selects the entry of de, and zh_HK, which is not
    // loaded, selects the same entry as zh_TW. For eo and es nothing fits, selected is negative,
    // and the guard turns that into an empty name instead of indexing the list with it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        auto choice = SettingsMenu::language_choice(loaded, c.current);
        ASSERT_EQ(choice.names.size(), 6u);
        std::string got = choice.selected >= 0 ? choice.names[size_t(choice.selected)] : "";
        EXPECT_EQ(got, c.selected);
    }
    // A locale the table does not know is not listed, nor an entry whose locale is not loaded;
    // two locales of one entry list it once.
    auto odd = SettingsMenu::language_choice({"eo", "zh_SG", "zh_CN", "en"}, "en");
    // The names keep the order of the loaded list. eo drops out, zh_SG puts the simplified entry
    // at 0, zh_CN adds nothing, and en lands at 1, which is the index expected below.
    EXPECT_EQ(odd.names, (std::vector<std::string>{SIMPLIFIED, "English"}));
    EXPECT_EQ(odd.selected, 1);
    // The way back from a shown name gives one fixed locale per entry, and an empty string for a
    // name that has no entry.
    EXPECT_EQ(SettingsMenu::locale_of(TRADITIONAL), "zh_TW");
    EXPECT_EQ(SettingsMenu::locale_of(SIMPLIFIED), "zh_CN");
    EXPECT_EQ(SettingsMenu::locale_of("Klingon"), "");
}

TEST(SettingsMail, TheSupportMailCarriesTheDeviceLinesPercentEncoded) {
    std::string body = SettingsMenu::mail_body("Linux", "ThinkPad X1", 1280, 720);
    // Version and build are spelled out here, so this text has to change together with the values
    // mail_body uses.
    EXPECT_EQ(body,
              "\n\n---\nOperating System: Linux\nDevice Model name: ThinkPad X1\nScreen resolution: (1280, 720)\n"
              "Version: 1.5.15\nBuild: 160");
    std::vector<std::string> opened;
    // The handler records each address instead of passing it to the system. Returning true reports
    // it as opened, which is what open_mail_link hands back below.
    eng::set_url_handler([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // The body covers the kinds of characters that matter: a newline becomes %0A, a space %20,
    // brackets and comma %28, %29 and %2C, and the two bytes of the accented letter are encoded
    // one by one as %C3%A9. Hyphen, tilde, letters and digits stay as they are.
    EXPECT_TRUE(eng::open_mail_link("support@pomelune.example", "\n\n---\nA b~c (1, 2)\xC3\xA9"));
    // An address that brings its own query part is refused. The single recorded entry checked
    // below shows that the handler was not called for it.
    EXPECT_FALSE(eng::open_mail_link("support@x?cc=evil@y", "hi"));
    // The handler refers to the local list, so it must be removed before the test returns. It goes
    // before the ASSERT because a failing ASSERT leaves the function at once.
    eng::set_url_handler(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "mailto:support@pomelune.example?body=%0A%0A---%0AA%20b~c%20%281%2C%202%29%C3%A9");
}

class SettingsMenuTest : public ::testing::Test {
protected:
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override {
        // The language tests leave another locale behind, and the next test compares texts and
        // layout that depend on it.
        eng::Translations::get().set_locale("en");
        eng::log_set_stdout(true);
    }

    // Waits until the menu is on top, no longer busy, and its input blocker is hidden, so that
    // taps made right afterwards reach the controls. If that state is not reached the result may
    // be null, which is why callers assert on it first.
    static SettingsMenu* open(DrawnGame& d) {
        d.ui()._on_open_settings_menu();
        d.run_until([&] {
            auto* m = dynamic_cast<SettingsMenu*>(d.top());
            return m && !m->is_busy() && !m->input_disabler->is_visible();
        });
        return dynamic_cast<SettingsMenu*>(d.top());
    }
    static void close(DrawnGame& d, SettingsMenu* m) {
        m->_on_ExitButton_pressed();
        d.run_until([&] { return !d.ui().UI_is_busy(); });
    }
    // Counts every request made since the game started, so tests compare it with a count taken
    // earlier rather than with a fixed number.
    static int settings_saves(DrawnGame& d) {
        auto& r = d.game->g().save_requests;
        return int(std::count(r.begin(), r.end(), "settings"));
    }
    // Relies on shown_languages and language_buttons running in parallel: index i means the same
    // language in both. An unlisted name gives nullptr.
    static PillButton* language_button(SettingsMenu* m, const std::string& name) {
        for (size_t i = 0; i < m->shown_languages().size(); ++i)
            if (m->shown_languages()[i] == name) return m->language_buttons[i];
        return nullptr;
    }
    // Google Test builds a new fixture for each test, so the folder is shared between games of one
    // test but not between tests.
    test_support::TempDir dir;
};

TEST_F(SettingsMenuTest, ADraggedSliderActsAtOnceAndSavesOnceItRests) {
    DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    SettingsMenu* m = open(d);
    ASSERT_NE(m, nullptr);
    // SAVE_DELAY is in seconds; times 60 gives frames, and five more keep the check clear of the
    // boundary. Without this wait a save caused by opening could be counted as one of the
    // slider's.
    d.frames(int(SettingsMenu::SAVE_DELAY * 60) + 5);  // the opening's own timer has run out
    int before = settings_saves(d);
    eng::Rect2 r = m->bgm_slider->global_rect();
    // Both points are fractions of the slider's own size mapped to the screen, so the drag holds
    // at any scale: from 95 percent of the width to the middle, half way down.
    eng::Vec2 a = m->bgm_slider->get_screen_transform().xform(m->bgm_slider->size() * eng::Vec2{0.95f, 0.5f});
    eng::Vec2 b = m->bgm_slider->get_screen_transform().xform(m->bgm_slider->size() * eng::Vec2{0.5f, 0.5f});
    (void)r;
    d.drag(a, b, 12);
    double v = d.game->g().settings()->bgm_volume();
    EXPECT_NEAR(v, 0.5, 0.06);
    // The bus must follow the slider without waiting for the save. A volume of 0.5 is about -6 dB.
    EXPECT_NEAR(eng::AudioServer::get().bus_volume_db("BGM"), eng::linear_to_db(v), 0.01);
    EXPECT_EQ(settings_saves(d), before);  // still moving: nothing saved yet
    d.frames(int(SettingsMenu::SAVE_DELAY * 60) + 5);
    EXPECT_EQ(settings_saves(d), before + 1);
    // The timer must not start again by itself: two more seconds of frames add no request.
    d.frames(120);
    EXPECT_EQ(settings_saves(d), before + 1);
    close(d, m);
    EXPECT_EQ(settings_saves(d), before + 2);  // closing saves the last state too
}

TEST_F(SettingsMenuTest, WithoutAGamesServiceCloudSaveAndSignInStayQuiet) {
    DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    SettingsMenu* m = open(d);
    ASSERT_NE(m, nullptr);
    // The toggle shows off although the stored cloud_save flag is on, as the last check of this
    // test confirms. It does not simply mirror the record.
    EXPECT_FALSE(m->cloud_save_check->is_toggled());
    EXPECT_EQ(m->sign_in_button->label()->text(), eng::tr("GOOGLE_PLAY_SIGN_IN"));
    // The sign-in button only sounds: no loading notice, nothing asked of a service.
    d.tap(m->sign_in_button);
    d.frames(20);
    EXPECT_EQ(d.top(), m);
    // Cloud save on while signed out: the notice, the toggle back off, the record untouched.
    d.tap(m->cloud_save_check);
    d.frames(40);
    auto* notice = dynamic_cast<LongNotification*>(d.top());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title->text(), eng::tr("ERROR_GPS_NOT_SIGNED_IN"));
    EXPECT_FALSE(m->cloud_save_check->is_toggled());
    EXPECT_TRUE(d.game->g().settings()->cloud_save());
}

TEST_F(SettingsMenuTest, TogglesFlipTheirFieldsAndAnalyticsShowsOnlyToThoseAsked) {
    DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    auto s = d.game->g().settings();
    // Eligibility is set before the menu opens here and between the two openings below, since the
    // row's visibility is checked after each opening.
    s->analytics_eligible = false;
    SettingsMenu* m = open(d);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->analytics_row->is_visible());
    std::vector<bool> right_seen;
    s->right_menu_bar_changed.connect([&](bool v) { right_seen.push_back(v); });
    d.tap(m->menu_bar_check);
    d.tap(m->daytime_only_check);
    d.tap(m->falling_leaves_check);
    EXPECT_TRUE(s->right_menu_bar());
    EXPECT_TRUE(s->daytime_only());
    EXPECT_FALSE(s->falling_leaves());
    // One tap must emit the signal exactly once, with the new value; a second emission would make
    // the list longer.
    EXPECT_EQ(right_seen, std::vector<bool>{true});
    EXPECT_TRUE(m->menu_bar_check->is_toggled());
    close(d, m);
    s->analytics_eligible = true;
    s->analytics = true;
    m = open(d);
    EXPECT_TRUE(m->analytics_row->is_visible());
    EXPECT_TRUE(m->analytics_check->is_toggled());
    d.tap(m->analytics_check);
    EXPECT_FALSE(s->analytics);
    EXPECT_FALSE(d.game->g().analytics_enabled());
    d.frames(40);
    auto* notice = dynamic_cast<LongNotification*>(d.top());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title->text(), eng::tr("ANALYTICS_DISABLED"));
}

TEST_F(SettingsMenuTest, ALanguageChangesEveryTextAtOnceAndLongLanguagesSitCloser) {
    DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    SettingsMenu* m = open(d);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->title_art->is_visible());
    EXPECT_TRUE(m->english_row->is_visible());
    // Spacing is 15 in English and drops to 5 for German further down, which leaves its longer
    // texts more room.
    EXPECT_EQ(m->slider_spacing(), 15);
    ASSERT_NE(language_button(m, JAPANESE), nullptr);
    d.tap(language_button(m, JAPANESE));
    d.frames(2);
    EXPECT_EQ(eng::Translations::get().locale(), "ja");
    EXPECT_EQ(d.game->g().settings()->language(), "ja");
    EXPECT_FALSE(m->title_art->is_visible());
    EXPECT_FALSE(m->english_row->is_visible());
    EXPECT_EQ(m->title_label->text(), "\xE8\xA8\xAD\xE5\xAE\x9A");
    EXPECT_EQ(m->shown_languages()[size_t(m->selected_language())], JAPANESE);
    d.tap(language_button(m, "Deutsch"));
    d.frames(2);
    EXPECT_EQ(m->title_label->text(), "Einstellungen");
    EXPECT_EQ(m->slider_spacing(), 5);
}

TEST_F(SettingsMenuTest, MusicVolumeAndLanguageAreKeptAcrossARestart) {
    {
        DrawnGame d(dir.path());
        ASSERT_TRUE(d.ok);
        ASSERT_TRUE(d.start());
        SettingsMenu* m = open(d);
        ASSERT_NE(m, nullptr);
        eng::Vec2 a = m->bgm_slider->get_screen_transform().xform(m->bgm_slider->size() * eng::Vec2{0.95f, 0.5f});
        eng::Vec2 b = m->bgm_slider->get_screen_transform().xform(m->bgm_slider->size() * eng::Vec2{0.3f, 0.5f});
        d.drag(a, b);
        d.tap(language_button(m, JAPANESE));
        d.frames(2);
        // The test does not explicitly wait out SAVE_DELAY, so whatever is still unsaved has to be
        // written by the time quitting is done. The enclosing block then destroys the first game
        // before the second one opens the same folder.
        auto quit = d.game->g().quit_game();
        ASSERT_TRUE(d.run_until([&] { return quit.done(); }));
    }
    // Locale and bus volume survive the first game inside this process. Resetting both means the
    // values checked below can come only from what the second game loaded.
    eng::Translations::get().set_locale("en");
    eng::AudioServer::get().set_bus_volume_db("BGM", 0);
    DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    auto s = d.game->g().settings();
    EXPECT_NEAR(s->bgm_volume(), 0.3, 0.06);
    EXPECT_NEAR(eng::AudioServer::get().bus_volume_db("BGM"), eng::linear_to_db(s->bgm_volume()), 0.01);
    EXPECT_EQ(s->language(), "ja");
    EXPECT_EQ(eng::Translations::get().locale(), "ja");
}

TEST_F(SettingsMenuTest, ScreenshotsInBothOrientationsAndTwoLanguages) {
    for (bool portrait : {false, true}) {
        for (const char* locale : {"en", "ja"}) {
            SCOPED_TRACE(std::string(portrait ? "portrait " : "landscape ") + locale);
            // A fresh folder for each of the four runs keeps the language saved by one from
            // reaching the next.
            test_support::TempDir folder;
            DrawnGame d(folder.path(), portrait ? 720 : 1280, portrait ? 1280 : 720);
            ASSERT_TRUE(d.ok);
            ASSERT_TRUE(d.start());
            // Makes the analytics row part of the card, so the fit is tested with that optional
            // row included.
            d.game->g().settings()->analytics_eligible = true;
            d.game->g().settings()->set_language(locale);
            d.frames(2);
            SettingsMenu* m = open(d);
            ASSERT_NE(m, nullptr);
            d.frames(10);
            // The whole card is on the screen.
            eng::Rect2 card = m->global_rect();
            eng::Vec2 view = d.game->tree().visible_size();
            EXPECT_GE(card.position.x, 0);
            EXPECT_GE(card.position.y, 0);
            EXPECT_LE(card.end().x, view.x);
            EXPECT_LE(card.end().y, view.y);
            d.shot(std::string("settings_") + (portrait ? "portrait_" : "landscape_") + locale + ".png");
        }
    }
}

}  // namespace
