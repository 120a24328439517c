/*
 * Files points by grid cell and answers the spacing question from the nine cells around a point.
 * One helper decides for both filing and asking whether a point has a cell, so a point it refuses
 * is never stored and is reported as occupied.
 */
#include "features/raid/rules/drop_spatial_index.h"

#include <cmath>

namespace game {

namespace {

// Far beyond any map, and well inside the range of a 64-bit cell number.
constexpr double CELL_LIMIT = 1e15;

}  // namespace

bool DropIndex::_cell_of(engine::Vector2 point, CellKey& out) {
    if (!point.is_finite()) return false;
    // Rounding down rather than towards zero keeps cells equally wide across the origin: x = -10
    // falls in cell -1 and x = 10 in cell 0.
    const double cx = std::floor(point.x / CELL_SIZE);
    const double cy = std::floor(point.y / CELL_SIZE);
    if (std::abs(cx) > CELL_LIMIT || std::abs(cy) > CELL_LIMIT) return false;
    out = {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy)};
    return true;
}

void DropIndex::clear() {
    cells_.clear();
    count_ = 0;
}

void DropIndex::add(engine::Vector2 point) {
    // Counted before the cell test, so the count follows the number of points added even when one
    // cannot be filed.
    ++count_;
    CellKey key;
    if (_cell_of(point, key)) cells_[key].push_back(point);
}

void DropIndex::rebuild(const std::deque<DropRecord>& drops) {
    clear();
    for (const DropRecord& drop : drops) {
        if (!drop.removed) add(drop.position);
    }
}

bool DropIndex::occupied(engine::Vector2 point) const {
    CellKey key;
    if (!_cell_of(point, key)) return true;
    const double limit = CELL_SIZE * CELL_SIZE;
    // A point less than one cell edge away is at most one cell off on each axis, so these nine
    // cells are enough.
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            const auto found = cells_.find({key.first + dx, key.second + dy});
            if (found == cells_.end()) continue;
            for (const engine::Vector2& filed : found->second) {
                if (filed.distance_squared_to(point) < limit) return true;
            }
        }
    }
    return false;
}

}  // namespace game
