#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/config/config_catalog.h"

namespace game {

// What a potion is and how it reads, apart from the raid state it acts on.
class PotionRules {
public:
    // The status row of a status potion; none for an instant potion.
    static std::shared_ptr<const StatusEffectDef> status_of(const ConfigCatalog& catalog, const ConsumableDef& potion);
    // The effect row of an instant potion; none for a status potion.
    static std::shared_ptr<const EffectDef> effect_of(const ConfigCatalog& catalog, const ConsumableDef& potion);
    // The status kind, or "heal" for an instant potion.
    static std::string family(const ConfigCatalog& catalog, const ConsumableDef& potion);
    // `use_time_ms` shortened by whole percentage points, in seconds.
    static double use_seconds(const ConsumableDef& potion, std::int64_t use_reduction);
    // The effect text of the potion's item page and picker.
    static std::string description(const ConfigCatalog& catalog, const ConsumableDef& potion,
                                   std::int64_t heal_amount, double use_seconds);
};

}  // namespace game
