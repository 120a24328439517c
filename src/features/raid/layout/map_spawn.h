#pragma once

#include <string>
#include <string_view>

#include "features/raid/layout/cell.h"

namespace game {

// A container or monster that a layout places.
struct MapSpawn {
    enum class Kind { container, monster };

    // "container", "monster": the words of a layout's text.
    static constexpr std::string_view to_string(Kind kind) {
        return kind == Kind::container ? "container" : "monster";
    }

    // "container_07" or "enemy_07_2" (room as two digits, then the slot index).
    std::string uid;
    Kind kind = Kind::container;
    // loot_container id or monster id.
    std::string id;
    Cell cell;
    int room = 0;
};

}  // namespace game
