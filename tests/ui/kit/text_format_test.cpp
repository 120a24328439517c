/*
 * Checks how numbers and patterns turn into display text. Three independent tests call static
 * functions of TextFormat and compare the result with a literal, or just its length where the text
 * is long. They share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ui/kit/text_format.h"

namespace game {
namespace {

// Rounding works on the exact quotient: 2250 / 1000 is 2.25 and gives 2.3 at one place, while -4 /
// 1000 rounds to zero and loses its sign. A divisor of zero or below yields "0". The MAX and MIN
// rows hold values that would overflow 64 bits if they were scaled up or negated.
TEST(TextFormatTest, DecimalsRoundHalvesAwayFromZeroAndTrimWhenAsked) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t numerator;
        std::int64_t divisor;
        int places;
        bool trim;
        const char* text;
    } cases[] = {
        {8000, 1000, 3, true, "8"},        {1500, 1000, 3, true, "1.5"},     {1234, 1000, 3, true, "1.234"},
        {2250, 1000, 1, true, "2.3"},      {-2250, 1000, 1, true, "-2.3"},   {3040, 1000, 1, true, "3"},
        {0, 1000, 1, true, "0"},           {-4, 1000, 2, true, "0"},         {999, 1000, 2, true, "1"},
        {2500, 100, 2, true, "25"},        {1250, 100, 2, true, "12.5"},     {5, 100, 2, true, "0.05"},
        {500, 1000, 2, false, "0.50"},     {123, 100, 1, false, "1.2"},      {250, 100, 1, false, "2.5"},
        {19999, 1, 0, true, "19999"},      {7, 0, 2, true, "0"},             {7, -3, 2, true, "0"},
        {MAX, 1000, 3, true, "9223372036854775.807"},                        {MIN, 1, 0, true, "-9223372036854775808"},
        {MAX - 1, MAX, 9, true, "1"},      {1, 3, 9, false, "0.333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFormat::decimal(c.numerator, c.divisor, c.places, c.trim), c.text)
            << c.numerator << " / " << c.divisor << " at " << c.places;
    }
}

TEST(TextFormatTest, RealsKeepAtMostTheirPlacesAndNeverShowMinusZero) {
    EXPECT_EQ(TextFormat::real(320.0, 6), "320");
    EXPECT_EQ(TextFormat::real(120.5, 6), "120.5");
    EXPECT_EQ(TextFormat::real(-0.0, 6), "0");
    EXPECT_EQ(TextFormat::real(-0.001, 2), "0");
    EXPECT_EQ(TextFormat::real(33.333333, 2), "33.33");
    // 1e300 has 301 digits before the point, more than a small fixed buffer would hold.
    EXPECT_EQ(TextFormat::real(1e300, 2).size(), 301u);
    EXPECT_EQ(TextFormat::real(std::nan(""), 2), "0");
    EXPECT_EQ(TextFormat::real(INFINITY, 2), "0");
}

TEST(TextFormatTest, PatternsAreFilledWhateverTheirLength) {
    EXPECT_EQ(TextFormat::fill("背包 %lld/%lld", std::int64_t{3}, 12), "背包 3/12");
    // 1.25 is an exact tie, which %.1f settles on the even digit; decimal would give 1.3 for the
    // same value.
    EXPECT_EQ(TextFormat::fill("%s · %.1f", std::string("火"), 1.25), "火 · 1.2");
    const std::string long_name(1000, 'x');
    EXPECT_EQ(TextFormat::fill("[%s]", long_name).size(), 1002u);
    EXPECT_EQ(TextFormat::substitute("全部伤害 +%s%", {"12.5"}), "全部伤害 +12.5%");
    // Both %d and %s take the next value as text, a bare % stays as written, and a placeholder
    // past the last value becomes empty.
    EXPECT_EQ(TextFormat::substitute("%d发，每发%s%，多余 %s", {"3", "40"}), "3发，每发40%，多余 ");
    EXPECT_EQ(TextFormat::substitute("100%", {}), "100%");
}

}  // namespace
}  // namespace game
