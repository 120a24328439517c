#pragma once

#include <string>

#include "features/raid/layout/cell.h"

namespace game {

// A container or monster that a layout places.
struct MapSpawn {
    // "container_07" or "enemy_07_2" (room as two digits, then the slot index).
    std::string uid;
    // "container" or "monster".
    std::string kind;
    // loot_container id or monster id.
    std::string id;
    Cell cell;
    int room = 0;
};

}  // namespace game
