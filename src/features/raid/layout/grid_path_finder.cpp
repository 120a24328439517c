/*
 * Finds a cheapest path between two open cells of a grid with A*, moving in eight directions.
 * setup sizes the per-cell arrays and closes every cell, so set_open calls must follow it. The
 * arrays are shared by all searches, and a stamp per cell tells whether its cost, parent and
 * closed mark belong to the current one, which spares clearing them each time.
 */
#include "features/raid/layout/grid_path_finder.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr double DIAGONAL = 1.4142135623730951;

// The straight-line distance never exceeds the cost of the steps between two cells, so the goal's
// first removal from the heap already has the lowest cost.
double estimate(Cell a, Cell b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void GridPathFinder::setup(Cell size) {
    // A negative size becomes 0, which leaves no cell inside the grid, so every search returns an
    // empty path.
    size_ = {std::max(size.x, 0), std::max(size.y, 0)};
    const auto count = static_cast<std::size_t>(size_.x) * static_cast<std::size_t>(size_.y);
    open_.assign(count, 0);
    cost_.assign(count, 0.0);
    parent_.assign(count, -1);
    stamp_.assign(count, 0);
    closed_.assign(count, 0);
    queue_.clear();
    search_ = 0;
}

bool GridPathFinder::contains(Cell cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x < size_.x && cell.y < size_.y;
}

void GridPathFinder::set_open(Cell cell, bool open) {
    if (contains(cell)) open_[static_cast<std::size_t>(_index(cell))] = open ? 1 : 0;
}

bool GridPathFinder::is_open(Cell cell) const {
    return contains(cell) && open_[static_cast<std::size_t>(_index(cell))] != 0;
}

// Heap order: a lower total first, then a lower estimate (nearer the goal), then a lower index.
bool GridPathFinder::_after(const QueueEntry& a, const QueueEntry& b) {
    // The standard heap puts the greatest entry on top, so this returns true when a should come
    // out after b. The index settles full ties, which keeps the chosen path repeatable.
    if (a.total != b.total) return a.total > b.total;
    if (a.estimate != b.estimate) return a.estimate > b.estimate;
    return a.index > b.index;
}

std::vector<Cell> GridPathFinder::find_path(Cell from, Cell to) {
    if (!is_open(from) || !is_open(to)) return {};
    if (from == to) return {from};

    if (++search_ == 0) {
        // The stamp wrapped: forget every old mark once.
        std::fill(stamp_.begin(), stamp_.end(), 0);
        search_ = 1;
    }
    // Returns true on the first touch of a cell in this search and resets its marks. The cost is
    // left stale, so the caller must set it.
    const auto visit = [&](std::int64_t index) -> bool {
        const auto i = static_cast<std::size_t>(index);
        if (stamp_[i] == search_) return false;
        stamp_[i] = search_;
        closed_[i] = 0;
        parent_[i] = -1;
        return true;
    };

    queue_.clear();
    const std::int64_t start = _index(from);
    const std::int64_t goal = _index(to);
    visit(start);
    cost_[static_cast<std::size_t>(start)] = 0.0;
    const double h0 = estimate(from, to);
    queue_.push_back({h0, h0, start});

    static constexpr int DX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int DY[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    bool found = false;
    while (!queue_.empty()) {
        std::pop_heap(queue_.begin(), queue_.end(), _after);
        const QueueEntry entry = queue_.back();
        queue_.pop_back();
        const auto current = static_cast<std::size_t>(entry.index);
        if (closed_[current]) continue;  // a stale entry of a cell reached more cheaply since
        closed_[current] = 1;
        if (entry.index == goal) {
            found = true;
            break;
        }
        // Cells are numbered row by row: with a width of 10, index 23 is x = 3, y = 2.
        const Cell here{static_cast<int>(entry.index % size_.x), static_cast<int>(entry.index / size_.x)};
        for (int k = 0; k < 8; ++k) {
            const Cell next{here.x + DX[k], here.y + DY[k]};
            if (!is_open(next)) continue;
            const bool diagonal = k >= 4;
            // A diagonal step needs both cells beside it open, so a path does not cut a corner:
            // from (2, 2) to (3, 3), both (3, 2) and (2, 3) must be open.
            if (diagonal && (!is_open({here.x + DX[k], here.y}) || !is_open({here.x, here.y + DY[k]}))) continue;
            const std::int64_t index = _index(next);
            const auto n = static_cast<std::size_t>(index);
            const double cost = cost_[current] + (diagonal ? DIAGONAL : 1.0);
            if (!visit(index)) {
                // The old cost is read only when the cell was already touched in this search;
                // equal costs keep the first parent.
                if (closed_[n] || cost >= cost_[n]) continue;
            }
            cost_[n] = cost;
            parent_[n] = entry.index;
            const double h = estimate(next, to);
            // A cheaper way adds a second entry instead of changing the one in the heap; the older
            // one is skipped later by the closed mark.
            queue_.push_back({cost + h, h, index});
            std::push_heap(queue_.begin(), queue_.end(), _after);
        }
    }
    if (!found) return {};

    std::vector<Cell> out;
    // Walks back from the goal; the start kept its parent of -1, which ends the loop. The result
    // includes both ends.
    for (std::int64_t at = goal; at != -1; at = parent_[static_cast<std::size_t>(at)]) {
        out.push_back({static_cast<int>(at % size_.x), static_cast<int>(at / size_.x)});
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace game
