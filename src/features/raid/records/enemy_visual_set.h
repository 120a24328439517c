#pragma once

#include <map>
#include <string>

#include "features/raid/records/raid_actor.h"

namespace game {

// The pictures of one monster (package paths): walking and attack pictures by facing ("down",
// "up", "left", "right"), the three effect pictures of its attack views ("charge", "release",
// "impact"), and the height at which its body is shown.
struct EnemyVisualSet {
    RaidActor::DirectionTextures idle;
    RaidActor::DirectionTextures attack;
    std::map<std::string, std::string, std::less<>> fx;
    double body_display_size = 56.0;
};

}  // namespace game
