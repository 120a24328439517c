#pragma once

#include <string>

#include "features/raid/tower/cell_rect.h"

namespace game {

// One obstacle of a room template as a floor places it.
struct TowerObstacle {
    CellRect rect;
    // Package path of the obstacle's picture (its asset row's `path`).
    std::string asset_path;
    // The `tower_obstacle` row.
    std::string id;

    friend bool operator==(const TowerObstacle&, const TowerObstacle&) = default;
};

}  // namespace game
