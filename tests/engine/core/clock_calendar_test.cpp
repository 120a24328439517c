/*
 * Checks the conversions between Unix seconds, day numbers and date text, then the clocks that
 * supply such seconds. The calendar tests work from known instants, from the ends of the 64-bit
 * range and from a walk over eight centuries in which formatting, parsing and day arithmetic must
 * agree. Days are 86400 seconds long and times before 1970 round down to the earlier day. The
 * clock test compares readings with one another, as their values change from run to run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/calendar.h"
#include "engine/core/clock.h"

namespace engine {
namespace {

TEST(CalendarTest, KnownDates) {
    struct Case {
        std::int64_t unix_seconds;
        const char* date;
    };
    // The pairs sit on both sides of midnight: 86399 is still the first day and 86400 the second,
    // while -86400 is the first second of 1969-12-31 and -86401 falls a day earlier. Years outside
    // 0 to 9999 get a minus sign or a fifth digit.
    const Case cases[] = {
        {0, "1970-01-01"},
        {86399, "1970-01-01"},
        {86400, "1970-01-02"},
        {-1, "1969-12-31"},
        {-86400, "1969-12-31"},
        {-86401, "1969-12-30"},
        {951782400, "2000-02-29"},
        {1709164800, "2024-02-29"},
        {1735689599, "2024-12-31"},
        {253402214400, "9999-12-31"},
        {-62167219200, "0000-01-01"},
        {-62167219201, "-0001-12-31"},
        {253402300800, "10000-01-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Calendar::date_text(c.unix_seconds), c.date) << c.unix_seconds;
    }
}

TEST(CalendarTest, InstantsBeyondTheCalendarsYearsTakeTheNearestDate) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Calendar::date_text(MAX), "32767-12-31");
    EXPECT_EQ(Calendar::date_text(MIN), "-32767-01-01");
    // MAX_DAY * 86400 is the first second of the last day, so the limit date is also reached
    // without clamping.
    EXPECT_EQ(Calendar::date_text(Calendar::MAX_DAY * 86400), "32767-12-31");
    EXPECT_EQ(Calendar::date_text(Calendar::MIN_DAY * 86400), "-32767-01-01");
    EXPECT_EQ(Calendar::day_number(MAX), MAX / 86400);
    // Division in C++ truncates toward zero and the minimum is not a multiple of 86400, so the
    // floor lies one below the quotient.
    EXPECT_EQ(Calendar::day_number(MIN), MIN / 86400 - 1);
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    Calendar::civil_from_days(Calendar::MAX_DAY + 1000, y, m, d);
    EXPECT_EQ(y, 32767);
    EXPECT_EQ(m, 12u);
    EXPECT_EQ(d, 31u);
}

TEST(CalendarTest, ParseIsTheInverseOverManyDays) {
    // Every day from 1600 to 2400, through both kinds of century year.
    const std::int64_t first = Calendar::days_from_civil(1600, 1, 1);
    const std::int64_t last = Calendar::days_from_civil(2400, 12, 31);
    // Starting from the day before the first one lets the first pass through the loop meet the
    // same succession check as the rest.
    std::int64_t previous_y = 1599;
    unsigned previous_m = 12;
    unsigned previous_d = 31;
    for (std::int64_t day = first; day <= last; ++day) {
        // Noon makes the round trip show that parsing returns the start of the day, not the
        // instant that was formatted.
        const std::int64_t noon = day * 86400 + 43200;
        const std::string text = Calendar::date_text(noon);
        std::int64_t parsed = -1;
        ASSERT_TRUE(Calendar::parse_date(text, parsed)) << text;
        ASSERT_EQ(parsed, day * 86400) << text;
        ASSERT_EQ(Calendar::day_number(noon), day);

        // Consecutive days are consecutive dates.
        std::int64_t y = 0;
        unsigned m = 0;
        unsigned d = 0;
        Calendar::civil_from_days(day, y, m, d);
        const bool next_in_month = y == previous_y && m == previous_m && d == previous_d + 1;
        // A new month may start only after the previous month's last day, so a month cut short or
        // run too long fails here.
        const bool next_month =
            d == 1 && previous_d == Calendar::days_in_month(previous_y, previous_m) &&
            ((y == previous_y && m == previous_m + 1) || (y == previous_y + 1 && m == 1 && previous_m == 12));
        ASSERT_TRUE(next_in_month || next_month) << text;
        previous_y = y;
        previous_m = m;
        previous_d = d;
    }
}

TEST(CalendarTest, DayNumbersFloorNegativeTimes) {
    EXPECT_EQ(Calendar::day_number(0), 0);
    EXPECT_EQ(Calendar::day_number(86399), 0);
    EXPECT_EQ(Calendar::day_number(-1), -1);
    EXPECT_EQ(Calendar::day_number(-86400), -1);
    EXPECT_EQ(Calendar::day_number(-86401), -2);
    EXPECT_EQ(Calendar::days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(Calendar::days_from_civil(1969, 12, 31), -1);
    // 2000-02-29 is 951782400 / 86400 = day 11016, so the first of March is 11017.
    EXPECT_EQ(Calendar::days_from_civil(2000, 3, 1), 11017);
}

TEST(CalendarTest, ParseIsStrict) {
    struct Case {
        const char* text;
        bool valid;
    };
    // 1900 is a century year not divisible by 400 and so has no 29 February. Other rows reject
    // missing digits, signs, other separators, and spaces at either end.
    const Case cases[] = {
        {"2000-02-29", true},  {"2024-02-29", true},  {"1970-01-01", true},   {"0000-01-01", true},
        {"1900-02-29", false}, {"2023-02-29", false}, {"2024-13-01", false},  {"2024-00-10", false},
        {"2024-04-31", false}, {"2024-01-00", false}, {"2024-1-01", false},   {"2024-01-1", false},
        {"24-01-01", false},   {"2024/01/01", false}, {"2024-01-01 ", false}, {" 2024-01-01", false},
        {"+024-01-01", false}, {"2024-+1-01", false}, {"2024-01-0a", false},  {"", false},
    };
    for (const Case& c : cases) {
        // 12345 is no multiple of 86400, so no parsed date could produce it. Finding it unchanged
        // shows that a failed parse leaves the output alone.
        std::int64_t out = 12345;
        EXPECT_EQ(Calendar::parse_date(c.text, out), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(out, 12345) << c.text;
        }
    }
    std::int64_t out = 0;
    ASSERT_TRUE(Calendar::parse_date("2000-02-29", out));
    EXPECT_EQ(out, 951782400);
}

TEST(ClockTest, ClocksAgreeAndMove) {
    // The whole seconds must be read first, or the precise reading could be the smaller one. The
    // margin of 2 covers the dropped fraction and a short delay between the calls.
    const std::int64_t whole = Clock::utc_seconds();
    const double precise = Clock::utc_seconds_precise();
    EXPECT_GT(whole, 1600000000);  // after 2020
    EXPECT_GE(precise, static_cast<double>(whole));
    EXPECT_LT(precise, static_cast<double>(whole) + 2.0);
    const std::int64_t a = Clock::monotonic_microseconds();
    const std::int64_t b = Clock::monotonic_microseconds();
    // Two calls may fall in the same microsecond, so equal readings pass.
    EXPECT_GE(b, a);

    // A source is any callable returning seconds, so a test can put a fixed instant in place of
    // the real clock.
    Clock::UtcSource fixed = [] { return std::int64_t{1700000000}; };
    EXPECT_EQ(Calendar::date_text(fixed()), "2023-11-14");
}

}  // namespace
}  // namespace engine
