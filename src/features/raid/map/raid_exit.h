#pragma once

#include <string>

#include "engine/core/vector2.h"
#include "features/raid/layout/map_exit.h"

namespace game {

// An exit of the running map: the layout's exit plus what the raid keeps of it. The beacon and
// its label are drawn by the map view from this record (a locked exit dimmed).
struct RaidExit : MapExit {
    // Centre point of the exit's cell.
    engine::Vector2 position;
    // Seconds channelled so far.
    double time = 0.0;
    // The text under the beacon: the name and " · 待点亮" or " · 可撤离".
    std::string label;
};

}  // namespace game
