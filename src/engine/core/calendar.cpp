/*
 * Converts between Unix seconds, day numbers and civil dates through std::chrono's sys_days,
 * keeping no state. Formatting floors an instant to its day and then splits the day into a date;
 * parsing checks the digits by hand, validates the date and multiplies its day count back into
 * seconds.
 */
#include "engine/core/calendar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace engine {
namespace {

namespace chr = std::chrono;

// Clamps while the year is still 64 bits wide, so that the cast to int cannot wrap a huge value
// into a plausible year.
chr::year year_of(std::int64_t y) {
    return chr::year(static_cast<int>(std::clamp(y, Calendar::MIN_YEAR, Calendar::MAX_YEAR)));
}

std::int64_t day_count(const chr::year_month_day& date) {
    return chr::sys_days(date).time_since_epoch().count();
}

}  // namespace

std::int64_t Calendar::days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    return day_count(year_of(y) / chr::month(m) / chr::day(d));
}

void Calendar::civil_from_days(std::int64_t days, std::int64_t& y, unsigned& m, unsigned& d) {
    const chr::year_month_day date{chr::sys_days(chr::days(std::clamp(days, MIN_DAY, MAX_DAY)))};
    y = static_cast<int>(date.year());
    m = static_cast<unsigned>(date.month());
    d = static_cast<unsigned>(date.day());
}

bool Calendar::is_leap_year(std::int64_t y) { return year_of(y).is_leap(); }

unsigned Calendar::days_in_month(std::int64_t y, unsigned m) {
    if (m < 1 || m > 12) return 0;
    return static_cast<unsigned>((year_of(y) / chr::month(m) / chr::last).day());
}

std::int64_t Calendar::day_number(std::int64_t unix_seconds) {
    // Floors where integer division would truncate: second -1 belongs to day -1 (1969-12-31), not
    // to day 0.
    return chr::floor<chr::days>(chr::sys_seconds(chr::seconds(unix_seconds))).time_since_epoch().count();
}

std::string Calendar::date_text(std::int64_t unix_seconds) {
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civil_from_days(day_number(unix_seconds), y, m, d);
    char buffer[40];
    // The sign is written apart so that the zero padding counts digits only: year -5 gives
    // "-0005".
    std::snprintf(buffer, sizeof buffer, "%s%04lld-%02u-%02u", y < 0 ? "-" : "", static_cast<long long>(y < 0 ? -y : y),
                  m, d);
    return buffer;
}

bool Calendar::parse_date(std::string_view text, std::int64_t& unix_seconds_out) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    auto number = [&](std::size_t from, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0;
    int m = 0;
    int d = 0;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return false;
    const chr::year_month_day date{chr::year(y), chr::month(static_cast<unsigned>(m)), chr::day(static_cast<unsigned>(d))};
    // Needed because sys_days accepts a day past the month's end: 2023-02-29 would otherwise pass
    // as 1 March.
    if (!date.ok()) return false;
    unix_seconds_out = day_count(date) * SECONDS_PER_DAY;
    return true;
}

}  // namespace engine
