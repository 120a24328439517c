/*
 * Works out what unlocked upgrades give, which nodes are open, and what an older profile is owed.
 * Unlock flags come from the profile's JSON, while stats, amounts and prerequisites come from
 * catalog rows, so a bonus needs both. Nothing is kept between calls, and only migrate changes its
 * argument.
 */
#include "features/session/growth_rules.h"

#include <set>
#include <string>

#include "core/config/config_catalog.h"
#include "features/session/profile_value.h"
#include "features/session/saturating_math.h"

namespace game {

std::int64_t GrowthRules::bonus(const ConfigCatalog& catalog, const engine::Json& upgrades, std::string_view stat) {
    if (!upgrades.is_object()) return 0;
    std::int64_t total = 0;
    for (const auto& [id, unlocked] : upgrades.items()) {
        if (!unlocked.is_boolean() || !unlocked.get<bool>()) continue;
        const auto row = catalog.get<UpgradeDef>(id);
        if (!row || row->stat() != stat) continue;
        total = SaturatingMath::add(total, row->amount());
    }
    return total;
}

bool GrowthRules::unlocked(const engine::Json& upgrades, std::string_view upgrade_id) {
    return ProfileValue::flag_or(upgrades, upgrade_id, false);
}

bool GrowthRules::is_open(const ConfigCatalog& catalog, const engine::Json& upgrades, std::string_view upgrade_id) {
    const auto row = catalog.get<UpgradeDef>(upgrade_id);
    if (!row) return false;
    const engine::Json& prerequisite = row->prerequisite_id();
    // Only the prerequisite's flag is consulted, not whether it has a row; whether the node itself
    // is already unlocked plays no part.
    return !prerequisite.is_string() || unlocked(upgrades, prerequisite.get_ref<const std::string&>());
}

std::int64_t GrowthRules::locked_path_bonus(const ConfigCatalog& catalog, const engine::Json& upgrades,
                                            std::string_view upgrade_id) {
    const auto node = catalog.get<UpgradeDef>(upgrade_id);
    if (!node) return 0;
    std::int64_t total = 0;
    std::shared_ptr<const UpgradeDef> step = node;
    // Each row counts once: a loop is cut where it comes back, so the walk takes at most as many
    // steps as there are upgrade rows.
    std::set<std::string, std::less<>> visited = {node->id()};
    const std::size_t limit = catalog.rows<UpgradeDef>().size();
    for (std::size_t walked = 0; walked < limit; ++walked) {
        const engine::Json& prerequisite = step->prerequisite_id();
        if (!prerequisite.is_string()) break;
        const std::string& id = prerequisite.get_ref<const std::string&>();
        // An unlocked prerequisite ends the walk before its amount is counted. With links A to B
        // to A, both locked, a walk from A visits B, then stops on A's id.
        if (unlocked(upgrades, id) || !visited.insert(id).second) break;
        step = catalog.get<UpgradeDef>(id);
        if (!step) break;
        // Another stat adds nothing but does not end the walk: locked guard 2, agility 5 and guard
        // 3 above a guard node give 5.
        if (step->stat() == node->stat()) total = SaturatingMath::add(total, step->amount());
    }
    return total;
}

void GrowthRules::migrate(engine::Json& profile) {
    if (!profile.is_object() || profile.contains("growth_tree_version")) return;
    std::int64_t refunded = 0;
    const auto upgrades = profile.find("upgrades");
    if (upgrades != profile.end() && upgrades->is_object()) {
        for (const char* branch : {"agility", "courage", "guard"}) {
            for (int tier : {2, 3}) {
                if (unlocked(*upgrades, std::string("upgrade_") + branch + "_" + std::to_string(tier))) ++refunded;
            }
        }
    }
    std::int64_t growth = 0;
    // With growth 4 and only upgrade_agility_2 and upgrade_guard_3 unlocked, growth becomes 6.
    if (refunded > 0 && profile.contains("growth") && ProfileValue::whole(profile["growth"], growth)) {
        profile["growth"] = growth + refunded;
    }
    // Set even when nothing was refunded; the key's presence, whatever its value, makes later
    // calls return early.
    profile["growth_tree_version"] = 1;
}

}  // namespace game
