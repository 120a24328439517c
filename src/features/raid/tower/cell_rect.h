#pragma once

#include "features/raid/layout/cell.h"

namespace game {

// A rectangle of grid cells: its top-left cell and its size in cells. Covers x in
// [left, left + width) and y in [top, top + height).
struct CellRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool contains(Cell cell) const {
        return cell.x >= left && cell.y >= top && cell.x - left < width && cell.y - top < height;
    }

    friend bool operator==(const CellRect&, const CellRect&) = default;
};

}  // namespace game
