#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/fire_area.h"

namespace game {

// Burning ground left by a meteor: from its landing to `end` it checks at fixed times who stands
// in it and sets them burning.
struct FireField {
    std::string uid;  // unique within the raid
    engine::Vector2 point;
    double radius = 0.0;
    double start = 0.0;       // clock time of the landing
    double end = 0.0;
    double next_check = 0.0;  // clock time of the next contact check
    std::int64_t check_index = 0;  // number of the next check; the one at landing is 0
    double check_interval = 0.0;   // s, > 0
    std::int64_t damage = 0;       // per tick of the burn it sets
    FireArea area;                 // its picture, built once at the landing
};

}  // namespace game
