#pragma once

#include <string_view>

namespace game {

// Where an enemy is in its life: at rest, hunting the player, in the three parts of an attack,
// walking home, and once killed dying (its body falling) then dead (lying until it leaves).
enum class EnemyState { idle, chase, windup, charge, recover, returning, dying, dead };

// "idle", "chase", "windup", "charge", "recover", "return", "dying", "dead": the words of the
// raid's trace.
constexpr std::string_view to_string(EnemyState state) {
    switch (state) {
        case EnemyState::chase: return "chase";
        case EnemyState::windup: return "windup";
        case EnemyState::charge: return "charge";
        case EnemyState::recover: return "recover";
        case EnemyState::returning: return "return";
        case EnemyState::dying: return "dying";
        case EnemyState::dead: return "dead";
        case EnemyState::idle: break;
    }
    return "idle";
}

// In the attack: "windup", "charge" or "recover".
constexpr bool in_attack(EnemyState state) {
    return state == EnemyState::windup || state == EnemyState::charge || state == EnemyState::recover;
}

}  // namespace game
