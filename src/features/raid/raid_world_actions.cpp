// The player's actions in a running raid: attacks, the active skill, ground aiming, the
// interaction button, dropping from the bag, releasing inputs, and damage dealt to enemies.
#include <algorithm>
#include <cmath>
#include <string>

#include "features/raid/raid_world.h"

namespace game {

bool RaidWorld::_can_act() const {
    return is_ready && !paused && !input_blocked && session && session->raid.active && !session->raid.settling &&
           !_pending_settlement;
}

void RaidWorld::request_basic_attack() {}

void RaidWorld::request_skill() {}

void RaidWorld::start_skill_cooldown(double seconds, double elapsed) {
    if (!std::isfinite(seconds)) seconds = 0.0;
    if (!std::isfinite(elapsed)) elapsed = 0.0;
    skill_cooldown_duration = session ? session->rift_cooldown(seconds) : seconds;
    skill_remaining = std::max(0.0, skill_cooldown_duration - elapsed);
}

bool RaidWorld::begin_ground_aim() { return false; }

void RaidWorld::update_ground_aim(engine::Vector2) {}

bool RaidWorld::commit_ground_aim() { return false; }

void RaidWorld::cancel_ground_aim() {
    ground_aiming = false;
    ground_aim_valid = false;
}

bool RaidWorld::valid_ground_point(engine::Vector2) const { return false; }

void RaidWorld::request_interact() {
    if (!session) return;
    // A settlement started outside the world (giving up in the settings window) failed to save.
    if (session->raid.settling && !_pending_settlement) {
        _finish(false, SETTLEMENT_RETRY);
        return;
    }
    if (_pending_settlement) {
        const PendingSettlement retry = *_pending_settlement;
        _pending_settlement.reset();
        _finish(retry.success, retry.reason);
        return;
    }
    if (!_can_act() || is_searching()) return;
    // Pickup, search and the map's own interaction follow here.
    _sweep_between_steps();
}

bool RaidWorld::drop_item(std::string_view, std::int64_t) { return false; }

void RaidWorld::release_inputs() {
    _active_requested = false;
    _basic_buffer = 0.0;
    cancel_ground_aim();
    move_input = {};
    attack_held = false;
    _attack_requested = false;
    player_body.velocity = {};
}

void RaidWorld::_damage_enemy(EnemyRecord& enemy, std::int64_t damage, bool play_hit_audio) {
    if (!enemy.alive || enemy.removed) return;
    const std::int64_t before = enemy.hp;
    enemy.hp = damage > 0 ? std::max<std::int64_t>(0, enemy.hp - damage) : enemy.hp;
    if (enemy.hp < before) {
        enemy.body.hurt();
        if (play_hit_audio) enemy_hit.emit(enemy.id, enemy.position);
    }
    if (enemy.hp <= 0) _kill_enemy(enemy);
}

void RaidWorld::_start_attack(const SkillDef&) {}

void RaidWorld::_resolve_player_attack(const SkillDef&, double) {}

bool RaidWorld::_queue_active_request() { return false; }

void RaidWorld::_try_active_request() {}

}  // namespace game
