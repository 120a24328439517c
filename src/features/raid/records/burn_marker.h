#pragma once

#include <string>

#include "engine/core/vector2.h"

namespace game {

// The flame on a burning enemy's body and its small icon beside the head, kept while the enemy
// has a burn entry.
struct BurnMarker {
    std::string enemy;  // uid
    bool visible = false;
    double opacity = 1.0;
    engine::Vector2 position;       // the flame's centre: the enemy's ground point raised
    engine::Vector2 icon_position;  // the icon's centre
};

}  // namespace game
