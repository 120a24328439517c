#pragma once

#include "features/raid/records/attack_pictures.h"
#include "features/raid/records/facing_pictures.h"

namespace game {

// The pictures of one monster from its visual row (package paths): walking and attack pictures by
// facing, the effect pictures of its attack views, and the height at which its body is shown.
struct EnemyVisualSet {
    FacingPictures idle;
    FacingPictures attack;
    AttackPictures fx;
    double body_display_size = 56.0;
};

}  // namespace game
