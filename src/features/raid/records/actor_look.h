#pragma once

#include <string>

#include "features/raid/records/facing_pictures.h"

namespace game {

// The pictures of a body (package paths), shared by every body that looks alike (one per monster,
// one for the player): the plain picture, the hit frame that only a body without facing pictures
// swaps in, the walking and attack pictures by facing, and the height the body is shown at. Set
// at spawn; the views choose among them every frame.
struct ActorLook {
    std::string texture;
    std::string hit_texture;
    FacingPictures walk;
    FacingPictures attack;
    double display_height = 56.0;
};

}  // namespace game
