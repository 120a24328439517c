#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the rift card windows, each on a rift raid of the shipped pack:
// "rift_choice" (the starter choice with its second card previewed) and "rift_deck" (the starter
// taken, then the run deck on it) and "rift_room" (the starter taken, the first floor fought).
class RiftCaptures {
public:
    RiftCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
