#pragma once

#include <vector>

#include "engine/core/vector2.h"
#include "features/raid/records/enemy_attack_view.h"

namespace game {

// The shapes of enemy attacks, shared by the attack rules and the views so that the area drawn
// and the area hit are the same polygon, and the square an attack view needs on screen.
class AttackGeometry {
public:
    // Points of the arc of a fan; the closed polygon is the origin, 25 arc points, the origin.
    static constexpr int SECTOR_CHORDS = 24;

    // The fan of radius `reach` and total angle `angle_degrees` about +x: 27 points.
    static std::vector<engine::Vector2> sector_points(double reach, double angle_degrees);
    // Whether a circle at `target` of `target_radius` touches the fan placed at `origin` and
    // turned to `facing` (inside it, or within the radius of one of its 26 edges).
    static bool sector_hits(engine::Vector2 origin, engine::Vector2 facing, engine::Vector2 target,
                            double target_radius, double reach, double angle_degrees);
    // Half-side of the square around the view's `position` that must meet the grown viewport for
    // the view to be shown.
    static double extent(const EnemyAttackView& view);
};

}  // namespace game
