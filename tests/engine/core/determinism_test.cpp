#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/seeded_stream.h"
#include "engine/core/text_hash.h"

namespace engine {
namespace {

// Golden values: a change to any of them changes every generated map and loot roll.

TEST(TextHashTest, GoldenValues) {
    // FNV-1a of "" is the bare offset basis 2166136261 = 0x811c9dc5. The finaliser, step by step
    // (computed apart from this code):
    // ^ >>16 -> 0x811c1cd9, * 0x85ebca6b -> 0x5db648b3, ^ >>13 -> 0x5db4a501,
    // * 0xc2b2ae35 -> 0xab3ed735, ^ >>16 -> 0xab3e7c0b = 2872998923.
    EXPECT_EQ(TextHash::hash32(""), 0xab3e7c0bu);
    EXPECT_EQ(TextHash::hash32("a"), 444641715u);
    EXPECT_EQ(TextHash::hash32("layout"), 3705352505u);
    EXPECT_EQ(TextHash::hash32("seed:layout"), 1860487530u);
    EXPECT_EQ(TextHash::hash32("abc:continuous_enemies_v1"), 2170455738u);
    EXPECT_EQ(TextHash::hash32("种子:layout"), 2176584011u);  // UTF-8 bytes
}

TEST(SeededStreamTest, FirstDrawsAreFrozen) {
    // The u32 draws match a separate PCG32 (XSH-RR 64/32, default increment) run on the same seed.
    SeededStream stream = SeededStream::from_text("seed", "layout");
    const std::vector<std::uint32_t> expected = {4162560409u, 3026081764u, 2536483307u, 4218454194u,
                                                 2256946686u};
    for (const std::uint32_t value : expected) EXPECT_EQ(stream.next_u32(), value);

    // from_text is the plain constructor on the hash of "seed:layout".
    SeededStream direct(TextHash::hash32("seed:layout"));
    EXPECT_EQ(direct.next_u32(), expected[0]);

    SeededStream loot = SeededStream::from_text("seed", "loot");
    for (const std::int64_t value : {3403, 5380, 5794, 3878, 1607, 2259, 1795, 8040}) {
        EXPECT_EQ(loot.range_int(1, 10000), value);
    }
    SeededStream wide = SeededStream::from_text("seed", "wide");
    for (const std::int64_t value : {2172538656LL, 2604204266LL, 2581050962LL}) {
        EXPECT_EQ(wide.range_int(-5000000000LL, 5000000000LL), value);
    }
    SeededStream full = SeededStream::from_text("seed", "full");
    for (const std::int64_t value : {-6155164893688673234LL, 5194597561488614003LL, 5920081473882778982LL}) {
        EXPECT_EQ(full.range_int(std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max()),
                  value);
    }
    SeededStream unit = SeededStream::from_text("seed", "unit");
    for (const double value : {0.70733037383882302, 0.39814837401051761, 0.24493238560424258}) {
        EXPECT_EQ(unit.next_unit(), value);
    }
}

TEST(SeededStreamTest, RangeIntCoversEveryValueAndNothingElse) {
    SeededStream stream = SeededStream::from_text("cover", "test");
    std::vector<int> hits(7, 0);
    for (int i = 0; i < 7000; ++i) {
        const std::int64_t value = stream.range_int(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
        ++hits[static_cast<std::size_t>(value + 3)];
    }
    // Each value expects 1000; a biased or shifted range would leave one far off.
    for (const int count : hits) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(SeededStreamTest, RangeIntEdges) {
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    SeededStream stream(7);
    SeededStream untouched(7);

    // a > b gives a without drawing; a == b gives a and still takes its one draw, so a weighted
    // pick over one row consumes the same as over many.
    EXPECT_EQ(stream.range_int(9, 2), 9);
    EXPECT_EQ(stream.range_int(MAX, MIN), MAX);
    EXPECT_EQ(stream.state_text(), untouched.state_text());
    EXPECT_EQ(stream.range_int(5, 5), 5);
    EXPECT_EQ(stream.range_int(MAX, MAX), MAX);
    untouched.next_u32();
    untouched.next_u32();
    EXPECT_EQ(stream.state_text(), untouched.state_text());

    // Ranges at the ends of int64 and around the 2^32 boundary stay inside.
    struct Range {
        std::int64_t a;
        std::int64_t b;
    };
    const Range ranges[] = {{MIN, MIN + 1},    {MAX - 1, MAX},     {MIN, MAX},
                            {0, 4294967295LL}, {0, 4294967296LL},  {MIN, 0},
                            {-1, MAX},         {MIN + 5, MAX - 5}, {1, 10000}};
    for (const Range& r : ranges) {
        for (int i = 0; i < 200; ++i) {
            const std::int64_t value = stream.range_int(r.a, r.b);
            ASSERT_GE(value, r.a);
            ASSERT_LE(value, r.b);
        }
    }
    // Both ends of a two-value range at each end of int64 are reached.
    std::set<std::int64_t> seen;
    for (int i = 0; i < 64; ++i) {
        seen.insert(stream.range_int(MIN, MIN + 1));
        seen.insert(stream.range_int(MAX - 1, MAX));
    }
    EXPECT_EQ(seen, (std::set<std::int64_t>{MIN, MIN + 1, MAX - 1, MAX}));

    // The full range draws values of both signs.
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 64; ++i) {
        const std::int64_t value = stream.range_int(MIN, MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(SeededStreamTest, RealDrawsStayInRange) {
    SeededStream stream(99);
    double lowest = 1.0;
    double highest = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double unit = stream.next_unit();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
        const double real = stream.range_real(-2.5, 4.0);
        ASSERT_GE(real, -2.5);
        ASSERT_LE(real, 4.0);
    }
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
    // Exactly two u32 draws per unit.
    SeededStream a(5);
    SeededStream b(5);
    a.next_unit();
    b.next_u32();
    b.next_u32();
    EXPECT_EQ(a.next_u32(), b.next_u32());
}

// A stream whose next two draws are `first` and `second`, each 0 or 0xffffffff: the output of a
// pcg32 state depends on its bits 27..58 after the xorshift, so those are set and the shift
// undone; the increment joins the two states.
SeededStream stream_drawing(bool first_ones, bool second_ones) {
    constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
    const auto state_for = [](bool ones, std::uint64_t low_bit) {
        const std::uint64_t x = (ones ? 0x07FFFFFFF8000000ULL : 0) | low_bit;
        return x ^ (x >> 18) ^ (x >> 36) ^ (x >> 54);
    };
    const std::uint64_t first = state_for(first_ones, 0);
    std::uint64_t second = state_for(second_ones, 0);
    if (((second - first * MULTIPLIER) & 1u) == 0) second = state_for(second_ones, 1);
    SeededStream stream(0);
    const std::string text = std::to_string(MULTIPLIER) + " " + std::to_string(second - first * MULTIPLIER) +
                             " " + std::to_string(first);
    EXPECT_TRUE(stream.set_state_text(text)) << text;
    return stream;
}

TEST(SeededStreamTest, RealDrawsReachBothEnds) {
    {
        SeededStream probe = stream_drawing(true, true);
        EXPECT_EQ(probe.next_u32(), 0xffffffffu);
        EXPECT_EQ(probe.next_u32(), 0xffffffffu);
    }
    EXPECT_EQ(stream_drawing(true, true).range_real(-2.5, 4.0), 4.0) << "the top draw is b itself";
    EXPECT_EQ(stream_drawing(false, false).range_real(-2.5, 4.0), -2.5);
    EXPECT_LT(stream_drawing(true, true).next_unit(), 1.0) << "the unit draw still stops short of 1";
    EXPECT_EQ(stream_drawing(true, true).range_real(0.1, 0.7), 0.7);

    // Wider than a double, reversed, or a single point: always within the two ends.
    constexpr double MAX = std::numeric_limits<double>::max();
    SeededStream stream(3);
    for (int i = 0; i < 1000; ++i) {
        const double wide = stream.range_real(-MAX, MAX);
        ASSERT_TRUE(std::isfinite(wide));
        const double reversed = stream.range_real(4.0, -2.5);
        ASSERT_GE(reversed, -2.5);
        ASSERT_LE(reversed, 4.0);
        ASSERT_EQ(stream.range_real(1.25, 1.25), 1.25);
    }
    EXPECT_EQ(stream_drawing(true, true).range_real(-MAX, MAX), MAX);
}

TEST(SeededStreamTest, StateTextResumesTheStream) {
    SeededStream stream = SeededStream::from_text("summon", "pool_a");
    for (int i = 0; i < 10; ++i) stream.next_u32();
    const std::string saved = stream.state_text();
    EXPECT_EQ(SeededStream(42).state_text(), "6364136223846793005 1442695040888963407 10915315373440060052");

    SeededStream resumed(0);
    ASSERT_TRUE(resumed.set_state_text(saved));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(resumed.next_u32(), stream.next_u32());
    EXPECT_EQ(resumed.state_text(), stream.state_text());

    // Anything else is refused and leaves the stream as it was.
    const std::string before = resumed.state_text();
    for (const std::string& bad :
         {std::string(""), std::string("1 2 3"),                      // wrong multiplier
          std::string("6364136223846793005 1442695040888963406 1"),   // even increment
          std::string("6364136223846793005 1442695040888963407"),     // missing state
          std::string("6364136223846793005 1442695040888963407 -1"),  // sign
          std::string("6364136223846793005  1442695040888963407 1"),  // double blank
          std::string("6364136223846793005 1442695040888963407 1 "),  // trailing blank
          std::string("6364136223846793005 1442695040888963407 18446744073709551616"),
          std::string("6364136223846793005 1442695040888963407 1x")}) {
        EXPECT_FALSE(resumed.set_state_text(bad)) << bad;
        EXPECT_EQ(resumed.state_text(), before) << bad;
    }
    // Other streams (odd increments) are kept exactly.
    ASSERT_TRUE(resumed.set_state_text("6364136223846793005 7 123"));
    EXPECT_EQ(resumed.state_text(), "6364136223846793005 7 123");
}

}  // namespace
}  // namespace engine
