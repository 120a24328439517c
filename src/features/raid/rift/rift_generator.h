#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "features/raid/tower/tower_generator.h"

namespace game {

// The rooms of the rift trial: a tower floor whose enemies grow in tiers of `card_interval`
// floors, with the rift's own count, health and attack multipliers and an elite floor at the
// end of every tier. The tower's room, jitter and species draws stay as they are; the rift redraws
// only the total and the split from a stream of its own.
class RiftGenerator : public TowerGenerator {
public:
    static constexpr std::string_view VERSION = "rift_v1";
    static constexpr std::string_view RULE_ID = "rift_default";
    static constexpr std::string_view ENEMIES_PURPOSE_PREFIX = "rift-enemies:";
    // The fewest enemies a rift floor holds.
    static constexpr std::int64_t MIN_ENEMIES = 4;
    static constexpr std::string_view MISSING_RIFT_RULE = "缺少裂隙试炼规则";

    bool configure(const ConfigCatalog& catalog, std::string_view map_id) override;
    TowerFloor generate_floor(std::string_view seed_text, std::int64_t floor_number) override;

    // The tier of a floor, counted from 0: floors 1..card_interval are tier 0.
    std::int64_t tier(std::int64_t floor_number) const;

    std::shared_ptr<const RiftRuleDef> rift_rule;
};

}  // namespace game
