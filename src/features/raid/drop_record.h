#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/config/generated/config_types.h"
#include "engine/core/vector2.h"

namespace game {

// One stack lying on the ground, in the world's `drops`. Its view is drawn from this record.
struct DropRecord {
    std::string uid;  // unique within the raid
    std::string item_id;
    std::int64_t count = 0;
    // The landing point, set at once, also while the drop is still in flight.
    engine::Vector2 position;
    // The flight is over: the drop can be picked up and its label shows.
    bool landed = false;
    double age = 0.0;
    double offscreen_age = 0.0;
    std::shared_ptr<const WorldDropDef> rule;

    // Leaves `drops` at the end of the step.
    bool removed = false;
};

}  // namespace game
