// The clock service: states and predicates by hour, transition steps, clock texts, the day
// change and daytime-only.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/state/time.h"
#include "support/globals_only.h"

namespace {

// Drives the clock service with a hand-set clock. A test sets the local time with at() or moves it
// on by seconds, runs a frame so the service reacts, then reads its state and texts or the
// counters that its signals raise. The signals are connected after the service has joined the
// tree, so whatever it emits while being added is not counted. The date comparison behind the day
// change is also checked alone, as a static function without fixture or frames.
struct TimeFixture : ::testing::Test, test_support::GlobalsOnly {
    Time* time = nullptr;
    int sunrises = 0, nights = 0, days = 0;
    // The argument of each night signal in order of arrival: empty for an ordinary nightfall,
    // false when daytime-only is switched off at night.
    std::vector<std::optional<bool>> night_args;

    void SetUp() override {
        globals->set_settings(std::make_shared<Settings>());
        globals->set_load_stage(Globals::SETTINGS);
        time = tree->root()->add<Time>(clock);
        time->in_sunrise_signal.connect([this] { ++sunrises; });
        time->in_nighttime_signal.connect([this](std::optional<bool> a) {
            ++nights;
            night_args.push_back(a);
        });
        time->next_day.connect([this] { ++days; });
    }
    void at(int y, int mo, int d, int h, int mi) { clock.set_local(y, mo, d, h, mi); }
};

TEST_F(TimeFixture, StatesPredicatesAndClockTextsByLocalTime) {
    struct Case {
        int h, m;
        Time::TimeOfDay state;
        bool daytime, night, sunset, sunrise, morning;
        const char* clock;
        const char* ampm;
    };
    // The rows sit on or near the borders between states, and the predicates do not map one to one
    // onto those states. 4:00 is already PREPARE_SUNRISE but still night, 16:10 is PREPARE_SUNSET
    // but still daytime, and at 6:30 both daytime and sunrise hold while at 5:00 only sunrise
    // does.
    const Case cases[] = {
        {0, 5, Time::NIGHTTIME, false, true, false, false, false, "12:05", "AM"},
        {3, 59, Time::NIGHTTIME, false, true, false, false, false, "3:59", "AM"},
        {4, 0, Time::PREPARE_SUNRISE, false, true, false, false, false, "4:00", "AM"},
        {5, 0, Time::SUNRISE, false, false, false, true, true, "5:00", "AM"},
        {6, 30, Time::SUNRISE, true, false, false, true, true, "6:30", "AM"},
        {6, 59, Time::SUNRISE, true, false, false, true, true, "6:59", "AM"},
        {7, 0, Time::DAYTIME, true, false, false, false, true, "7:00", "AM"},
        {12, 30, Time::DAYTIME, true, false, false, false, false, "12:30", "PM"},
        {13, 7, Time::DAYTIME, true, false, false, false, false, "1:07", "PM"},
        {16, 10, Time::PREPARE_SUNSET, true, false, false, false, false, "4:10", "PM"},
        {17, 0, Time::SUNSET, false, false, true, false, false, "5:00", "PM"},
        {18, 45, Time::SUNSET, false, false, true, false, false, "6:45", "PM"},
        {19, 0, Time::NIGHTTIME, false, true, false, false, false, "7:00", "PM"},
        {23, 59, Time::NIGHTTIME, false, true, false, false, false, "11:59", "PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m));
        at(2026, 5, 1, c.h, c.m);
        frame();
        EXPECT_EQ(time->get_time_of_day(), c.state);
        EXPECT_EQ(time->in_daytime(), c.daytime);
        EXPECT_EQ(time->in_nighttime(), c.night);
        EXPECT_EQ(time->in_sunset(), c.sunset);
        EXPECT_EQ(time->in_sunrise(), c.sunrise);
        EXPECT_EQ(time->in_morning(), c.morning);
        EXPECT_EQ(time->get_time_string(), c.clock);
        EXPECT_EQ(time->get_ampm_string(), c.ampm);
    }
    // The expected step is the minutes since the transition began: 18:45 is 105 after 17:00, and
    // 6:59 is 119 after 5:00. No frame runs between setting the clock and asking, so the step has
    // to follow the clock directly.
    const std::pair<int, int> steps[][2] = {{{5, 0}, {0, 0}}, {{17, 0}, {0, 0}}, {{18, 45}, {105, 0}}, {{6, 59}, {119, 0}}};
    for (auto& s : steps) {
        at(2026, 5, 1, s[0].first, s[0].second);
        EXPECT_EQ(time->current_step(), s[1].first) << s[0].first << ":" << s[0].second;
    }
    at(2026, 5, 3, 12, 0);  // a Sunday
    EXPECT_EQ(time->get_weekday_string(), "Sunday");
    // Months count from 1, so 12 is December.
    EXPECT_STREQ(Time::month_name(12), "Dec");
}

TEST_F(TimeFixture, EnteringSunriseAndNightSignalsOnce) {
    at(2026, 5, 1, 18, 59);
    frame();
    EXPECT_EQ(nights, 0);
    // Sixty seconds take 18:59 to 19:00. The extra frames would raise the count again if the
    // signal followed the state rather than the change of state.
    clock.advance(60);
    frame();
    frame();
    frame();
    EXPECT_EQ(nights, 1);
    ASSERT_EQ(night_args.size(), 1u);
    EXPECT_FALSE(night_args[0].has_value());
    // 4:59 still counts as night, so the sunrise signal is due only with the minute that follows.
    at(2026, 5, 2, 4, 59);
    frame();
    clock.advance(60);
    frame();
    frame();
    EXPECT_EQ(sunrises, 1);
}

TEST_F(TimeFixture, DaytimeOnlyPinsTheDayAndLeavingItAtNightSaysSo) {
    // The very first frame already lies in the night, and that counts as entering it.
    at(2026, 5, 1, 20, 0);
    frame();
    EXPECT_EQ(nights, 1);
    globals->settings()->set_daytime_only(true);
    frame();
    EXPECT_EQ(time->get_time_of_day(), Time::DAYTIME);
    EXPECT_TRUE(time->in_daytime());
    EXPECT_FALSE(time->in_nighttime());
    EXPECT_EQ(nights, 1);
    // It is still 20:00, so dropping the setting lands in the night again. This second signal
    // carries false, which lets a listener tell it from a real nightfall.
    globals->settings()->set_daytime_only(false);
    frame();
    EXPECT_EQ(nights, 2);
    EXPECT_EQ(night_args.back(), std::optional<bool>(false));
    frame();
    frame();
    frame();
    EXPECT_FALSE(time->using_daytime_only_setting());
}

TEST_F(TimeFixture, NextDayFiresOnceAtMidnightAlsoUnderDaytimeOnly) {
    int year = 2026;
    for (bool daytime_only : {false, true}) {
        SCOPED_TRACE(daytime_only ? "daytime only" : "normal");
        days = 0;
        globals->settings()->set_daytime_only(daytime_only);
        at(year, 12, 31, 23, 59);
        frame();
        EXPECT_EQ(days, daytime_only ? 1 : 0);  // the first round's date lies a year back
        days = 0;
        // 23:59:59, the last second of the old date; the two seconds after it lead to 00:00:01.
        clock.advance(59);
        frame();
        EXPECT_EQ(days, 0);
        clock.advance(2);
        frame();
        frame();
        EXPECT_EQ(days, 1);
        // Later on the same date, so the count stays at one.
        at(year + 1, 1, 1, 23, 0);
        frame();
        EXPECT_EQ(days, 1);
        at(year, 12, 31, 23, 59);  // a clock set back is no new day
        frame();
        EXPECT_EQ(days, 1);
        // The first round ends in 2026 after touching 2027, so the second starts on 31 December
        // 2028, ahead of both. That jump is the one day its first frame counts.
        year += 2;
    }
}

TEST(TimeRules, IsNextDayComparesCalendarDates) {
    auto d = [](int y, int m, int day) {
        eng::LocalDateTime t;
        t.year = y;
        t.month = m;
        t.day = day;
        return t;
    };
    struct Case {
        std::optional<eng::LocalDateTime> last;
        eng::LocalDateTime now;
        bool next;
    };
    // Year outranks month and month outranks day. From 15 March to 20 February the day number
    // rises, yet the date lies earlier; from 31 May to 1 June it falls, yet the date is later.
    // With no earlier date, any date counts as a new day.
    const Case cases[] = {
        {std::nullopt, d(2026, 5, 1), true},
        {d(2026, 12, 31), d(2027, 1, 1), true},
        {d(2026, 5, 1), d(2026, 5, 1), false},
        {d(2026, 5, 1), d(2026, 5, 2), true},
        {d(2026, 5, 31), d(2026, 6, 1), true},
        {d(2026, 3, 15), d(2026, 2, 20), false},  // clock set back a month
        {d(2026, 3, 20), d(2026, 2, 10), false},
        {d(2027, 1, 1), d(2026, 12, 31), false},
    };
    for (auto& c : cases) EXPECT_EQ(Time::is_next_day(c.last, c.now), c.next);
}

}  // namespace
