#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One member line of an encounter group: a monster and how many of it the group places.
struct EncounterMember {
    std::string id;
    std::int64_t count = 1;
};

// An encounter group of a generated map (a spawn_group row with its entries in table order).
struct EncounterGroup {
    std::string id;
    // "outer" for border rooms, "inner" for the others.
    std::string risk;
    std::int64_t weight = 1;
    std::vector<EncounterMember> entries;
};

}  // namespace game
