#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the raid's screens beyond the shell's own "raid" (the forest HUD) and "map"
// (the forest's map window): "raid_static" (the HUD on the static test map), "raid_tower" and
// "raid_rift" (the HUD on a floor), "raid_statuses" (the static map's HUD low on health with a
// potion status running), "map_tower" and "map_static" (the map window on a floor and on a static map) and "quick_potion"
// (the picker over the forest HUD).
class RaidCaptures {
public:
    RaidCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
