#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/rift_picture.h"

namespace game {

// One dart of the bolt skill in flight. The target is an enemy uid, looked up again before every
// flight segment, so a target that died or left the raid is simply not found.
struct RiftShot {
    engine::Vector2 position;
    engine::Vector2 direction{0.0, 1.0};  // unit
    std::string target;                   // enemy uid; empty for none
    double remaining = 0.0;               // px of flight left
    double speed = 0.0;                   // px/s
    double radius = 0.0;                  // px
    std::int64_t damage = 0;
    RiftPicture picture;
};

}  // namespace game
