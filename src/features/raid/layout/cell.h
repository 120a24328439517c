#pragma once

namespace game {

// A grid cell: x to the right, y downward, (0, 0) the top-left cell of the map. Also used for
// the whole-number pairs of the layout (room and grid sizes: x is the width, y the height).
struct Cell {
    int x = 0;
    int y = 0;

    friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace game
