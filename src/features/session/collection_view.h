#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The collection room as of one clock reading; computing it saves nothing.
struct CollectionView {
    std::vector<std::string> displayed;
    std::int64_t total_value = 0;
    double hourly_rate = 0.0;  // coins per hour
    std::int64_t coins = 0;    // whole coins claimable now
    std::int64_t elapsed_seconds = 0;
    std::int64_t capacity_seconds = 0;
    bool capped = false;
};

}  // namespace game
