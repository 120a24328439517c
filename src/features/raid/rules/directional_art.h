#pragma once

#include <optional>
#include <string_view>

#include "core/config/config_catalog.h"
#include "features/raid/records/enemy_visual_set.h"
#include "features/raid/records/facing_pictures.h"

namespace game {

// Where a monster's pictures come from: its `enemy_visual` row, read once per monster and raid.
class DirectionalArt {
public:
    static constexpr double DEFAULT_DISPLAY_SIZE = 56.0;

    // The set of the first `enemy_visual` row of the monster, in table order; none without one.
    // An asset id without its row leaves that slot out (the body falls back to its plain
    // picture); a display size that is not a positive number is 56.
    static std::optional<EnemyVisualSet> for_monster(const ConfigCatalog& catalog, std::string_view monster_id);
    // The walking pictures by facing of a few known idle assets (the shipped monsters' "down"
    // pictures), for a monster that has no visual row; empty for any other asset.
    static FacingPictures for_asset(std::string_view asset_id);
};

}  // namespace game
