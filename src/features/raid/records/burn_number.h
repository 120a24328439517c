#pragma once

#include <string>

#include "engine/core/vector2.h"

namespace game {

// The damage of one burn tick, rising from above the enemy and fading out.
struct BurnNumber {
    std::string uid;  // unique within the raid
    std::string text;
    engine::Vector2 origin;    // top-left corner at the tick
    engine::Vector2 position;  // where it stands now
    double start = 0.0;        // clock times
    double end = 0.0;
    double opacity = 1.0;
};

}  // namespace game
