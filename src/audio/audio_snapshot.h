#pragma once

#include "engine/core/vector2.h"

namespace game {

// One sample of a running raid as the music and ambience hear it.
struct AudioSnapshot {
    // Enough living enemies close to the player.
    bool threat = false;
    // The player is extracting, or little raid time is left.
    bool extract = false;
    // Nearness of blocked cells around the player, 0..1.
    double canopy = 0.0;
    // Nearness of the closest glowing point, 0..1.
    double spore = 0.0;
    engine::Vector2 position;
    // The closest glowing point, or the player's position when none is in reach.
    engine::Vector2 spore_position;
};

}  // namespace game
