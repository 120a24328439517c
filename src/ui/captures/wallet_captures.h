#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the wallet's two windows over the lobby: "exchange" (the new profile's gems,
// two portions chosen) and "rewarded_ad_idle", the ad window after a press with the shipped stub
// provider standing behind the placement. The stub fails every load at once, so idle is the only
// stage it can be seen in: the picture shows its notice and the day's count left untouched.
class WalletCaptures {
public:
    WalletCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
