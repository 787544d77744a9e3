/*
 * Turns the clock's local hour into a time-of-day state on each process step and signals the start
 * of sunrise, of night and of a new date. update() asks the hour predicates in a fixed order, and
 * most of them first look up the daytime-only setting through Globals. A coroutine started in
 * _ready() waits for the settings and then follows changes of that setting.
 */
#include "game/state/time.h"

#include "game/state/globals.h"

namespace {
Time* g_time = nullptr;
}

Time::Time(eng::Clock& clock) : eng::Node("Time"), clock_(clock) { g_time = this; }

Time::~Time() {
    // Another Time may have registered itself since; its pointer must survive this destructor.
    if (g_time == this) g_time = nullptr;
}

Time* Time::get() { return g_time; }

void Time::_ready() {
    eng::Node::_ready();
    set_process(true);
    follow_settings();
}

eng::Task Time::follow_settings() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
    if (!g->settings()) co_return;
    g->settings()->daytime_only_changed.connect(
        [this](bool on) {
            if (on)
                using_daytime_only_ = true;
            else
                clear_daytime_only_later();
        },
        this);
}

eng::Task Time::clear_daytime_only_later() {
    // The flag outlives the setting by two frames, so an update that enters night right after the
    // switch can still tell why.
    co_await eng::wait_frames(2);
    using_daytime_only_ = false;
}

bool Time::daytime_only() const {
    Globals* g = Globals::get();
    if (!g || !g->is_load_stage_finished(Globals::SETTINGS)) {
        // The pre-first stage may have the record already; anything else counts as off.
        return g && g->settings() && g->settings()->daytime_only();
    }
    return g->settings() && g->settings()->daytime_only();
}

bool Time::in_daytime() const {
    if (daytime_only()) return true;
    int h = hour();
    return h >= day_start && h < sunset_start;
}

bool Time::in_nighttime() const {
    if (daytime_only()) return false;
    int h = hour();
    return h >= 19 || h < sunrise_start;
}

bool Time::in_sunset() const {
    if (daytime_only()) return false;
    int h = hour();
    return h >= sunset_start && h < 19;
}

bool Time::in_sunrise() const {
    if (daytime_only()) return false;
    int h = hour();
    return h >= sunrise_start && h < 7;
}

bool Time::in_prepare_sunset() const { return !daytime_only() && hour() == prepare_sunset_start; }
bool Time::in_prepare_sunrise() const { return !daytime_only() && hour() == prepare_sunrise_start; }

bool Time::in_morning() const {
    int h = hour();
    return !in_nighttime() && !(h >= 12 && h < 19);
}

// Meaningful only during a sunrise or sunset, whose first hours (5 and 17) reduce to 0. So 6:30
// gives 1 * 60 + 30 = 90, and 18:59 gives 119.
int Time::current_step() const {
    eng::LocalDateTime t = clock_.local();
    int base = in_sunrise() ? t.hour % 5 : t.hour % 17;
    return base * 60 + t.minute;
}

const char* Time::weekday_name(int weekday) {
    static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The second modulo keeps negative input inside the table: -1 becomes 6, "Saturday".
    return names[((weekday % 7) + 7) % 7];
}

const char* Time::month_name(int month) {
    static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Months count from 1, hence the shift; 13 wraps to "Jan" and 0 to "Dec".
    return names[((month - 1) % 12 + 12) % 12];
}

std::string Time::get_weekday_string() const { return weekday_name(clock_.local().weekday); }

std::string Time::get_time_string() const {
    eng::LocalDateTime t = clock_.local();
    int h = t.hour % 12;
    // Midnight and noon both leave 0 and must read 12; 13:05 reads "1:05".
    if (h == 0) h = 12;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", h, t.minute);
    return buf;
}

std::string Time::get_ampm_string() const { return clock_.local().hour >= 12 ? "PM" : "AM"; }

bool Time::is_next_day(const std::optional<eng::LocalDateTime>& last, const eng::LocalDateTime& now) {
    if (!last) return true;
    // A larger unit that differs decides alone: from 31 January to 1 February the month settles
    // it, and the smaller day number is not consulted.
    if (now.year != last->year) return now.year > last->year;
    if (now.month != last->month) return now.month > last->month;
    return now.day > last->day;
}

void Time::_process(double) { update(); }

void Time::update() {
    // The day change is watched in every mode, so daily tasks roll over under daytime-only too.
    eng::LocalDateTime now = clock_.local();
    auto watch_day = [&]() {
        if (!old_timestamp_) {
            // The first update only records the date and emits nothing. A clock set back leaves
            // the stored date alone, so next_day waits until that date is passed.
            old_timestamp_ = now;
        } else if (is_next_day(old_timestamp_, now)) {
            old_timestamp_ = now;
            next_day.emit();
        }
    };
    if (daytime_only()) {
        state_ = DAYTIME;
        watch_day();
        return;
    }
    // The ranges overlap, so the narrower tests must come first: 16 is also daytime, 4 is also
    // night, and 6 is both sunrise and day.
    if (in_prepare_sunset()) {
        state_ = PREPARE_SUNSET;
    } else if (in_sunset()) {
        state_ = SUNSET;
    } else if (in_prepare_sunrise()) {
        state_ = PREPARE_SUNRISE;
    } else if (in_sunrise()) {
        bool entered = state_ != SUNRISE;
        // Emitted before state_ changes, so get_time_of_day() still gives the previous state
        // during the emit. Starting the game within the sunrise counts as entering it, since the
        // state begins as NONE.
        if (entered) in_sunrise_signal.emit();
        state_ = SUNRISE;
    } else if (in_daytime()) {
        state_ = DAYTIME;
    } else if (in_nighttime()) {
        bool entered = state_ != NIGHTTIME;
        if (entered) in_nighttime_signal.emit(using_daytime_only_ ? std::optional<bool>(false) : std::nullopt);
        state_ = NIGHTTIME;
    }
    watch_day();
}
