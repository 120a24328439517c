#pragma once

#include "engine/core/vector2.h"

namespace game {

// A body's attack pose: what strikes (the player's bow or staff, an enemy's hammer or other
// blow), which part of the attack runs and how far, and the way it strikes. The rules turn an
// attacking body to its strike; the views squash, stretch and lean it and show its attack
// pictures.
struct BodyPose {
    // A hammer leans the body into its blow; every other kind only squashes and stretches it.
    enum class Kind { none, bow, staff, hammer, strike };
    enum class Phase { none, windup, charge, recover };

    Kind kind = Kind::none;
    Phase phase = Phase::none;
    double progress = 0.0;  // 0..1 through the windup or the recovery
    engine::Vector2 direction{1.0, 0.0};

    bool attacking() const { return phase != Phase::none; }

    bool operator==(const BodyPose&) const = default;
};

}  // namespace game
