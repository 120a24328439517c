#include "features/session/summon_rules.h"

#include "core/config/config_catalog.h"
#include "features/session/profile_value.h"

namespace game {

bool SummonRules::valid_progress(const engine::Json& value, const ConfigCatalog& catalog) {
    if (!value.is_object()) return false;
    for (const auto& [pool_id, misses] : value.items()) {
        const auto pool = catalog.get<SummonPoolDef>(pool_id);
        if (!pool || !ProfileValue::whole_in(misses, 0, pool->pity_limit() - 1)) return false;
    }
    return true;
}

}  // namespace game
