#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One entry of an item list: stash, pending loot, loadout, the raid's items and settlements.
struct ItemStack {
    std::string item_id;
    std::int64_t count = 0;

    bool operator==(const ItemStack&) const = default;
};

using ItemList = std::vector<ItemStack>;

}  // namespace game
