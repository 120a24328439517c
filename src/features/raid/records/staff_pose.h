#pragma once

#include <cmath>
#include <numbers>

#include "engine/core/vector2.h"

namespace game {

// The storm staff on the mage's body as the last pose left it: its grip point from the body's
// ground point, its turn (0 stands it upright), and its width factor. The picture is `size`,
// gripped at `grip` of its height from the top.
struct StaffPose {
    engine::Vector2 position{18.0, -13.0};
    double rotation = 0.0;
    double width_scale = 1.0;
    engine::Vector2 size{18.0, 36.0};
    double grip = 0.76;

    // Stands the staff a fraction `t` of the way from its resting place to its casting place, the
    // turn taken the short way round.
    void place_between(engine::Vector2 rest, double rest_turn, engine::Vector2 cast, double cast_turn, double t) {
        position = rest.lerp(cast, t);
        rotation = rest_turn + std::remainder(cast_turn - rest_turn, 2.0 * std::numbers::pi) * t;
    }
};

}  // namespace game
