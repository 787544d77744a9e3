#pragma once
// The wall clock the game reads: seconds since the epoch and the local date and time.
// Injected everywhere, so tests set the hour and the date exactly.

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

struct LocalDateTime {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int weekday = 4;  // 0 = Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool dst = false;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double unix_time() const = 0;
    virtual LocalDateTime local() const = 0;
    std::int64_t unix_seconds() const { return static_cast<std::int64_t>(unix_time()); }
};

// The machine's clock and time zone.
class SystemClock : public Clock {
public:
    double unix_time() const override;
    LocalDateTime local() const override;
};

// A clock set by hand, with a fixed offset from UTC for its local time. Scripted runs move
// it forward with the frame time.
class ManualClock : public Clock {
public:
    explicit ManualClock(double unix_time = 0, int utc_offset_seconds = 0)
        : now_(unix_time), offset_(utc_offset_seconds) {}
    double unix_time() const override { return now_; }
    LocalDateTime local() const override;
    void set_unix_time(double t) { now_ = t; }
    void advance(double seconds) { now_ += seconds; }
    // Sets the clock so that its local time reads this date and time.
    void set_local(int year, int month, int day, int hour, int minute = 0, int second = 0);
    int utc_offset() const { return offset_; }
    // Moves to another time zone (travel, daylight saving): the same instant, another local time.
    void set_utc_offset(int seconds) { offset_ = seconds; }

private:
    double now_;
    int offset_;
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t days_from_civil(int y, int m, int d);
LocalDateTime civil_from_unix(std::int64_t unix_seconds);

// "2026-05-01T10:00:00" (local) -> the clock; false when unreadable.
bool parse_local_datetime(const std::string& text, LocalDateTime* out);

}  // namespace eng
