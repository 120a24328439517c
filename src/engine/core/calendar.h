#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// UTC dates on the proleptic Gregorian calendar (std::chrono's civil calendar), with no time
// zones and no libc locale. Dates exist for the years MIN_YEAR to MAX_YEAR; instants and day
// numbers outside them have no date.
class Calendar {
public:
    static constexpr std::int64_t SECONDS_PER_DAY = 86400;
    static constexpr std::int64_t MIN_YEAR = -32767;
    static constexpr std::int64_t MAX_YEAR = 32767;
    // Day numbers of the first and the last day with a date.
    static constexpr std::int64_t MIN_DAY =
        std::chrono::sys_days(std::chrono::year(MIN_YEAR) / 1 / 1).time_since_epoch().count();
    static constexpr std::int64_t MAX_DAY =
        std::chrono::sys_days(std::chrono::year(MAX_YEAR) / 12 / 31).time_since_epoch().count();

    // "YYYY-MM-DD" of the UTC day holding that instant (times before 1970 included). Years
    // outside 0..9999 are written with more digits or a leading '-'; an instant beyond the years
    // with dates gives the nearest day that has one.
    static std::string date_text(std::int64_t unix_seconds);

    // Strict "YYYY-MM-DD" (four, two and two digits) naming a real date; gives its midnight UTC.
    // On failure returns false and leaves the output untouched.
    static bool parse_date(std::string_view text, std::int64_t& unix_seconds_out);

    // floor(unix_seconds / 86400), for any instant.
    static std::int64_t day_number(std::int64_t unix_seconds);

    // Days since 1970-01-01 of a date; m in 1..12, d in 1..31, y in MIN_YEAR..MAX_YEAR (clamped
    // into that range).
    static std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d);

    // The date of a day number, inverse of days_from_civil; a day outside MIN_DAY..MAX_DAY gives
    // the nearest day that has a date.
    static void civil_from_days(std::int64_t days, std::int64_t& y, unsigned& m, unsigned& d);

    static bool is_leap_year(std::int64_t y);
    static unsigned days_in_month(std::int64_t y, unsigned m);  // 0 for a month outside 1..12
};

}  // namespace engine
