#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// UTC dates on the proleptic Gregorian calendar, with no time zones and no libc locale.
class Calendar {
public:
    static constexpr std::int64_t SECONDS_PER_DAY = 86400;

    // "YYYY-MM-DD" of the UTC day holding that instant (times before 1970 included). Years
    // outside 0..9999 are written with more digits or a leading '-'.
    static std::string date_text(std::int64_t unix_seconds);

    // Strict "YYYY-MM-DD" (four, two and two digits) naming a real date; gives its midnight UTC.
    // On failure returns false and leaves the output untouched.
    static bool parse_date(std::string_view text, std::int64_t& unix_seconds_out);

    // floor(unix_seconds / 86400).
    static std::int64_t day_number(std::int64_t unix_seconds);

    // Days since 1970-01-01 of a date; m in 1..12, d in 1..31 and |y| below 2^40.
    static std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d);

    // The date of a day number (|days| below 2^50), inverse of days_from_civil.
    static void civil_from_days(std::int64_t days, std::int64_t& y, unsigned& m, unsigned& d);

    static bool is_leap_year(std::int64_t y);
    static unsigned days_in_month(std::int64_t y, unsigned m);  // 0 for a month outside 1..12
};

}  // namespace engine
