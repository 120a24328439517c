/*
 * Resolves a monster's pictures to file paths, either through the catalog's visual rows or by a
 * fixed naming pattern. The row route turns asset ids into paths one slot at a time, so a gap in
 * the row costs only that slot. The pattern route needs no catalog and answers only for the names
 * listed here.
 */
#include "features/raid/rules/directional_art.h"

#include <array>
#include <cmath>
#include <string>

namespace game {

namespace {

// The shipped monsters whose pictures follow "assets/art/monsters/<name>_<direction>.svg".
constexpr std::array<std::string_view, 10> KNOWN_MONSTER_ART = {
    "moss", "sprout", "puffball", "wolf", "mushroom", "thornvine", "beetle", "crystal", "treant", "rift_shade"};

// The asset's picture into `slot`; an asset id without its row leaves the slot empty.
void put(std::string& slot, const ConfigCatalog& catalog, std::string_view asset_id) {
    if (asset_id.empty()) return;
    const auto asset = catalog.get<AssetDef>(asset_id);
    // The slot is written only when there is a path to put in it, so a failed lookup leaves it as
    // it was.
    if (asset && !asset->path().empty()) slot = asset->path();
}

}  // namespace

std::optional<EnemyVisualSet> DirectionalArt::for_monster(const ConfigCatalog& catalog, std::string_view monster_id) {
    for (const auto& row : catalog.rows<EnemyVisualDef>()) {
        if (row->monster_id() != monster_id) continue;
        EnemyVisualSet set;
        const double size = row->body_display_size();
        set.body_display_size = std::isfinite(size) && size > 0.0 ? size : DEFAULT_DISPLAY_SIZE;
        // In the order of FACINGS.
        const std::array<std::string_view, 4> idle = {row->down_asset_id(), row->up_asset_id(), row->left_asset_id(),
                                                      row->right_asset_id()};
        // The loop below pairs both arrays with FACINGS by index alone, so a change of order there
        // must be repeated here or a monster shows the wrong side.
        const std::array<std::string_view, 4> attack = {row->attack_down_asset_id(), row->attack_up_asset_id(),
                                                        row->attack_left_asset_id(), row->attack_right_asset_id()};
        for (std::size_t i = 0; i < FACINGS.size(); ++i) {
            put(set.idle[FACINGS[i]], catalog, idle[i]);
            put(set.attack[FACINGS[i]], catalog, attack[i]);
        }
        put(set.fx.charge, catalog, row->charge_asset_id());
        put(set.fx.release, catalog, row->release_asset_id());
        put(set.fx.impact, catalog, row->impact_asset_id());
        // Returning from inside the loop is what makes the first matching row win; later rows of
        // the same monster are not read.
        return set;
    }
    return std::nullopt;
}

FacingPictures DirectionalArt::for_asset(std::string_view asset_id) {
    FacingPictures textures;
    for (const std::string_view name : KNOWN_MONSTER_ART) {
        // The whole id must match: "mon_wolf_down" yields a wolf picture for each facing, while
        // "mon_wolf_up" yields an empty result.
        if (asset_id != "mon_" + std::string(name) + "_down") continue;
        for (const Facing facing : FACINGS) {
            textures[facing] =
                "assets/art/monsters/" + std::string(name) + "_" + std::string(to_string(facing)) + ".svg";
        }
        break;
    }
    return textures;
}

}  // namespace game
