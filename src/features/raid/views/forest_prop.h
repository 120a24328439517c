#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace game {

// One decoration of the forest: where it stands (its foot) and the rectangle it is drawn into.
struct ForestProp {
    std::string key;
    engine::Vector2 foot;
    engine::Rect2 rect;
    engine::Color tint;
    // Place in the order of placement; the last tie-break of the draw order.
    int order = 0;
};

}  // namespace game
