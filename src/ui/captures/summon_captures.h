#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the summon shop: "shop_summon" (the tab), "summon_circle" (the circle held
// at a fixed point of its animation), the windows "summon_odds", "summon_detail" (the storm
// mage), "summon_exchange" (on the prepared profile "summon_stone", with a stone to redeem),
// "summon_result" (a stone, with its way to the exchange) and "summon_ten_result" (ten fixed
// prizes). The storm mage's raid is the shell's own "raid" on the prepared profile "storm_mage".
class SummonCaptures {
public:
    SummonCaptures() = delete;

    // The circle's phase in its picture: just past the middle, with bolts and a turned star.
    static constexpr double CIRCLE_PHASE = 0.6;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
