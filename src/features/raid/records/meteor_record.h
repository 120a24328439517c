#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/fire_area.h"

namespace game {

// A meteor in the air, from its release to its landing on the fire mage's clock.
struct MeteorRecord {
    std::string uid;  // unique within the raid
    engine::Vector2 point;  // the landing point
    double start = 0.0;     // clock time of the release
    double land = 0.0;      // clock time of the landing
    FireArea warning;       // the circle under it
    double radius = 0.0;         // blast radius, px, with the raid's multiplier at release
    double ground_radius = 0.0;  // of the burning ground it leaves, likewise
    std::int64_t damage = 0;       // of the blast, fixed at release
    std::int64_t burn_damage = 0;  // per tick of the ground's burn, fixed at release
    // The falling picture as the last sub-step placed it: its anchor point, and whether it shows.
    engine::Vector2 art_position;
    bool art_visible = true;
};

}  // namespace game
