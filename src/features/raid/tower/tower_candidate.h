#pragma once

#include <cstdint>
#include <string>

namespace game {

// A species a tower rule may put on its floors, and its weight in the roster order.
struct TowerCandidate {
    std::string id;
    std::int64_t weight = 0;

    friend bool operator==(const TowerCandidate&, const TowerCandidate&) = default;
};

}  // namespace game
