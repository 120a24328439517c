#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the stash beyond the shell's own ("stash", "stash_item", "bag",
// "bag_item"): "stash_page2", the second page of a stash that fills more than one, and
// "bulk_sell", the bulk-sale window over the stash.
class StashCaptures {
public:
    StashCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
