#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "features/raid/layout/cell.h"

namespace game {

// A set of cells that iterates in the order the cells were first added, with constant-time
// membership. Cells may lie anywhere (hand-built layouts put them off the grid too). The index
// is an open-addressing table of positions into the ordered list, hashed by our own mixer, so
// nothing depends on std::hash or on an unordered container's iteration.
class CellSet {
public:
    using const_iterator = std::vector<Cell>::const_iterator;

    CellSet() = default;

    // True when the cell was not yet in the set; it then goes to the end of the order.
    bool insert(Cell cell);
    bool contains(Cell cell) const;
    // Position of the cell in the iteration order, or NOT_FOUND.
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);
    std::size_t index_of(Cell cell) const;
    // Removes one cell, keeping the order of the others. Linear in the size.
    bool erase(Cell cell);
    // Removes every listed cell in one pass, keeping the order of the others; returns how many
    // were present.
    std::size_t erase_all(const std::vector<Cell>& cells);
    void clear();
    void reserve(std::size_t count);

    std::size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }
    const std::vector<Cell>& cells() const { return cells_; }
    const Cell& operator[](std::size_t index) const { return cells_[index]; }
    const_iterator begin() const { return cells_.begin(); }
    const_iterator end() const { return cells_.end(); }

    // The same cells in the same order.
    friend bool operator==(const CellSet& left, const CellSet& right) { return left.cells_ == right.cells_; }

private:
    // Slot of the cell in slots_, or of the empty slot where it would go.
    std::size_t _probe(Cell cell) const;
    void _rebuild(std::size_t capacity);

    std::vector<Cell> cells_;
    // 0 marks an empty slot; otherwise position in cells_ + 1. Capacity is a power of two.
    std::vector<std::uint32_t> slots_;
};

}  // namespace game
