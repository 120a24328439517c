#pragma once

#include <string>

#include "engine/core/vector2.h"

namespace game {

// A picture shown once at a world point for a short time (a slash, an impact flash), with no
// bearing on the rules. Without its picture nothing is shown.
struct OneShotVisual {
    std::string texture;  // package path
    engine::Vector2 position;
    // Scaled uniformly to this width when above 0, else to `height` when above 0, else unscaled.
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;  // radians
    double lifetime = 0.0;  // seconds on screen
    bool fade = true;       // from opaque to transparent over the lifetime
    int z_index = 0;
};

}  // namespace game
