#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/generated/config_types.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/vector2.h"
#include "features/raid/records/attack_pictures.h"
#include "features/raid/records/enemy_attack_kind.h"
#include "features/raid/records/enemy_attack_view.h"
#include "features/raid/records/enemy_state.h"
#include "features/raid/records/raid_actor.h"

namespace game {

// One enemy of the raid, alive or dying, in the world's `enemies` in spawn order. Kept by uid:
// whatever refers to an enemy past one call keeps its uid, never a pointer or an index. A killed
// enemy stays with `alive` false until its death has played; readers test `alive` first.
struct EnemyRecord {
    // -- set at spawn
    std::string uid;  // unique within the raid
    std::string id;   // monster id
    std::shared_ptr<const MonsterDef> definition;
    std::shared_ptr<const SkillDef> skill;
    std::shared_ptr<const EnemyAttackDef> behavior;
    // The behaviour's kind (unknown without a behaviour row).
    EnemyAttackKind attack_kind = EnemyAttackKind::unknown;
    // The monster's effect pictures; empty without a visual row.
    AttackPictures fx;
    RaidActor body;
    engine::Vector2 position;
    engine::Vector2 home;
    std::int64_t hp = 0;
    std::int64_t max_hp = 0;
    bool alive = true;
    EnemyState state = EnemyState::idle;
    double cooldown = 0.0;
    double windup = 0.0;
    double recovery = 0.0;
    engine::Vector2 attack_direction{0.0, 1.0};
    // Time gathered towards the next coarse update; starts below 0 to stagger them.
    double far_elapsed = 0.0;

    // -- added by the modes
    double rift_attack_multiplier = 1.0;
    bool rift_elite = false;
    // Generated maps: the enemy's own loot stream.
    std::optional<engine::SeededStream> loot_rng;
    // Sent by the continuous spawner: never returns home.
    bool reinforcement = false;

    // -- enemy attacks
    // The warning of the attack in windup; none outside a windup.
    std::optional<EnemyAttackView> attack_view;
    engine::Vector2 attack_target;  // the player's centre at the start of the windup
    double charge_remaining = 0.0;
    double charge_time = 0.0;
    bool charge_hit = false;

    // -- map navigation
    double nav_probe_timer = 0.0;
    std::optional<engine::Vector2> nav_destination;
    bool nav_direct = false;
    double path_timer = 0.0;
    std::vector<engine::Vector2> path;

    // -- rift frost
    std::int64_t rift_slow_bp = 0;
    double rift_slow_remaining = 0.0;

    // Leaves `enemies` at the end of the step.
    bool removed = false;
};

}  // namespace game
