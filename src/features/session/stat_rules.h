#pragma once

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "features/session/player_stats.h"
#include "features/session/profile_rules.h"

namespace game {

// The part of a player's stats that holds in the camp and in every raid alike.
class StatRules {
public:
    // The row's `max_hp` and `move_speed`; plus each piece in `worn` (slot to item id) whose
    // equipment row suits this player, so a weapon of another profession adds nothing; plus the
    // unlocked upgrades of the four stats.
    static PlayerStats camp_stats(const ConfigCatalog& catalog, const PlayerDef& player,
                                  const ProfileRules::EquipmentIndex& equipment, const engine::Json& worn,
                                  const engine::Json& upgrades);
};

}  // namespace game
