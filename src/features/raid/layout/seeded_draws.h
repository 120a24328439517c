#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/seeded_stream.h"

namespace game {

// The seeded-stream operations every reproducible raid decision uses: a stream by purpose, the
// shuffle and the weighted pick. The generators of the forest, the tower and the rift draw their
// layouts through them, and the world and the spawner their loot and reinforcements.
class SeededDraws {
public:
    // A new generator seeded with the 32-bit hash of seed_text + ":" + purpose; draws nothing.
    // The seed text is hashed byte for byte as given.
    static engine::SeededStream stream(std::string_view seed_text, std::string_view purpose);

    // For i from n - 1 down to 1: draw j in [0, i] and swap i and j (n - 1 draws).
    template <class T>
    static void shuffle(std::vector<T>& values, engine::SeededStream& generator) {
        for (std::size_t i = values.size(); i-- > 1;) {
            const auto j = static_cast<std::size_t>(generator.range_int(0, static_cast<std::int64_t>(i)));
            std::swap(values[i], values[j]);
        }
    }

    // One row by weight: draw r in [1, total], walk the rows subtracting each weight and take the
    // first at which r <= 0 (the last row should none qualify). One draw. A row's weight is its
    // `weight` field or `weight()`, directly or through a pointer. Null, without a draw, for an
    // empty list.
    template <class Row>
    static const Row* pick(const std::vector<Row>& rows, engine::SeededStream& generator) {
        if (rows.empty()) return nullptr;
        std::int64_t total = 0;
        for (const Row& row : rows) total = _saturating_add(total, weight_of(row));
        std::int64_t r = generator.range_int(1, total);
        for (const Row& row : rows) {
            r -= weight_of(row);
            if (r <= 0) return &row;
        }
        return &rows.back();
    }

    template <class Row>
    static std::int64_t weight_of(const Row& row) {
        std::int64_t weight = 0;
        if constexpr (requires { row.weight + 0; }) {
            weight = row.weight;
        } else if constexpr (requires { row.weight(); }) {
            weight = row.weight();
        } else if constexpr (requires { row->weight + 0; }) {
            weight = row->weight;
        } else {
            weight = row->weight();
        }
        // A weight below 1 takes no share, so sums and the walk stay well defined.
        return weight < 0 ? 0 : weight;
    }

private:
    static std::int64_t _saturating_add(std::int64_t a, std::int64_t b);
};

}  // namespace game
