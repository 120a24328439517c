#pragma once

#include <string>
#include <vector>

#include "engine/core/vector2.h"
#include "features/raid/records/rift_picture_kind.h"

namespace game {

// The picture of one auto-skill attack as plain data: the views draw it by `uid` and never write
// it. `position` is in world coordinates; `points` and `boundary` are relative to it.
struct RiftPicture {
    std::string uid;             // unique within the raid
    RiftPictureKind kind = RiftPictureKind::bolt;
    engine::Vector2 position;
    double rotation = 0.0;       // radians
    double radius = 24.0;        // px
    double age = 0.0;            // s
    double duration = 1.0;       // s
    bool reduced = false;        // the reduced-motion setting when the picture was made
    bool over_actors = false;    // drawn above the bodies, else on the ground under them
    bool visible = true;
    std::vector<engine::Vector2> points;    // the corners of a chain
    std::vector<engine::Vector2> boundary;  // the outline cut by the walls (acid, frost); empty: a full disc
};

}  // namespace game
