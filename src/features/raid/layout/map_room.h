#pragma once

#include <string>
#include <vector>

#include "features/raid/layout/cell.h"

namespace game {

// One room of a layout. Floor layouts fill only id, center, size, explored and landmark.
struct MapRoom {
    // row * 6 + column on forest layouts; also the room's index in the layout's list.
    int id = 0;
    Cell center;
    // Id of the chunk template used ("template" in the layout's own vocabulary).
    std::string template_id;
    Cell size;
    // center + each slot offset, in template order.
    std::vector<Cell> slots;
    // center + each block offset.
    std::vector<Cell> blocks;
    // One of the border rooms (column 0 or 5, row 0 or 4).
    bool outer = false;
    // "" or a landmark name.
    std::string landmark;
    // Set by the grid world once the player has come near.
    bool explored = false;
};

}  // namespace game
