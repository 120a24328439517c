#pragma once

#include "engine/core/json_reader.h"

namespace game {

class ConfigCatalog;

// The summon pool's rules.
class SummonRules {
public:
    // A valid `summon_misses`: an object from pool id to the draws since that pool's last stone,
    // each whole, not negative and below the pool's `pity_limit`.
    static bool valid_progress(const engine::Json& value, const ConfigCatalog& catalog);
};

}  // namespace game
