#pragma once

#include "features/raid/records/rift_picture.h"

namespace game {

// A short-lived picture of an auto-skill (a chain, a frost burst, a pulse, a meteor's impact),
// shown until `left` runs out.
struct RiftEffect {
    RiftPicture picture;
    double left = 0.0;  // s
};

}  // namespace game
