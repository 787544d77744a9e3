// The bottom bar's clock and currency counters: the clock's text and look by hour with its
// colours, the counters' rolling, pops and sound thresholds, and a counter that leaves the
// tree with a change pending.
#include <string>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "game/ui/hud/hud_art.h"
#include "hud_fixture.h"

using namespace ui_test;

namespace {

class BottomBarTest : public HudFixture {
protected:
    ::Clock* c() const { return ui->hud_bottom_bar()->clock(); }
    CarrotCounter* counter() const { return ui->carrot_counter(); }
    void at(int hour, int minute) {
        clock.set_local(2026, 5, 1, hour, minute, 0);
        frame();
    }
};

TEST_F(BottomBarTest, ClockTextByHour) {
    struct Row {
        int h, m;
        const char* time;
        const char* ampm;
    };
    const Row rows[] = {{12, 0, "12:00", "PM"}, {0, 30, "12:30", "AM"}, {21, 7, "9:07", "PM"},
                        {1, 5, "1:05", "AM"},   {11, 59, "11:59", "AM"}, {13, 0, "1:00", "PM"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time);
        at(r.h, r.m);
        EXPECT_EQ(c()->time_label->text(), r.time);
        EXPECT_EQ(c()->ampm_label->text(), r.ampm);
    }
    // The weekday is the translation of CLOCK_ and the English name in capitals (1 May 2026
    // is a Friday).
    EXPECT_EQ(c()->weekday_label->text(), eng::tr("CLOCK_FRIDAY"));
    EXPECT_EQ(eng::tr("CLOCK_FRIDAY"), "Friday");
}

TEST_F(BottomBarTest, ClockLookByHourAndItsColours) {
    struct Row {
        int hour;
        Time::TimeOfDay look;
        const char* picture;
        bool night_colours;
    };
    const Row rows[] = {
        {10, Time::DAYTIME, hud_art::SUN, false},    {16, Time::DAYTIME, hud_art::SUN, false},  // prepare sunset
        {17, Time::SUNSET, hud_art::SUNSET, false},  {19, Time::NIGHTTIME, hud_art::MOON, true},
        {4, Time::NIGHTTIME, hud_art::MOON, true},   // prepare sunrise
        {5, Time::SUNRISE, hud_art::SUNSET, false},  {7, Time::DAYTIME, hud_art::SUN, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("hour " + std::to_string(r.hour));
        at(r.hour, 0);
        seconds(0.6);  // the picture swap and the colour fade
        EXPECT_EQ(c()->last_state, r.look);
        EXPECT_STREQ(c()->picture(), r.picture);
        eng::Color font = r.night_colours ? ::Clock::night_font() : ::Clock::day_font();
        eng::Color outline = r.night_colours ? ::Clock::night_outline() : ::Clock::day_outline();
        for (eng::Label* l : {c()->time_label, c()->ampm_label, c()->weekday_label}) {
            EXPECT_NEAR(l->style().color.r, font.r, 0.01f);
            EXPECT_NEAR(l->style().color.b, font.b, 0.01f);
            EXPECT_NEAR(l->style().outline_color.g, outline.g, 0.01f);
        }
    }
    EXPECT_EQ(::Clock::day_font(), eng::Color::rgb8(0xec, 0xd7, 0xb8));
    EXPECT_EQ(::Clock::night_outline(), eng::Color::rgb8(0x2c, 0x4e, 0x31));
    // The change animates: half-way through, the picture is shrinking or growing.
    at(17, 0);
    seconds(0.6);
    at(19, 0);
    seconds(0.05);
    EXPECT_TRUE(c()->tween()->is_active());
    EXPECT_LT(c()->picture_node()->scale().x, 1.0f);
    // A tap during a look change is ignored.
    tap(c());
    EXPECT_FALSE(ui->bottom_bar_hidden);
    seconds(0.6);
    // With daytime only, the sun at any hour.
    globals->settings()->set_daytime_only(true);
    at(23, 0);
    seconds(0.6);
    EXPECT_STREQ(c()->picture(), hud_art::SUN);
}

TEST_F(BottomBarTest, CountersRollPopAndPlayTheirSoundOnBigGains) {
    auto& w = *globals->wallet;
    frame();
    EXPECT_EQ(counter()->carrot_label->text(), "800");
    struct Row {
        bool gold;
        int change;
        bool sound;
    };
    const Row rows[] = {{false, 5000, true}, {false, 2999, false}, {false, 3000, true},  {false, -4000, false},
                        {true, 20, true},    {true, 19, false},    {true, -30, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.change) + (r.gold ? " gold" : ""));
        int before = counter()->buy_sell_sound->play_count();
        if (r.gold)
            w.set_gold_carrots(w.gold_carrots() + r.change);
        else
            w.set_carrots(w.carrots() + r.change);
        EXPECT_EQ(counter()->buy_sell_sound->play_count() - before, r.sound ? 1 : 0);
        // The new total shows on the next frame, the icon pops on the one after.
        frame();
        EXPECT_EQ(r.gold ? counter()->gold_carrot_label->text() : counter()->carrot_label->text(),
                  std::to_string(r.gold ? w.gold_carrots() : w.carrots()));
        frame();
        EXPECT_TRUE(counter()->pop_running(r.gold));
        seconds(0.5);
    }
    // A stream of one-carrot credits: the label follows each, the icon pops again whenever the
    // last pop has ended.
    int pops = 0;
    for (int i = 0; i < 40; ++i) {
        w.add_carrots(1, CarrotType::CARROT);
        bool was = counter()->pop_running(false);
        frame();
        frame();
        EXPECT_EQ(counter()->shown_carrots(), w.carrots());
        if (!was && counter()->pop_running(false)) ++pops;
        frames(3);
    }
    EXPECT_GE(pops, 3);
}

TEST_F(BottomBarTest, ACounterOutsideTheTreeShowsTotalsAtOnceAndPopsWhenBack) {
    // The shop's copy, not in the tree: at once, silently, no pop.
    auto* copy = new CarrotCounter();
    copy->_on_collect_carrot(9000);
    EXPECT_EQ(copy->carrot_label->text(), "9000");
    EXPECT_EQ(copy->buy_sell_sound->play_count(), 0);
    EXPECT_TRUE(std::isinf(copy->new_carrot_value));
    delete copy;
    // The HUD's counter leaves with a change pending: the total shows, and it pops once back.
    CarrotCounter* k = counter();
    eng::Node* parent = k->parent();
    k->_on_collect_carrot(1234);
    parent->remove_child(k);
    EXPECT_EQ(k->carrot_label->text(), "1234");
    EXPECT_FALSE(std::isinf(k->new_carrot_value));
    parent->add_child(k);
    frame();
    EXPECT_TRUE(k->pop_running(false));
    EXPECT_TRUE(std::isinf(k->new_carrot_value));
}

TEST_F(BottomBarTest, ATapOnTheCarrotOpensTheShopOutsideTheTutorial) {
    int opened = 0;
    // Without a shop menu the opener logs and does nothing; count its calls through the log.
    eng::log_capture(true);
    eng::log_clear_captured();
    tap(counter()->carrot);
    seconds(0.2);
    std::string log = eng::log_captured();
    if (log.find("shop menu is not part of the game yet") != std::string::npos) ++opened;
    globals->set_tutorial_mode(true);
    eng::log_clear_captured();
    tap(counter()->carrot);
    seconds(0.2);
    log = eng::log_captured();
    EXPECT_EQ(log.find("shop menu"), std::string::npos);
    eng::log_capture(false);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(ui->UI_is_busy());
}

}  // namespace
