#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "engine/core/seeded_stream.h"

namespace game {

// The summon pool's rules.
class SummonRules {
public:
    using Rewards = std::vector<std::shared_ptr<const SummonRewardDef>>;

    // The pool's reward rows in table order.
    static Rewards rewards(const ConfigCatalog& catalog, std::string_view pool_id);
    // Sum of the rows' weights; saturates instead of wrapping.
    static std::int64_t total_weight(const Rewards& entries);
    // A guaranteed draw takes the first stone row without drawing; any other draws one ticket
    // uniformly from 1 to the total weight and walks the rows in order. None when nothing can be
    // chosen.
    static std::shared_ptr<const SummonRewardDef> choose(const Rewards& entries, bool guaranteed,
                                                         engine::SeededStream& generator);
    // A valid `summon_misses`: an object from pool id to the draws since that pool's last stone,
    // each whole, not negative and below the pool's `pity_limit`.
    static bool valid_progress(const engine::Json& value, const ConfigCatalog& catalog);
    // The first exchange offer that unlocks the player, or none.
    static std::shared_ptr<const SummonExchangeDef> exchange_for_player(const ConfigCatalog& catalog,
                                                                        std::string_view player_id);
};

}  // namespace game
