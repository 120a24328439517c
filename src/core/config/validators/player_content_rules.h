#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "core/config/raw_tables.h"

namespace game {

// Players, skills, gear, shop offers and summons: every skill has exactly the projectile, homing
// and chain rows its target mode needs; every weapon and armour item has one matching equipment
// row; there is one starting player; shop offers sell what their category says; summon pools
// hold one stone prize within the weight cap; and every character has at most one way of being
// unlocked.
class PlayerContentRules {
public:
    using Players = std::set<std::string, std::less<>>;

    static constexpr std::int64_t WEIGHT_CAP = 2147483647;

    // Ends with the summon rules.
    static std::string validate(const RawTables& tables);

private:
    // `unlocked` holds the characters the shop already unlocks and gains the exchanged ones.
    static std::string _validate_summons(const RawTables& tables, const std::string& starting_player,
                                         Players& unlocked);
};

}  // namespace game
