#pragma once

#include <vector>

#include "shell/builder_types.h"

namespace game {

// Screenshot kinds of the shop and the slime detail page: "shop_equipment", "shop_potion",
// "shop_skin" and "shop_slimes" (the tabs), "slime_detail_owned" (the deployed slime),
// "slime_detail_buyable" (the archer, for coins) and "slime_detail_closed" (a slime the shop does
// not sell). The forest raids with the archer and the fire mage are the shell's own "raid" on the
// prepared profiles "archer" and "fire_mage".
class ShopCaptures {
public:
    ShopCaptures() = delete;

    static std::vector<CaptureKind> kinds();
};

}  // namespace game
