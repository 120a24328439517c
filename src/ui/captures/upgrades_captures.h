#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the growth tree, each on a prepared profile: "upgrades_mid" (part of the tree
// lit, the chart paged on once and a node with an unlit prerequisite selected) and
// "upgrades_end" (the whole tree lit, the chart paged to its end and its last node selected).
// "upgrades" is the page kind itself, on a new profile.
class UpgradesCaptures {
public:
    UpgradesCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
