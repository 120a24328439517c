#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "features/raid/layout/cell.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/views/forest_prop.h"

namespace game {

// The deterministic dressing of a forest layout: six passes (wall edges, trees deep in the walls,
// the edges of the walkable ground, room floors, foliage by containers, landmark motifs), every
// choice from a variation number hashed from the layout's seed and a cell. Pure placement: it
// needs only each prop's picture size and foot anchor, so it runs and tests without textures.
class ForestScatter {
public:
    // The picture of a prop key: its size in pixels and its foot as fractions of that size.
    struct Picture {
        engine::Vector2 size;
        engine::Vector2 anchor;
    };
    // A ground tile of the mirrored tiling: the tile index 0..7 and whether it is flipped.
    struct Tile {
        int index = 0;
        bool mirrored = false;
    };

    static constexpr double CLEARANCE = 90.0;
    static constexpr int TILE_PERIOD = 16;
    static constexpr engine::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color TREE_TINT{0.85f, 0.87f, 0.96f, 1.0f};
    static constexpr engine::Color COMPANION_TINT{0.83f, 0.86f, 0.93f, 1.0f};
    static constexpr engine::Color FLOOR_TINT{0.73f, 0.78f, 0.88f, 1.0f};

    // n(c) in [0, 2^31).
    static std::uint32_t variation(std::string_view seed, Cell cell);
    static Tile ground_tile(int coordinate);

    // The props of the layout, sorted by foot y, then foot x, key and placement order. A key
    // without a picture (or with a picture of zero size) places nothing.
    static std::vector<ForestProp> place(const MapLayout& layout, const std::vector<Cell>& boundary_cells,
                                         const std::map<std::string, Picture, std::less<>>& pictures);

    // The points edge and floor props keep clear of: spawns, exits, the start and the switch.
    static std::vector<engine::Vector2> reserved_points(const MapLayout& layout);
    // The landmark's three pieces, left to right; empty for a name that has none.
    static std::vector<std::string_view> landmark_pieces(std::string_view landmark);
};

}  // namespace game
