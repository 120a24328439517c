#pragma once

#include <cstdint>

#include "features/raid/records/player_shot.h"

namespace game {

// A fireball in flight: homing, it stops at the first enemy it touches and sets it burning.
struct Fireball : PlayerShot {
    // Damage of each tick of the burn it sets, fixed at release.
    std::int64_t burn_damage = 0;
};

}  // namespace game
