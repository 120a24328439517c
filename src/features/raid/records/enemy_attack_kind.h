#pragma once

#include <string_view>

#include "engine/core/enum_names.h"

namespace game {

// The kinds of enemy attack the rules know, read once from the pack's `enemy_attack.kind`. A kind
// the rules do not know warns like a shot's lane and strikes nothing.
enum class EnemyAttackKind {
    unknown,
    hammer_sector,
    melee_sector,
    crystal_bolt,
    projectile,
    projectile_spread,
    charge,
    radial,
    ground_zone,
};

inline constexpr engine::EnumNames<EnemyAttackKind, 8> ENEMY_ATTACK_KIND_NAMES{{{
    {EnemyAttackKind::hammer_sector, "hammer_sector"},
    {EnemyAttackKind::melee_sector, "melee_sector"},
    {EnemyAttackKind::crystal_bolt, "crystal_bolt"},
    {EnemyAttackKind::projectile, "projectile"},
    {EnemyAttackKind::projectile_spread, "projectile_spread"},
    {EnemyAttackKind::charge, "charge"},
    {EnemyAttackKind::radial, "radial"},
    {EnemyAttackKind::ground_zone, "ground_zone"},
}}};

// The kind the pack's text names; `unknown` for any other text.
constexpr EnemyAttackKind enemy_attack_kind(std::string_view text) {
    return ENEMY_ATTACK_KIND_NAMES.find(text).value_or(EnemyAttackKind::unknown);
}

// The pack's text of the kind; empty for `unknown`.
constexpr std::string_view to_string(EnemyAttackKind kind) { return ENEMY_ATTACK_KIND_NAMES.name(kind); }

// A fan struck in front of the enemy.
constexpr bool is_sector(EnemyAttackKind kind) {
    return kind == EnemyAttackKind::hammer_sector || kind == EnemyAttackKind::melee_sector;
}

// Shots that fly from the enemy.
constexpr bool is_shot(EnemyAttackKind kind) {
    return kind == EnemyAttackKind::crystal_bolt || kind == EnemyAttackKind::projectile ||
           kind == EnemyAttackKind::projectile_spread;
}

}  // namespace game
