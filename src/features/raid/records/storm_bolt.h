#pragma once

#include "features/raid/records/player_shot.h"

namespace game {

// An arc bolt in flight: homing, it stops at the first enemy it touches and splashes around it.
struct StormBolt : PlayerShot {
    // The splash row's radius times the raid's radius multiplier at release; 0 without a splash.
    double splash_radius = 0.0;
};

}  // namespace game
