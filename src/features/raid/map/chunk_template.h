#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/raid/layout/cell.h"

namespace game {

// One room template of a generated map, read from a map_chunk row and its scene.
struct ChunkTemplate {
    std::string id;
    // Width and height in cells (the scene root's size_cells).
    Cell size;
    // Offsets from the template's centre cell of the markers of kind "block".
    std::vector<Cell> blocks;
    // Offsets of every other marker, in child order. Slot 1 takes the room's container, slots 2
    // to 4 the members of its encounter group.
    std::vector<Cell> slots;
    std::int64_t weight = 1;
};

}  // namespace game
