#pragma once

#include <memory>
#include <string>
#include <vector>

#include "features/raid/layout/map_layout.h"

namespace game::fixture {

// A layout drawn as text: '#' a wall cell, anything else walkable; rows from the top.
inline std::shared_ptr<MapLayout> grid_layout(const std::vector<std::string>& rows, int cell_size = 64) {
    auto layout = std::make_shared<MapLayout>();
    layout->seed = "grid";
    layout->version = "test";
    layout->cell_size = cell_size;
    layout->grid_size = {rows.empty() ? 0 : static_cast<int>(rows.front().size()), static_cast<int>(rows.size())};
    for (int y = 0; y < layout->grid_size.y; ++y) {
        for (int x = 0; x < layout->grid_size.x; ++x) {
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#') layout->walkable.insert({x, y});
        }
    }
    return layout;
}

}  // namespace game::fixture
