#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/vector2.h"
#include "features/raid/layout/cell.h"

namespace game {

// What the raid audio probe reads of a forest raid's map: its grid, which cells are open, and
// where things glow. The forest controller's map answers it; tests give fakes.
class RaidAudioMap {
public:
    struct Prop {
        std::string key;
        engine::Vector2 foot;
    };

    virtual ~RaidAudioMap() = default;

    // The cell holding the point; none for a point that is not finite.
    virtual std::optional<Cell> cell_at(engine::Vector2 point) const = 0;
    // The centre of the cell.
    virtual engine::Vector2 world_at(Cell cell) const = 0;
    virtual double cell_size() const = 0;
    virtual bool walkable(Cell cell) const = 0;
    // The beacon switch.
    virtual engine::Vector2 switch_position() const = 0;
    // The props of the map's art.
    virtual std::vector<Prop> props() const = 0;
};

}  // namespace game
