#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/config/raw_tables.h"

namespace game {

// The floor-by-floor maps (tower and rift): one tower rule per such map and none elsewhere, the
// fixed room, no whole-raid timeout, enemy counts and species that fit together, distinct
// candidates, at least two distinct layouts whose obstacles leave all arena ground reachable,
// the two portals, no static spawns; and a positive time limit on every other map.
class TowerConfigValidator {
public:
    static constexpr std::int64_t ROOM_WIDTH = 1600;
    static constexpr std::int64_t ROOM_HEIGHT = 1000;
    static constexpr std::int64_t CELL_SIZE = 40;
    static constexpr std::int64_t MAX_ACTOR_RADIUS = 16;
    static constexpr std::int64_t WEIGHT_CAP = 2147483647;
    // The arena: columns 2..37, rows 2..22; obstacles only above row 16.
    static constexpr int ARENA_LEFT = 2;
    static constexpr int ARENA_RIGHT_EXCLUSIVE = 38;
    static constexpr int ARENA_TOP = 2;
    static constexpr int ARENA_BOTTOM_EXCLUSIVE = 23;
    static constexpr int OBSTACLE_BOTTOM_EXCLUSIVE = 16;
    static constexpr int START_X = 20;
    static constexpr int START_Y = 20;
    static constexpr int MAX_OBSTACLES = 12;

    static std::string validate(const RawTables& tables);

    // The order-free signature of a layout's obstacles: "x,y,w,h" texts sorted, joined by ";".
    static std::string signature(const std::vector<const nlohmann::json*>& obstacles);

private:
    // "" or the message of the first broken rule of one layout's obstacles.
    static std::string _check_layout(const std::vector<const nlohmann::json*>& obstacles);
};

}  // namespace game
