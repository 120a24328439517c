/*
 * Checks the bestiary in two passes that share the entry rows: first entries against monsters,
 * then rewards against entries. Each pass gathers the keys it has seen in sets, refusing repeats
 * on the way, and afterwards looks for owners that were never covered. The first failure is
 * returned as text, an empty text means success.
 */
#include "core/config/validators/bestiary_config_validator.h"

#include <cstdint>
#include <set>
#include <utility>

#include "core/config/validators/raw_rows.h"

namespace game {

std::string BestiaryConfigValidator::validate(const RawTables& tables) {
    const auto& entries = RawRows::table(tables, "bestiary_entry");
    std::set<std::string, std::less<>> species;
    std::set<std::int64_t> orders;
    for (const auto& entry : entries) {
        const bool new_species = species.insert(RawRows::text(entry, "monster_id")).second;
        const bool new_order = orders.insert(RawRows::whole(entry, "sort_order")).second;
        if (!new_species || !new_order) return "bestiary_entry: duplicate species or display order";
    }
    // Runs after the set is complete, since a monster's entry may stand anywhere in the table.
    for (const auto& monster : RawRows::table(tables, "monster")) {
        if (!species.contains(RawRows::id(monster)))
            return "bestiary_entry: missing species " + RawRows::id(monster);
    }
    const RawRows::Index entry_index = RawRows::index_by(entries, "id");
    // Keyed by entry and kill count together: two entries may both have a reward at 10 kills, but
    // a second one at 10 for the same entry is refused.
    std::set<std::pair<std::string, std::int64_t>> thresholds;
    std::set<std::string, std::less<>> rewarded;
    for (const auto& reward : RawRows::table(tables, "bestiary_reward")) {
        const std::string entry_id = RawRows::text(reward, "bestiary_entry_id");
        if (!RawRows::find(entry_index, entry_id)) return "bestiary_reward: invalid entry";
        if (!thresholds.emplace(entry_id, RawRows::whole(reward, "required_kills")).second) {
            return "bestiary_reward: duplicate threshold";
        }
        rewarded.insert(entry_id);
    }
    // An entry that no reward row named has no milestones.
    for (const auto& entry : entries) {
        if (!rewarded.contains(RawRows::id(entry)))
            return "bestiary_reward: missing milestones for " + RawRows::id(entry);
    }
    return {};
}

}  // namespace game
