#pragma once

#include <string>

#include "engine/core/vector2.h"

namespace game {

// A hit flash of the fire mage: a square picture at a point, shown until the weapon's clock
// reaches `end`, under the actors when large.
struct FireFlash {
    std::string uid;  // unique within the raid
    engine::Vector2 position;
    double lift = 0.0;  // drawn this far above the point
    double size = 0.0;  // px
    double end = 0.0;   // clock time
    bool under_actors = false;
};

}  // namespace game
