/*
 * Keeps the cells in a plain list in insertion order and beside it a hash table of positions into
 * that list. Lookups go through _probe, which needs at least one empty slot to stop; insert and
 * _rebuild keep the table at most half full for that. Adding appends to the list, while removal
 * compacts it and builds the table anew.
 */
#include "features/raid/layout/cell_set.h"

#include <algorithm>

namespace game {
namespace {

constexpr std::size_t MIN_CAPACITY = 16;

// Each coordinate is cut to 32 bits before packing, so a negative y does not spill its sign into
// the half that holds x.
std::uint64_t mix(Cell cell) {
    // splitmix64 finaliser over the packed pair: cheap and spreads neighbouring cells well.
    std::uint64_t z = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.x)) << 32) |
                      static_cast<std::uint32_t>(cell.y);
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Keeps the table at most half full.
std::size_t capacity_for(std::size_t count) {
    // Doubling from 16 keeps the capacity a power of two: 8 cells fit in 16 slots, 9 need 32.
    std::size_t capacity = MIN_CAPACITY;
    while (capacity < count * 2) capacity *= 2;
    return capacity;
}

}  // namespace

std::size_t CellSet::_probe(Cell cell) const {
    const std::size_t mask = slots_.size() - 1;
    // The mask replaces a modulo and works only for a power of two; it also wraps the walk from
    // the last slot to the first. The table must not be empty.
    std::size_t slot = static_cast<std::size_t>(mix(cell)) & mask;
    while (slots_[slot] != 0 && !(cells_[slots_[slot] - 1] == cell)) slot = (slot + 1) & mask;
    return slot;
}

void CellSet::_rebuild(std::size_t capacity) {
    slots_.assign(capacity, 0);
    for (std::size_t i = 0; i < cells_.size(); ++i) slots_[_probe(cells_[i])] = static_cast<std::uint32_t>(i + 1);
}

bool CellSet::insert(Cell cell) {
    // Room is made before probing, since a rebuild would make a slot found earlier meaningless.
    if (slots_.empty() || (cells_.size() + 1) * 2 > slots_.size()) _rebuild(capacity_for(cells_.size() + 1));
    const std::size_t slot = _probe(cell);
    if (slots_[slot] != 0) return false;
    cells_.push_back(cell);
    // The size after the append is the new position plus 1, so 0 stays free to mean empty.
    slots_[slot] = static_cast<std::uint32_t>(cells_.size());
    return true;
}

bool CellSet::contains(Cell cell) const {
    if (slots_.empty()) return false;
    return slots_[_probe(cell)] != 0;
}

std::size_t CellSet::index_of(Cell cell) const {
    if (slots_.empty()) return NOT_FOUND;
    const std::uint32_t position = slots_[_probe(cell)];
    return position == 0 ? NOT_FOUND : position - 1;
}

bool CellSet::erase(Cell cell) { return erase_all({cell}) == 1; }

std::size_t CellSet::erase_all(const std::vector<Cell>& cells) {
    if (cells_.empty() || cells.empty()) return 0;
    // Mark by position, then compact once and re-index: removal is rare (the blocks of a build).
    std::vector<bool> gone(cells_.size(), false);
    std::size_t removed = 0;
    for (const Cell& cell : cells) {
        const std::uint32_t position = slots_[_probe(cell)];
        // A cell listed twice is marked and counted once.
        if (position != 0 && !gone[position - 1]) {
            gone[position - 1] = true;
            ++removed;
        }
    }
    if (removed == 0) return 0;
    std::size_t write = 0;
    for (std::size_t read = 0; read < cells_.size(); ++read) {
        if (!gone[read]) cells_[write++] = cells_[read];
    }
    cells_.resize(write);
    // Compacting shifts positions, and emptying single slots would cut the probe chains of other
    // cells, so the whole table is rebuilt. It may shrink here.
    _rebuild(capacity_for(std::max<std::size_t>(cells_.size(), 1)));
    return removed;
}

void CellSet::clear() {
    cells_.clear();
    slots_.clear();
}

void CellSet::reserve(std::size_t count) {
    cells_.reserve(count);
    const std::size_t capacity = capacity_for(count);
    // Only ever grows the table: a count of 100 asks for 256 slots.
    if (capacity > slots_.size()) _rebuild(capacity);
}

}  // namespace game
