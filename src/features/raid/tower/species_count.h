#pragma once

#include <cstdint>
#include <string>

namespace game {

// How many enemies of one species a floor holds (or has still to spawn).
struct SpeciesCount {
    std::string monster_id;
    std::int64_t count = 0;

    friend bool operator==(const SpeciesCount&, const SpeciesCount&) = default;
};

}  // namespace game
