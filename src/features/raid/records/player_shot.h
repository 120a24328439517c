#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.h"

namespace game {

// One flying player projectile, held in its weapon's list of shots, newest last. Collision and
// targeting use the ground point `position`; the picture is drawn `lift` px above it, turned to
// `direction`. The target is held by enemy uid and looked up again whenever it is used, so an
// enemy that died or left the raid is simply not found.
struct PlayerShot {
    std::string uid;  // unique within the raid; the views follow it
    engine::Vector2 position;
    engine::Vector2 direction{0.0, 1.0};  // unit
    std::int64_t damage = 0;              // of a direct hit, fixed at release
    double remaining = 0.0;               // px still to fly
    std::string target;                   // enemy uid; empty for none
    double speed = 0.0;                   // px/s
    double radius = 0.0;                  // sweep radius, px
    bool retarget = false;                // takes a new target when it has none
    // The picture: a package path and its full size in px.
    std::string texture;
    engine::Vector2 size;
    double lift = 0.0;
};

}  // namespace game
