#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"

namespace game {

// Kill counts per species and the one-time milestone rewards.
class BestiaryRules {
public:
    static constexpr std::int64_t MAX_COUNT = 2147483647;

    // The entry rows by ascending `sort_order`.
    static std::vector<std::shared_ptr<const BestiaryEntryDef>> entries(const ConfigCatalog& catalog);
    // The entry's milestones by ascending `required_kills`.
    static std::vector<std::shared_ptr<const BestiaryRewardDef>> rewards(const ConfigCatalog& catalog,
                                                                         std::string_view entry_id);
    // The saved count of a species (0 when absent or not a whole number).
    static std::int64_t count(const engine::Json& profile, std::string_view monster_id);
    static bool claimed(const engine::Json& profile, std::string_view reward_id);
    // Not claimed, its entry exists and the saved count of its species reaches the threshold.
    static bool claimable(const engine::Json& profile, const ConfigCatalog& catalog,
                          const BestiaryRewardDef& reward);
    static std::int64_t available_count(const engine::Json& profile, const ConfigCatalog& catalog);
    // `bestiary_counts`: species to 0..MAX_COUNT. `bestiary_claimed`: reward ids without
    // duplicates, each reached by its species' saved count. Absent keys are valid.
    static bool valid(const engine::Json& profile, const ConfigCatalog& catalog);
};

}  // namespace game
