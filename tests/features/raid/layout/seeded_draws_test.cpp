/*
 * Pins down which draws SeededDraws takes from a SeededStream, as well as the results it returns.
 * The shuffle and pick tests copy a stream before the call, repeat the expected draws on the copy,
 * then compare results. Where they also compare the next value of both streams, equality shows
 * that the call used as many draws as expected, so later draws from the same stream stay
 * reproducible.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/generated/config_types.h"
#include "engine/core/json_reader.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/text_hash.h"
#include "features/raid/layout/seeded_draws.h"

namespace game {
namespace {

using engine::SeededStream;

// Both streams are taken by value, so comparing them does not advance the caller's.
bool same_draws(SeededStream a, SeededStream b, int count = 8) {
    for (int i = 0; i < count; ++i) {
        if (a.next_u32() != b.next_u32()) return false;
    }
    return true;
}

TEST(SeededDrawsTest, StreamHashesSeedColonPurposeAsBytes) {
    EXPECT_TRUE(same_draws(SeededDraws::stream("abc", "layout"), SeededStream::from_text("abc", "layout")));
    // Both sides join to "a:b:c": a colon inside the seed is not escaped, so different seed and
    // purpose pairs can share a stream.
    EXPECT_TRUE(same_draws(SeededDraws::stream("a:b", "c"), SeededDraws::stream("a", "b:c")));
    EXPECT_FALSE(same_draws(SeededDraws::stream("abc", "layout"), SeededDraws::stream("abc", "content")));
    // Any bytes, as given: an inner NUL and bytes that are not UTF-8 are part of the seed.
    const std::string odd("a\0b\xff", 4);
    EXPECT_TRUE(
        same_draws(SeededDraws::stream(odd, "p"), SeededStream(engine::TextHash::hash32(odd + ":p"))));
    // Hashing that stopped at the NUL would see only "a" and make these two equal.
    EXPECT_FALSE(same_draws(SeededDraws::stream(odd, "p"), SeededDraws::stream("a", "p")));
}

TEST(SeededDrawsTest, ShuffleSwapsFromTheLastIndexDown) {
    for (const int n : {0, 1, 2, 5, 12}) {
        std::vector<int> values(n);
        for (int i = 0; i < n; ++i) values[i] = i;
        SeededStream g = SeededDraws::stream("shuffle", std::to_string(n));
        SeededStream replica = g;
        std::vector<int> expected = values;
        // The upper bound is inclusive, so an element may swap with itself and still cost a draw.
        // For n = 5 the draws are made at i = 4, 3, 2, 1.
        for (int i = n - 1; i >= 1; --i) std::swap(expected[i], expected[replica.range_int(0, i)]);
        SeededDraws::shuffle(values, g);
        EXPECT_EQ(values, expected) << n;
        // n - 1 draws, none for n <= 1.
        EXPECT_EQ(g.next_u32(), replica.next_u32()) << n;
    }
}

struct Weighted {
    int weight;
};

TEST(SeededDrawsTest, PickWalksTheWeightsWithOneDraw) {
    const std::vector<Weighted> rows = {{3}, {1}, {5}};
    std::array<int, 3> hits{};
    for (int s = 0; s < 200; ++s) {
        SeededStream g = SeededDraws::stream("pick", std::to_string(s));
        SeededStream replica = g;
        const std::int64_t r = replica.range_int(1, 9);
        // The weights 3, 1 and 5 add up to 9: draws 1 to 3 take row 0, 4 takes row 1, and 5 to 9
        // take row 2.
        const std::size_t expected = r <= 3 ? 0 : r <= 4 ? 1 : 2;
        const Weighted* chosen = SeededDraws::pick(rows, g);
        // Compared by address, because the result points into `rows` and is not a copy.
        ASSERT_EQ(chosen, &rows[expected]) << s;
        EXPECT_EQ(g.next_u32(), replica.next_u32());
        ++hits[expected];
    }
    EXPECT_GT(hits[1], 0);
    EXPECT_GT(hits[2], hits[0]);

    // A row without weight never wins; an empty list gives nothing and draws nothing.
    const std::vector<Weighted> zero_first = {{0}, {2}};
    SeededStream g = SeededDraws::stream("pick", "zero");
    // The total is 2, so a draw of 1 must already pass over the first row.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(SeededDraws::pick(zero_first, g), &zero_first[1]);
    SeededStream untouched = SeededDraws::stream("pick", "empty");
    SeededStream fresh = untouched;
    EXPECT_EQ(SeededDraws::pick(std::vector<Weighted>{}, untouched), nullptr);
    EXPECT_EQ(untouched.next_u32(), fresh.next_u32());
}

TEST(SeededDrawsTest, PickReadsTheWeightOfConfigurationRecords) {
    std::vector<std::shared_ptr<const MapChunkDef>> rows;
    for (const auto& [id, weight] :
         std::vector<std::pair<std::string, int>>{{"chunk_a", 1}, {"chunk_b", 100}}) {
        const engine::Json row = {
            {"id", id}, {"map_id", "map_forest"}, {"scene_asset_id", "asset_x"}, {"weight", weight}};
        rows.push_back(std::static_pointer_cast<const MapChunkDef>(ConfigTypes::decode("map_chunk", row)));
        ASSERT_TRUE(rows.back());
    }
    SeededStream g = SeededDraws::stream("pick", "records");
    SeededStream replica = g;
    const auto* chosen = SeededDraws::pick(rows, g);
    // The total is 101: a draw of 1 takes chunk_a, 2 to 101 take chunk_b. The result points to the
    // shared_ptr element in the list, not to the record behind it.
    EXPECT_EQ(chosen, &rows[replica.range_int(1, 101) <= 1 ? 0 : 1]);
}

// -- one build

}  // namespace
}  // namespace game
