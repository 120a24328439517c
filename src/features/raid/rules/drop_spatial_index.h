#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/vector2.h"
#include "features/raid/records/drop_record.h"

namespace game {

// The landing points of the drops on the ground, filed in a grid of 44-pixel cells, so that
// "is another drop closer than 44 pixels?" reads nine cells whatever the number of drops. The
// world keeps it in step with its drop list lazily: it rebuilds it when the counts differ and
// clears it whenever a drop leaves.
class DropIndex {
public:
    // Both the cell edge and the spacing radius.
    static constexpr double CELL_SIZE = 44.0;

    void clear();
    // Files the point in its cell; a point that is not finite is counted but never found.
    void add(engine::Vector2 point);
    // Clears, then adds the position of every drop still in the list, in list order.
    void rebuild(const std::deque<DropRecord>& drops);
    // A filed point lies strictly closer than 44 pixels. A point that is not finite counts as
    // occupied: nothing may land there.
    bool occupied(engine::Vector2 point) const;

    std::int64_t count() const { return count_; }

private:
    using CellKey = std::pair<std::int64_t, std::int64_t>;
    static bool _cell_of(engine::Vector2 point, CellKey& out);

    std::map<CellKey, std::vector<engine::Vector2>> cells_;
    std::int64_t count_ = 0;
};

}  // namespace game
