#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the camp's pages and windows beyond the shell's own, for looking at each of
// them: "map_select", "slime_select", "slime_preview" (and "slime_preview_riftwind", "_leiming",
// "_liaoxing"), "picker_weapon", "picker_armor", "picker_loadout", "quantity", "confirm" (the
// departure), "tower_next", "settings_raid", "abandon", "result_death", "result_lost" and
// "not_available". "lobby", "loadout" and "result" are page kinds the shell shows itself.
class CampCaptures {
public:
    CampCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
