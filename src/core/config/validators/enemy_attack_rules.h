#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/config/raw_tables.h"

namespace game {

// Enemy attacks use exactly the parameters of their kind; every monster has a usable attack
// skill and one visual binding; continuous spawning runs only on forest maps with sound caps
// and ring, has candidates, and, once any rule exists, every monster can spawn.
class EnemyAttackRules {
public:
    static std::string validate(const RawTables& tables);

private:
    // The kind rules of one enemy_attack row: "" or the message.
    static std::string _check_attack(const nlohmann::json& attack);
};

}  // namespace game
