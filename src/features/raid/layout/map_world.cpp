/*
 * Turns a finished layout into the structures a running raid queries: open cells in the path
 * finder, wall runs for collision and boundary cells for drawing. Setup comes first, because
 * walkability, line tests, paths and wall bodies all rest on what it builds. Queries convert world
 * points to cells and then ask the path finder, which is the single source for what is walkable.
 * Player updates write back into the shared layout, so its other holders see explored rooms.
 */
#include "features/raid/layout/map_world.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/rect2.h"

namespace game {

// Results of an earlier layout are cleared before the validity check, so a failed call leaves no
// old runs, boundary cells or visits behind.
bool MapWorld::setup(std::shared_ptr<MapLayout> shared_layout) {
    layout = std::move(shared_layout);
    wall_runs.clear();
    boundary_cells.clear();
    visited.clear();
    last_cell = NO_CELL;
    if (!layout || layout->cell_size <= 0) return false;
    cell_size = static_cast<double>(layout->cell_size);

    const Cell size = layout->grid_size;
    navigation.setup(size);
    // The path finder starts all solid, so only walkable cells need opening. This must precede the
    // scans below, which read walkability from it.
    for (const Cell& cell : layout->walkable) navigation.set_open(cell, true);

    for (int y = 0; y < size.y; ++y) {
        int x = 0;
        while (x < size.x) {
            if (walkable({x, y})) {
                ++x;
                continue;
            }
            // A run extends to the next open cell or the row's end: the row "#..##" gives runs at
            // x 0 with length 1 and x 3 with length 2. Merging cells keeps the number of collision
            // rectangles low.
            const int x0 = x;
            while (x < size.x && !walkable({x, y})) ++x;
            wall_runs.push_back({x0, y, x - x0, 1});
        }
    }

    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            if (walkable({x, y})) continue;
            // Neighbours off the grid count as not walkable, so a cell on the grid's rim is listed
            // only if it touches an open cell inside.
            if (walkable({x - 1, y}) || walkable({x + 1, y}) || walkable({x, y - 1}) || walkable({x, y + 1})) {
                boundary_cells.push_back({x, y});
            }
        }
    }
    return true;
}

bool MapWorld::add_walls(engine::CollisionWorld& space, std::uint32_t layer) {
    // Drops the previous body first, otherwise its handle would be overwritten and its walls could
    // no longer be removed.
    remove_walls(space);
    std::vector<engine::Rect2> rects;
    rects.reserve(wall_runs.size());
    for (const WallRun& run : wall_runs) {
        rects.emplace_back(run.x * cell_size, run.y * cell_size, run.length * cell_size, run.height * cell_size);
    }
    // A layout without walls succeeds with no body, and the handle stays invalid.
    if (rects.empty()) return true;
    wall_body = space.add_static_body(rects, layer);
    return wall_body != engine::INVALID_BODY;
}

void MapWorld::remove_walls(engine::CollisionWorld& space) {
    if (wall_body != engine::INVALID_BODY) space.remove_body(wall_body);
    // Resetting the handle makes a repeated call do nothing.
    wall_body = engine::INVALID_BODY;
}

std::optional<Cell> MapWorld::cell_at(engine::Vector2 point) const {
    if (cell_size <= 0.0 || !std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    // With 32 px cells, x = -1 floors to cell -1; a plain cast would give 0 and merge it with the
    // first column.
    const double x = std::floor(point.x / cell_size);
    const double y = std::floor(point.y / cell_size);
    constexpr double LOW = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double HIGH = static_cast<double>(std::numeric_limits<int>::max());
    // Converting a double outside the range of int is undefined, so this test must come before the
    // casts.
    if (x < LOW || x > HIGH || y < LOW || y > HIGH) return std::nullopt;
    return Cell{static_cast<int>(x), static_cast<int>(y)};
}

engine::Vector2 MapWorld::world_at(Cell cell) const {
    return {(cell.x + 0.5) * cell_size, (cell.y + 0.5) * cell_size};
}

bool MapWorld::walkable(Cell cell) const { return navigation.is_open(cell); }

bool MapWorld::walkable_at(engine::Vector2 point) const {
    const std::optional<Cell> cell = cell_at(point);
    return cell && walkable(*cell);
}

bool MapWorld::line_clear(engine::Vector2 from, engine::Vector2 to, double radius) const {
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y) ||
        !std::isfinite(radius)) {
        return false;
    }
    const engine::Vector2 span = to - from;
    const double length = std::sqrt(span.x * span.x + span.y * span.y);
    // A segment across the whole grid needs a few hundred samples; anything longer leaves it.
    const double samples = std::max(1.0, std::ceil(length / LINE_SAMPLE_SPACING));
    // Bounds the loop and keeps the cast to int in range.
    if (!std::isfinite(samples) || samples > 1e6) return false;
    const int n = static_cast<int>(samples);
    const double r = radius;
    for (int i = 0; i <= n; ++i) {
        // Both ends are included: 100 px gives 7 steps and 8 points about 14.3 px apart. A zero
        // length still takes one step, which avoids dividing by zero and tests the same point
        // twice.
        const engine::Vector2 p = from + span * (static_cast<double>(i) / n);
        if (!walkable_at(p) || !walkable_at({p.x - r, p.y - r}) || !walkable_at({p.x + r, p.y - r}) ||
            !walkable_at({p.x - r, p.y + r}) || !walkable_at({p.x + r, p.y + r})) {
            return false;
        }
    }
    return true;
}

std::vector<engine::Vector2> MapWorld::path(engine::Vector2 from, engine::Vector2 to) {
    const std::optional<Cell> a = cell_at(from);
    const std::optional<Cell> b = cell_at(to);
    if (!a || !b || !walkable(*a) || !walkable(*b)) return {};
    const std::vector<Cell> cells = navigation.find_path(*a, *b);
    std::vector<engine::Vector2> out;
    out.reserve(cells.size());
    for (const Cell& cell : cells) out.push_back(world_at(cell));
    return out;
}

bool MapWorld::update_player(engine::Vector2 point) {
    const std::optional<Cell> found = cell_at(point);
    if (!found || *found == last_cell) return false;
    const Cell c = *found;
    last_cell = c;
    if (layout) {
        for (MapRoom& room : layout->rooms) {
            // Half the size plus one: a room 9 cells wide reaches 5 cells either side of its
            // centre, one beyond its own edge. The loop does not stop at a match, as grown rooms
            // may overlap.
            const int ex = room.size.x / 2 + 1;
            const int ey = room.size.y / 2 + 1;
            if (std::abs(c.x - room.center.x) <= ex && std::abs(c.y - room.center.y) <= ey) {
                visited.insert(room.id);
                room.explored = true;
            }
        }
    }
    return true;
}

}  // namespace game
