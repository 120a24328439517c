#pragma once

#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/enemy_attack_kind.h"

namespace game {

// The look of one enemy attack view as the enemy attack rules fill it: a warning during a windup,
// a flying shot, a lingering ground zone, or a short flash after a strike or at an impact. The
// views draw it; the rules read none of it back (the fan's shape, which both share, is
// AttackGeometry's).
struct EnemyAttackView {
    // A warning during a windup, a shot in flight, a lingering zone, the flash after a strike, an
    // impact.
    enum class Phase { windup, projectile, zone, recover, impact };

    // Drawing layers, lowest first; all over the bodies.
    static constexpr int ZONE_LAYER = 0;
    static constexpr int WARNING_LAYER = 1;
    static constexpr int SHOT_LAYER = 2;
    static constexpr int FLASH_LAYER = 3;

    EnemyAttackKind kind = EnemyAttackKind::unknown;
    Phase phase = Phase::windup;
    engine::Vector2 direction{1.0, 0.0};
    double reach = 0.0;                // fan radius, lane length
    double arc_degrees = 0.0;
    double radius = 0.0;               // lane half-width: the shot radius, or the body radius of a charge
    double progress = 0.0;             // windup progress of a warning, elapsed share of a flash
    // The monster's effect pictures (package paths; empty for none).
    std::string charge_texture;
    std::string release_texture;
    std::string impact_texture;
    double area_radius = 0.0;          // blast or zone radius; 20 on impact flashes
    double spread_degrees = 0.0;
    int projectile_count = 1;          // lanes drawn
    engine::Vector2 target_offset;     // the locked target point minus `position` (warnings)
    engine::Vector2 position;          // where the view is placed in the world
    int layer = WARNING_LAYER;
    // Warnings and flashes redraw at every refresh; shots and zones only when their look changes
    // or they come back into view.
    bool animated = true;
};

}  // namespace game
