#pragma once

#include <string>

#include "features/raid/records/lightning_links.h"

namespace game {

// The lightning of a finished sigil, shown a moment longer after its last pulse.
struct LingeringLightning {
    std::string uid;
    LightningLinks links;
    double seconds_left = 0.0;
};

}  // namespace game
