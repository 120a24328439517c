#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/collision_world.h"
#include "engine/core/vector2.h"
#include "features/raid/layout/cell.h"
#include "features/raid/layout/grid_path_finder.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/layout/wall_run.h"

namespace game {

// One generated layout inside the running raid, as simulation: the wall collision of its cells,
// the path finder, points <-> cells, the sampled line test used by steering, the guide and
// spawning, and the rooms the player has explored. It draws nothing; the map views read it (the
// player's cell, the layout's kind, the boundary cells) and draw the art.
class MapWorld {
public:
    static constexpr double DEFAULT_LINE_RADIUS = 18.0;
    // Spacing of the samples of the line test, px.
    static constexpr double LINE_SAMPLE_SPACING = 16.0;
    // The cell reported before the first `update_player`: outside every grid.
    static constexpr Cell NO_CELL{-100, -100};

    // Builds the path finder, the wall runs and the boundary cells of the layout. The layout is
    // shared with the controller; the grid world writes only the rooms' `explored` flags. False
    // for a null layout or one without a positive cell size.
    bool setup(std::shared_ptr<MapLayout> layout);

    // The wall runs as one static body of `layer` in `space` (replacing one added before), and
    // its removal. The owner of both calls remove_walls before it drops a grid world whose space
    // lives on (a tower floor replaced by the next).
    bool add_walls(engine::CollisionWorld& space, std::uint32_t layer);
    void remove_walls(engine::CollisionWorld& space);

    // The cell holding the point (floors, also for negative coordinates); none for a point that
    // is not finite or lies beyond any whole-number cell.
    std::optional<Cell> cell_at(engine::Vector2 point) const;
    engine::Vector2 world_at(Cell cell) const;
    bool walkable(Cell cell) const;
    bool walkable_at(engine::Vector2 point) const;
    // Every sample of the segment (both ends, at most 16 px apart) and its four corner probes at
    // +-radius lie on walkable cells. With from == to it asks whether a square footprint fits.
    // False for any point that is not finite.
    bool line_clear(engine::Vector2 from, engine::Vector2 to, double radius = DEFAULT_LINE_RADIUS) const;
    // The cheapest path between the cells of the two points as cell centres, both ends
    // included; empty when either cell is not walkable (off the grid included) or unreachable.
    std::vector<engine::Vector2> path(engine::Vector2 from, engine::Vector2 to);
    // The player's position: enters the rooms whose rectangle grown by one cell holds its cell.
    // True when the cell changed (the art's window follows it).
    bool update_player(engine::Vector2 point);

    std::size_t explored_count() const { return visited.size(); }
    Cell player_cell() const { return last_cell; }

    std::shared_ptr<MapLayout> layout;
    double cell_size = 0.0;
    GridPathFinder navigation;
    std::vector<WallRun> wall_runs;
    // Wall cells with a walkable neighbour left, right, up or down, in row-major order.
    std::vector<Cell> boundary_cells;
    // Ids of the rooms the player has entered.
    std::set<int> visited;
    Cell last_cell = NO_CELL;
    engine::BodyId wall_body = engine::INVALID_BODY;
};

}  // namespace game
