/*
 * Pins the Numbers helpers at their limits: rounding and capping that saturate, arithmetic that
 * refuses to overflow, chance draws and a time comparison with slack. Most cases come in pairs,
 * one just inside a limit and one just past it. The chance test steps two streams of the same seed
 * together, so a draw too many or too few makes them differ.
 */
#include "engine/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t I64_MIN = std::numeric_limits<std::int64_t>::min();

TEST(NumbersTest, RoundsHalvesAwayFromZeroAndSaturates) {
    struct Case {
        double value;
        std::int64_t expected;
    };
    // 2^63 is one more than I64_MAX, so that double already saturates, while -2^63 is I64_MIN
    // itself and fits. NaN has no nearest integer and maps to 0.
    const Case cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {2.5, 3},
        {-2.5, -3},
        {2.4999999999999996, 2},
        {0.49999999999999994, 0},  // floor(x + 0.5) would give 1
        {-0.0, 0},
        {1e18, 1000000000000000000},
        {9223372036854774784.0, 9223372036854774784},  // largest double below 2^63
        {9223372036854775808.0, I64_MAX},
        {1e300, I64_MAX},
        {INFINITY, I64_MAX},
        {-9223372036854775808.0, I64_MIN},
        {-1e300, I64_MIN},
        {-INFINITY, I64_MIN},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Numbers::round_half_away(c.value), c.expected) << c.value;
}

TEST(NumbersTest, CapsAndWholeNumbers) {
    EXPECT_EQ(Numbers::cap_int32(2147483647), 2147483647);
    EXPECT_EQ(Numbers::cap_int32(2147483648), 2147483647);
    EXPECT_EQ(Numbers::cap_int32(I64_MAX), 2147483647);
    EXPECT_EQ(Numbers::cap_int32(-5), -5);

    EXPECT_TRUE(Numbers::is_whole(3.0));
    EXPECT_TRUE(Numbers::is_whole(-0.0));
    // Whole does not mean that the value fits an int64.
    EXPECT_TRUE(Numbers::is_whole(1e300));
    EXPECT_FALSE(Numbers::is_whole(3.5));
    EXPECT_FALSE(Numbers::is_whole(-0.25));
    EXPECT_FALSE(Numbers::is_whole(INFINITY));
    EXPECT_FALSE(Numbers::is_whole(std::nan("")));
}

TEST(NumbersTest, CheckedArithmeticRefusesOverflow) {
    std::int64_t out = 7;
    EXPECT_TRUE(Numbers::checked_add(I64_MAX - 1, 1, out));
    EXPECT_EQ(out, I64_MAX);
    // Reset to a marker value: a refused call must leave out untouched.
    out = 7;
    EXPECT_FALSE(Numbers::checked_add(I64_MAX, 1, out));
    EXPECT_FALSE(Numbers::checked_add(I64_MIN, -1, out));
    EXPECT_EQ(out, 7);
    // The largest square that fits: 3037000500 squared is 9223372037000250000, past I64_MAX.
    EXPECT_TRUE(Numbers::checked_mul(3037000499, 3037000499, out));
    EXPECT_EQ(out, 9223372030926249001);
    out = 7;
    EXPECT_FALSE(Numbers::checked_mul(3037000500, 3037000500, out));
    // Negating I64_MIN gives 2^63, one past the maximum.
    EXPECT_FALSE(Numbers::checked_mul(I64_MIN, -1, out));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(Numbers::checked_mul(I64_MIN, 1, out));
    EXPECT_EQ(out, I64_MIN);
}

TEST(NumbersTest, ChanceInBasisPoints) {
    // 0 never, 10000 always, and every call draws exactly once.
    SeededStream stream(3);
    SeededStream twin(3);
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        EXPECT_FALSE(Numbers::chance_bp(0, stream));
        // The twin draws along even where the outcome is certain.
        twin.range_int(1, 10000);
        EXPECT_TRUE(Numbers::chance_bp(10000, stream));
        twin.range_int(1, 10000);
        const std::int64_t draw = twin.range_int(1, 10000);
        const bool hit = Numbers::chance_bp(2500, stream);
        // A draw from 1 to 10000 hits when it is at most the chance, so 2500 hits on 1 to 2500.
        EXPECT_EQ(hit, draw <= 2500);
        hits += hit ? 1 : 0;
    }
    // A quarter of 4000 is 1000; the margin of 150 is over five standard deviations.
    EXPECT_GT(hits, 850);
    EXPECT_LT(hits, 1150);
    EXPECT_EQ(stream.state_text(), twin.state_text());
}

TEST(NumbersTest, TimeReachedAllowsTheTolerance) {
    EXPECT_TRUE(Numbers::time_reached(1.0, 1.0));
    // Short by 0.00000005 passes and by 0.0000002 fails, so the tolerance lies between them.
    EXPECT_TRUE(Numbers::time_reached(0.99999995, 1.0));
    EXPECT_FALSE(Numbers::time_reached(0.9999998, 1.0));
    // Sixty steps of 1/60 s do not sum to exactly 1.0, and still count as reaching it.
    double t = 0.0;
    for (int i = 0; i < 60; ++i) t += 1.0 / 60.0;
    EXPECT_TRUE(Numbers::time_reached(t, 1.0));
}

}  // namespace
}  // namespace engine
