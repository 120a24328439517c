#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.h"
#include "features/raid/records/rift_picture.h"

namespace game {

// A lasting area of an auto-skill: circling blades, an acid pool or a pending meteor. It pulses
// whenever `elapsed` reaches `next` and ends when it reaches `duration`.
struct RiftArea {
    RiftPictureKind kind = RiftPictureKind::blade;  // blade, acid or meteor
    engine::Vector2 point;
    double radius = 0.0;
    std::int64_t damage = 0;
    double elapsed = 0.0;
    double next = 0.0;      // elapsed time of the next pulse
    double tick = 0.0;      // the period, s
    std::int64_t pulses = 0;
    double duration = 0.0;  // the lifetime, s
    RiftPicture picture;
};

}  // namespace game
