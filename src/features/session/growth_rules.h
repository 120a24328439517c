#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/json_reader.h"

namespace game {

class ConfigCatalog;

// The growth tree's arithmetic: bonuses of unlocked nodes, whether a node can be bought, and the
// migration of older profiles. The pack does not enforce the tree's shape, so prerequisite links
// may form loops; every walk along them stops after as many steps as there are upgrade rows.
class GrowthRules {
public:
    // Sum of `amount` over the upgrades marked true whose row exists and whose `stat` is `stat`.
    static std::int64_t bonus(const ConfigCatalog& catalog, const engine::Json& upgrades, std::string_view stat);
    // The upgrades object marks the node true (false and absent count as locked).
    static bool unlocked(const engine::Json& upgrades, std::string_view upgrade_id);
    // The node exists and has no prerequisite, or its prerequisite is unlocked.
    static bool is_open(const ConfigCatalog& catalog, const engine::Json& upgrades, std::string_view upgrade_id);
    // Walking up from the node's prerequisite while it is locked: the summed `amount` of those
    // prerequisites whose `stat` is the node's own, i.e. what lighting the path up to the node
    // adds before the node itself.
    static std::int64_t locked_path_bonus(const ConfigCatalog& catalog, const engine::Json& upgrades,
                                          std::string_view upgrade_id);
    // A profile from before the tree was reshaped (no `growth_tree_version`) gets one growth point
    // back for each unlocked tier-2 and tier-3 node of the agility, courage and guard branches;
    // the nodes stay unlocked. Changes the profile in place.
    static void migrate(engine::Json& profile);
};

}  // namespace game
