#pragma once

#include <cstdint>
#include <string>

namespace game {

// One item of a loot roll, with every unit of it summed.
struct LootRow {
    std::string item_id;
    std::int64_t count = 0;

    bool operator==(const LootRow&) const = default;
};

}  // namespace game
