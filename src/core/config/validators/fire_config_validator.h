#pragma once

#include <string>

#include "core/config/raw_tables.h"

namespace game {

// The player's fire: burns of whole ticks on one shared interval, on-hit statuses only on homing
// skills, meteor skills paired with their meteor and aiming rows, the meteor's blast as wide as
// its burning ground, sound aiming bounds, a cooldown that outlasts one cast's fire, and burning
// grounds that check contact in whole steps at least as often as they burn.
class FireConfigValidator {
public:
    static std::string validate(const RawTables& tables);
};

}  // namespace game
