/*
 * Checks the calendar and state rules for the daily sign-in without a session. States hold a first
 * day, a seven-day cycle number, the latest day seen and the claims of the current cycle, with
 * days counted from 1970-01-01. The tests cover which stored values are valid, how dates and clock
 * values turn into day numbers, and how state() brings a stored profile up to a given day.
 */
#include "features/session/sign_in_rules.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Json;

// Starting from a well-formed object lets each case change one part. An origin of -1 means that
// sign-in has not begun.
Json sign_in(Json origin, Json cycle, Json high_day, Json claims = Json::object()) {
    return {{"origin", origin}, {"cycle", cycle}, {"high_day", high_day}, {"claims", claims}};
}

TEST(SignInRulesTest, StateValidity) {
    Json missing_claims = sign_in(-1, 0, 5);
    missing_claims.erase("claims");
    // With origin 100, cycle 0 covers days 100 to 106. Day 102 is the third day, so claim "3" is
    // valid and "4" is not. Day 114 opens cycle 2, where just the first day can have been claimed.
    const std::pair<Json, bool> cases[] = {
        {sign_in(-1, 0, 0), true},
        {sign_in(-1.0, 0.0, 19000.0), true},  // numbers read back as reals
        {sign_in(-1, 1, 0), false},           // never started but a cycle
        {sign_in(-1, 0, 0, {{"1", "normal"}}), false},
        {sign_in(-2, 0, 0), false},
        {sign_in(100, 0, 99), false},  // latest day before the origin
        {sign_in(100, 0, 106, {{"1", "normal"}, {"7", "makeup"}}), true},
        {sign_in(100, 0, 107), false},  // day 107 is in cycle 1
        {sign_in(100, 2, 114, {{"1", "normal"}}), true},
        {sign_in(100, 0, 102, {{"4", "normal"}}), false},  // a claim after the current day
        {sign_in(100, 0, 102, {{"3", "normal"}}), true},
        {sign_in(100, 0, 102, {{"0", "normal"}}), false},
        {sign_in(100, 0, 102, {{"10", "normal"}}), false},
        {sign_in(100, 0, 102, {{"1", "skipped"}}), false},
        {sign_in(100, 0, 102, {{"1", true}}), false},
        {sign_in(100.5, 0, 102), false},
        {sign_in("100", 0, 102), false},
        {sign_in(100, 0, 102, Json::array()), false},
        {sign_in(100, 0, 1e300), false},  // whole, but beyond what JSON holds exactly
        {missing_claims, false},
        {Json::array(), false},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(SignInRules::valid(value), expected) << value.dump();
}

TEST(SignInRulesTest, DailyClaimMustBeARealDateOrEmpty) {
    // The parts must have fixed widths with no surrounding spaces, and the day must exist in that
    // month: 29 February passes in 2024 but not in 2023.
    const std::pair<Json, bool> cases[] = {
        {"", true},           {"2024-02-29", true}, {"2023-02-29", false}, {"2024-02-31", false},
        {"2024-2-01", false}, {"2024-13-01", false}, {" 2024-01-01", false}, {"2024-01-01 ", false},
        {Json(5), false},     {Json(), false},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(SignInRules::valid_daily_claim(value), expected) << value.dump();
    }
}

TEST(SignInRulesTest, DaysAndDates) {
    std::int64_t day = 0;
    // The result arrives through the second argument, and the return value says whether the text
    // was a date. Days before 1970 are negative.
    ASSERT_TRUE(SignInRules::day_number("1970-01-02", day));
    EXPECT_EQ(day, 1);
    ASSERT_TRUE(SignInRules::day_number("1969-12-31", day));
    EXPECT_EQ(day, -1);
    EXPECT_EQ(SignInRules::date_string(19723), "2024-01-01");
    // Eight hours east, the next day begins at 16:00 UTC.
    const std::int64_t midnight = 19723 * 86400;
    // The offset is in minutes: 480 is eight hours, so 16:00 UTC is local midnight.
    EXPECT_EQ(SignInRules::day_of(midnight + 16 * 3600 - 1, 480), 19723);
    EXPECT_EQ(SignInRules::day_of(midnight + 16 * 3600, 480), 19724);
    EXPECT_EQ(SignInRules::day_of(midnight - 1, 0), 19722);
    // Any clock value gives an answer, never an overflow.
    EXPECT_GT(SignInRules::day_of(std::numeric_limits<std::int64_t>::max(), 840), 0);
    EXPECT_FALSE(SignInRules::date_string(std::numeric_limits<std::int64_t>::max()).empty());
}

TEST(SignInRulesTest, StateCarriesOverOnlyAClaimOfTodayOrLater) {
    const std::int64_t today = 19723;  // 2024-01-01
    // A claim made today becomes day 1 of a cycle that starts today, so it cannot be claimed
    // twice. Yesterday's claim is dropped and leaves sign-in not begun.
    const Json from_today = SignInRules::state({{"daily_claim", "2024-01-01"}}, today);
    EXPECT_EQ(from_today, sign_in(today, 0, today, {{"1", "normal"}}));
    const Json from_yesterday = SignInRules::state({{"daily_claim", "2023-12-31"}}, today);
    EXPECT_EQ(from_yesterday, sign_in(-1, 0, today));
    EXPECT_TRUE(SignInRules::valid(from_today));
    EXPECT_TRUE(SignInRules::valid(from_yesterday));
}

TEST(SignInRulesTest, StateRaisesTheLatestDayAndStartsNewCycles) {
    const Json stored = {{"sign_in", sign_in(100, 0, 103, {{"1", "normal"}, {"3", "normal"}})}};
    EXPECT_EQ(SignInRules::state(stored, 104), sign_in(100, 0, 104, {{"1", "normal"}, {"3", "normal"}}));
    // Day 107 is seven days after the origin, so cycle 1 begins and the old claims are cleared.
    // For day 120, 20 / 7 gives cycle 2.
    EXPECT_EQ(SignInRules::state(stored, 107), sign_in(100, 1, 107));
    EXPECT_EQ(SignInRules::state(stored, 120), sign_in(100, 2, 120));
    // A clock set back keeps the latest day.
    EXPECT_EQ(SignInRules::state(stored, 90), stored["sign_in"]);
}

}  // namespace
}  // namespace game
