#pragma once
// The clock service: the device's local hour as a time of day (night, sunrise, day, sunset),
// recomputed every frame, the progress of a sunrise or sunset, the clock's texts, and the
// signals for the start of sunrise and night and for a new calendar day.

#include <optional>
#include <string>

#include "engine/core/task.h"
#include "engine/platform/clock.h"
#include "engine/scene/node.h"

class Time : public eng::Node {
public:
    enum TimeOfDay : int { PREPARE_SUNRISE = 0, SUNRISE = 1, DAYTIME = 2, PREPARE_SUNSET = 3, SUNSET = 4,
                           NIGHTTIME = 5, NONE = 6 };

    static constexpr int transition_duration = 2;
    static constexpr double steps = 120.0;
    static constexpr double preparation_steps = 60.0;
    static constexpr int prepare_sunrise_start = 4;
    static constexpr int sunrise_start = 5;
    static constexpr int day_start = 6;
    static constexpr int prepare_sunset_start = 16;
    static constexpr int sunset_start = 17;

    explicit Time(eng::Clock& clock);
    ~Time() override;
    static Time* get();

    // Hour predicates (daytime-only pins the day).
    bool in_daytime() const;
    bool in_nighttime() const;
    bool in_sunset() const;
    bool in_sunrise() const;
    bool in_prepare_sunset() const;
    bool in_prepare_sunrise() const;
    bool in_morning() const;

    // Minutes into the current sunrise or sunset, 0 to 119.
    int current_step() const;
    // The minute of the local hour (the tint's preparation hours blend by it).
    int minute() const { return clock_.local().minute; }
    TimeOfDay get_time_of_day() const { return state_; }
    std::string get_weekday_string() const;
    std::string get_time_string() const;
    std::string get_ampm_string() const;
    // A later calendar date than `last` (year, then month, then day); an empty `last` counts
    // as a new day. A clock set back never counts.
    static bool is_next_day(const std::optional<eng::LocalDateTime>& last, const eng::LocalDateTime& now);

    static const char* weekday_name(int weekday);  // 0 = "Sunday"
    static const char* month_name(int month);      // 1 = "Jan"

    bool using_daytime_only_setting() const { return using_daytime_only_; }
    const std::optional<eng::LocalDateTime>& old_timestamp() const { return old_timestamp_; }

    eng::Signal<> in_sunrise_signal;
    // Carries false while night came because daytime-only was just switched off.
    eng::Signal<std::optional<bool>> in_nighttime_signal;
    eng::Signal<> next_day;

    // One frame's update (the process step calls it).
    void update();

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    bool daytime_only() const;
    int hour() const { return clock_.local().hour; }
    eng::Task follow_settings();
    eng::Task clear_daytime_only_later();

    eng::Clock& clock_;
    TimeOfDay state_ = NONE;
    std::optional<eng::LocalDateTime> old_timestamp_;
    bool using_daytime_only_ = false;
};
