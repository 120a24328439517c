#pragma once

#include <string>

#include "features/raid/layout/map_layout.h"

namespace game {

// Text forms of a layout: a canonical rendering of every key (one per line, every list in its
// order, so two layouts are equal key for key exactly when their texts are equal) and a
// character map of the grid for reading a layout by eye.
class LayoutText {
public:
    static std::string render(const MapLayout& layout);

    // One line per grid row: '#' wall, '.' walkable, 'S' start, 'N'/'O'/'X' the north, south and
    // shortcut exits, 'W' the switch, 'c' a container, 'm' a monster; later marks win.
    static std::string ascii_map(const MapLayout& layout);
};

}  // namespace game
