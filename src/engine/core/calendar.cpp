#include "engine/core/calendar.h"

#include <cstdio>

namespace engine {
namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

// Day counting by 400-year eras of 146097 days, with the year starting on 1 March so the leap
// day falls at its end.
std::int64_t Calendar::days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;                                          // [0, 399]
    const std::int64_t mp = m > 2 ? m - 3 : m + 9;                                   // March = 0
    const std::int64_t doy = (153 * mp + 2) / 5 + static_cast<std::int64_t>(d) - 1;  // [0, 365]
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                  // [0, 146096]
    return era * 146097 + doe - 719468;
}

void Calendar::civil_from_days(std::int64_t days, std::int64_t& y, unsigned& m, unsigned& d) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;                                       // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
    d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

bool Calendar::is_leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned Calendar::days_in_month(std::int64_t y, unsigned m) {
    static constexpr unsigned DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && is_leap_year(y) ? 29u : DAYS[m - 1];
}

std::int64_t Calendar::day_number(std::int64_t unix_seconds) {
    return floor_div(unix_seconds, SECONDS_PER_DAY);
}

std::string Calendar::date_text(std::int64_t unix_seconds) {
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civil_from_days(day_number(unix_seconds), y, m, d);
    char buffer[40];
    const char* sign = y < 0 ? "-" : "";
    const unsigned long long magnitude =
        y < 0 ? 0ULL - static_cast<unsigned long long>(y) : static_cast<unsigned long long>(y);
    std::snprintf(buffer, sizeof buffer, "%s%04llu-%02u-%02u", sign, magnitude, m, d);
    return buffer;
}

bool Calendar::parse_date(std::string_view text, std::int64_t& unix_seconds_out) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    auto number = [&](std::size_t from, std::size_t count, std::int64_t& value) {
        value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    std::int64_t y = 0;
    std::int64_t m = 0;
    std::int64_t d = 0;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return false;
    if (m < 1 || m > 12) return false;
    if (d < 1 || d > static_cast<std::int64_t>(days_in_month(y, static_cast<unsigned>(m)))) return false;
    unix_seconds_out =
        days_from_civil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) * SECONDS_PER_DAY;
    return true;
}

}  // namespace engine
