#pragma once

#include <string>

#include "engine/core/vector2.h"

namespace game {

// A short-lived picture of a weapon (a hit flash), aged by the weapon's advance and removed when
// its time is out or the weapon is cleared.
struct WeaponEffect {
    std::string uid;      // unique within the raid; the views follow it
    std::string texture;  // package path
    engine::Vector2 position;  // ground point
    double lift = 0.0;         // drawn this far above it
    engine::Vector2 size;      // px
    double rotation = 0.0;     // radians
    double seconds_left = 0.0;
    double opacity = 1.0;
};

}  // namespace game
