#include "features/raid/enemy_combat.h"

#include "features/raid/enemy_record.h"
#include "features/raid/raid_world.h"

namespace game {

// Enemy attacks have no effect yet: a windup ends without a hit and no shot is ever made.

void EnemyCombat::begin(RaidWorld&, EnemyRecord& enemy) { enemy.attack_warning = true; }

void EnemyCombat::update_pose(RaidWorld&, EnemyRecord&) {}

void EnemyCombat::release(RaidWorld&, EnemyRecord& enemy) { clear_warning(enemy); }

void EnemyCombat::advance_charge(RaidWorld&, EnemyRecord& enemy, double) {
    enemy.state = "recover";
    enemy.recovery = enemy.skill ? static_cast<double>(enemy.skill->recovery_ms()) / 1000.0 : 0.0;
}

void EnemyCombat::clear_warning(EnemyRecord& enemy) { enemy.attack_warning = false; }

void EnemyCombat::update_projectiles(RaidWorld&, double) {}

void EnemyCombat::update_effects(RaidWorld&, double) {}

void EnemyCombat::clear(RaidWorld& world) {
    for (EnemyRecord& enemy : world.enemies) clear_warning(enemy);
    world.projectiles.clear();
}

}  // namespace game
