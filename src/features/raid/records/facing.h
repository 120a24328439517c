#pragma once

#include <array>
#include <string_view>

#include "engine/core/vector2.h"

namespace game {

// The four ways a body faces; a body's pictures come one per facing.
enum class Facing { down, up, left, right };

inline constexpr std::array<Facing, 4> FACINGS = {Facing::down, Facing::up, Facing::left, Facing::right};

// "down", "up", "left", "right": the names the picture files carry.
constexpr std::string_view to_string(Facing facing) {
    switch (facing) {
        case Facing::up: return "up";
        case Facing::left: return "left";
        case Facing::right: return "right";
        case Facing::down: break;
    }
    return "down";
}

// The unit vector of the facing; +y points down the screen.
constexpr engine::Vector2 to_vector(Facing facing) {
    switch (facing) {
        case Facing::up: return {0.0, -1.0};
        case Facing::left: return {-1.0, 0.0};
        case Facing::right: return {1.0, 0.0};
        case Facing::down: break;
    }
    return {0.0, 1.0};
}

}  // namespace game
