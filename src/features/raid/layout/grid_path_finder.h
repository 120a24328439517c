#pragma once

#include <cstdint>
#include <vector>

#include "features/raid/layout/cell.h"

namespace game {

// A* over a rectangle of cells from (0, 0). Every cell starts solid; callers open the walkable
// ones. A step goes to any of the eight neighbours, a diagonal only when both cells it passes
// between are open, so a path never cuts a wall corner. Steps cost their Euclidean length and the
// estimate is the Euclidean distance in cells. Equal keys are broken toward the candidate nearer
// the goal, then by cell index, so a path never depends on the order of any container.
class GridPathFinder {
public:
    void setup(Cell size);
    void set_open(Cell cell, bool open);
    bool is_open(Cell cell) const;
    bool contains(Cell cell) const;
    Cell size() const { return size_; }

    // The cheapest path from `from` to `to`, both included (one cell when they are equal); empty
    // when either end is solid or outside, or `to` cannot be reached.
    std::vector<Cell> find_path(Cell from, Cell to);

private:
    // 24 bytes: the total key, the estimate (the tie-break) and the cell index.
    struct QueueEntry {
        double total;
        double estimate;
        std::int64_t index;
    };
    static bool _after(const QueueEntry& a, const QueueEntry& b);
    std::int64_t _index(Cell cell) const { return static_cast<std::int64_t>(cell.y) * size_.x + cell.x; }

    Cell size_;
    std::vector<std::uint8_t> open_;
    // Scratch of one search, kept between searches to spare allocations. A cell's cost and
    // parent are valid only when its stamp equals the search's stamp.
    std::vector<double> cost_;
    std::vector<std::int64_t> parent_;
    std::vector<std::uint32_t> stamp_;
    std::vector<std::uint8_t> closed_;
    std::vector<QueueEntry> queue_;
    std::uint32_t search_ = 0;
};

}  // namespace game
