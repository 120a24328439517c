#pragma once

#include <string>
#include <string_view>

#include "core/config/raw_tables.h"

namespace game {

// Potions: the one shared rule consumable_default with the fixed stacking policy, one status per
// kind and tier (only regen ticks, in whole ticks), one effect per consumable (a heal, or a
// status of its own tier), the shared cooldown, consumable items and consumables one to one, and
// no status that no consumable uses.
class PotionConfigValidator {
public:
    static constexpr std::string_view RULE_ID = "consumable_default";

    static std::string validate(const RawTables& tables);
};

}  // namespace game
