/*
 * Turns seconds since the epoch into calendar fields and back. The system clock leaves the
 * conversion to the C library and the machine's time zone, while the manual clock adds its fixed
 * offset and uses the day arithmetic here, so its dst field keeps the default.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace eng {

double SystemClock::unix_time() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::local() const {
    std::time_t t = static_cast<std::time_t>(unix_time());
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.weekday = tm.tm_wday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    // A negative tm_isdst means unknown and reads as false.
    d.dst = tm.tm_isdst > 0;
    return d;
}

std::int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Years are counted from 1 March, which puts the leap day last. The fraction gives the days
    // before a month: April has index 1, and (153 + 2) / 5 = 31.
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969: era 4, year 369, day 306, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

LocalDateTime civil_from_unix(std::int64_t s) {
    // Rounds down for times before 1970, so the remainder is never negative: -1 gives day -1 and
    // 86399 seconds, or 23:59:59.
    std::int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    std::int64_t rem = s - days * 86400;
    LocalDateTime d;
    d.hour = int(rem / 3600);
    d.minute = int((rem % 3600) / 60);
    d.second = int(rem % 60);
    d.weekday = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
    std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned dd = doy - (153 * mp + 2) / 5 + 1;
    const unsigned mm = mp < 10 ? mp + 3 : mp - 9;
    // January and February closed the shifted year, so they belong to the next civil one.
    d.year = int(y + (mm <= 2));
    d.month = int(mm);
    d.day = int(dd);
    return d;
}

LocalDateTime ManualClock::local() const {
    auto s = static_cast<std::int64_t>(now_ >= 0 ? now_ : now_ - 1);
    return civil_from_unix(s + offset_);
}

void ManualClock::set_local(int year, int month, int day, int hour, int minute, int second) {
    std::int64_t local = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // With an offset of 7200, 10:00 local is stored as 08:00 UTC.
    now_ = double(local - offset_);
}

bool parse_local_datetime(const std::string& text, LocalDateTime* out) {
    LocalDateTime d;
    int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
    if (n < 3) n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
    // A date alone is enough, and second 60 admits a leap second. On failure out is left
    // untouched.
    if (n < 3 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour < 0 || d.hour > 23 ||
        d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 60)
        return false;
    if (n < 4) d.hour = 0;
    if (n < 5) d.minute = 0;
    if (n < 6) d.second = 0;
    *out = d;
    return true;
}

}  // namespace eng
