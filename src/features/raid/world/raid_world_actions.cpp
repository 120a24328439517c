// The player's actions in a running raid: attacks, the active skill, ground aiming, the
// interaction button, dropping from the bag, releasing inputs, and damage dealt to enemies.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/numbers.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/world/raid_world.h"
#include "features/session/saturating_math.h"

namespace game {

namespace {

constexpr std::string_view SINGLE_ENEMY = "single_enemy";
constexpr std::string_view CHAIN_SIGIL = "chain_sigil";
constexpr std::string_view METEOR_GROUND = "meteor_ground";


// The weapon starts the cooldown of these two at their release.
bool cooldown_at_release(const SkillDef& skill) {
    return skill.target_mode() == CHAIN_SIGIL || skill.target_mode() == METEOR_GROUND;
}

}  // namespace

bool RaidWorld::_can_act() const {
    return is_ready && !paused && !input_blocked && session && session->raid.active && !session->raid.settling &&
           !_pending_settlement;
}

bool RaidWorld::_fire_magic() const {
    return player_weapon && player_weapon->kind() == PlayerWeapon::Kind::fire_magic;
}

void RaidWorld::_show_aim() {
    if (_fire_magic()) player_weapon->show_aim(*this);
}

std::shared_ptr<const SkillDef> RaidWorld::_own_skill(const SkillDef& skill) const {
    if (_basic_skill && _basic_skill.get() == &skill) return _basic_skill;
    if (_active_skill && _active_skill.get() == &skill) return _active_skill;
    return catalog ? catalog->get<SkillDef>(skill.id()) : nullptr;
}

// ---------------------------------------------------------------- attacks

void RaidWorld::request_basic_attack() {
    if (!_can_act() || ground_aiming) return;
    _attack_requested = true;
    // A press while busy stays valid for one whole attack, so that it starts the next one as soon
    // as one may start.
    if ((_pending_skill || _recovery_remaining > 0.0) && _basic_skill) {
        _basic_buffer = engine::Numbers::seconds(_basic_skill->windup_ms() + _basic_skill->recovery_ms());
    }
}

void RaidWorld::_start_attack(const SkillDef& skill) {
    if (_pending_skill || _recovery_remaining > 0.0) return;
    const std::shared_ptr<const SkillDef> row = _own_skill(skill);
    if (!row) return;
    _pending_skill = row;
    _last_attack_was_basic = row == _basic_skill;
    if (_last_attack_was_basic) _basic_buffer = 0.0;
    if (player_weapon) player_weapon->begin_draw(*row, *this);
    _windup = engine::Numbers::seconds(row->windup_ms());
    _recovery_remaining = engine::Numbers::seconds(row->windup_ms() + row->recovery_ms());
    if (_last_attack_was_basic) {
        const double cooldown = engine::Numbers::seconds(row->cooldown_ms());
        _attack_remaining = session ? session->rift_cooldown(cooldown, true) : cooldown;
    } else if (!cooldown_at_release(*row)) {
        start_skill_cooldown(engine::Numbers::seconds(row->cooldown_ms()));
    }
}

void RaidWorld::_resolve_player_attack(const SkillDef& skill, double leftover) {
    if (!session) return;
    const std::int64_t damage = session->player_skill_damage(skill, _stats().damage_bonus);
    if (player_weapon) {
        player_weapon->release(*this, skill, damage, leftover);
        return;
    }
    // The plain slime's melee slash around itself.
    double radius = skill.range();
    if (skill.target_mode() != SINGLE_ENEMY) radius *= session->rift_radius_multiplier();
    if (!std::isfinite(radius) || radius < 0.0) radius = 0.0;

    struct Target {
        std::string uid;
        double distance_squared;
    };
    std::vector<Target> targets;
    for (const EnemyRecord& enemy : enemies) {
        if (!enemy.alive || enemy.removed) continue;
        const double d2 = enemy.position.distance_squared_to(player_position);
        if (!(d2 <= radius * radius) || !_attack_path_clear(player_position, enemy.position)) continue;
        targets.push_back({enemy.uid, d2});
    }
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.distance_squared < b.distance_squared; });

    OneShotVisual slash;
    slash.texture = std::string(SLASH_TEXTURE);
    slash.position = player_position;
    slash.width = 2.0 * radius;
    slash.lifetime = SLASH_SECONDS;
    slash.fade = true;
    slash.z_index = SLASH_Z;
    presentation().show(slash);

    // By uid: a kill bursts loot and may change the lists, never the records already there.
    for (const Target& target : targets) {
        if (EnemyRecord* enemy = find_enemy(target.uid)) _damage_enemy(*enemy, damage);
        if (skill.target_mode() == SINGLE_ENEMY) break;
    }
}

// ---------------------------------------------------------------- the active skill

void RaidWorld::start_skill_cooldown(double seconds, double elapsed) {
    if (!std::isfinite(seconds)) seconds = 0.0;
    if (!std::isfinite(elapsed)) elapsed = 0.0;
    skill_cooldown_duration = session ? session->rift_cooldown(seconds) : seconds;
    skill_remaining = std::max(0.0, skill_cooldown_duration - elapsed);
}

void RaidWorld::request_skill() {
    if (_fire_magic()) {
        // Aims at the nearest valid enemy (or ahead) and casts at once; a refusal says nothing.
        if (begin_ground_aim()) commit_ground_aim();
        return;
    }
    if (!_can_act()) return;
    if (skill_remaining > 0.0) {
        _say(SKILL_COOLING);
        return;
    }
    _queue_active_request();
}

bool RaidWorld::_queue_active_request() {
    if (!_can_act() || skill_remaining > 0.0 || !_active_skill) return false;
    if (_pending_skill && !_last_attack_was_basic) return false;
    _active_requested = true;
    _try_active_request();
    return true;
}

void RaidWorld::_try_active_request() {
    if (!_active_requested || !_can_act() || _pending_skill) return;
    // An active skill never cuts the recovery of an active skill.
    if (_recovery_remaining > 0.0 && !_last_attack_was_basic) return;
    _active_requested = false;
    if (skill_remaining > 0.0 || !_active_skill) return;
    if (_fire_magic() && !valid_ground_point(ground_cast_point)) {
        _show_aim();
        return;
    }
    // It cuts the basic attack's recovery, never its windup.
    if (_last_attack_was_basic) _recovery_remaining = 0.0;
    _start_attack(*_active_skill);
    _show_aim();
}

// ---------------------------------------------------------------- ground aiming

bool RaidWorld::begin_ground_aim() {
    if (!_fire_magic() || !_can_act() || skill_remaining > 0.0 || !_active_skill) return false;
    if (_active_requested || (_pending_skill && !_last_attack_was_basic)) return false;
    ground_aiming = true;
    const double range = _active_skill->range();
    const EnemyRecord* nearest = nullptr;
    double best = range * range;
    for (const EnemyRecord& enemy : enemies) {
        if (!enemy.alive || enemy.removed) continue;
        const double d2 = enemy.position.distance_squared_to(player_position);
        if (d2 < best && valid_ground_point(enemy.position)) {
            best = d2;
            nearest = &enemy;
        }
    }
    engine::Vector2 point;
    if (nearest) {
        point = nearest->position;
    } else {
        // Ahead of the player; a skill without its targeting row aims at the player's feet.
        const auto targeting = catalog ? catalog->get<GroundTargetingDef>(_active_skill->id()) : nullptr;
        const double distance = targeting ? targeting->default_distance() : 0.0;
        engine::Vector2 aim = player_weapon->aim;
        if (!aim.is_finite()) aim = {};
        point = player_position + aim * (std::isfinite(distance) ? distance : 0.0);
    }
    update_ground_aim(point);
    return true;
}

void RaidWorld::update_ground_aim(engine::Vector2 point) {
    if (!ground_aiming || !_active_skill || !point.is_finite()) return;
    const double range = std::max(0.0, _active_skill->range());
    ground_aim_point = player_position + (point - player_position).limit_length(range);
    ground_aim_valid = valid_ground_point(ground_aim_point);
    _show_aim();
}

bool RaidWorld::valid_ground_point(engine::Vector2 point) const {
    if (!point.is_finite() || !_active_skill) return false;
    if (point.distance_to(player_position) > _active_skill->range() + 0.01) return false;
    if (point.x < 0.0 || point.y < 0.0 || point.x >= world_size.x || point.y >= world_size.y) return false;
    if (!_camera.point_on_screen(point)) return false;
    if (!_attack_path_clear(player_position, point)) return false;
    if (space.intersect_point(point, SOLID_LAYER)) return false;
    if (random_map) {
        const MapLayout* layout = random_map->map_layout();
        if (layout && layout->cell_size > 0) {
            const double size = static_cast<double>(layout->cell_size);
            const double cx = std::floor(point.x / size);
            const double cy = std::floor(point.y / size);
            constexpr double LARGEST_CELL = std::numeric_limits<int>::max();
            if (cx > LARGEST_CELL || cy > LARGEST_CELL) return false;
            if (!layout->walkable.contains({static_cast<int>(cx), static_cast<int>(cy)})) return false;
        }
    }
    return true;
}

bool RaidWorld::commit_ground_aim() {
    if (!ground_aiming) return false;
    ground_aiming = false;
    ground_aim_valid = false;
    if (!_can_act() || skill_remaining > 0.0 || !valid_ground_point(ground_aim_point)) {
        _show_aim();
        return false;
    }
    ground_cast_point = ground_aim_point;
    const bool queued = _queue_active_request();
    _show_aim();
    return queued;
}

void RaidWorld::cancel_ground_aim() {
    const bool fire = _fire_magic();
    if (fire) _active_requested = false;
    ground_aiming = false;
    ground_aim_valid = false;
    // A meteor still in windup is dropped; its cooldown starts only at its release.
    if (_pending_skill && _pending_skill->target_mode() == METEOR_GROUND) {
        _pending_skill.reset();
        _windup = 0.0;
        _recovery_remaining = 0.0;
    }
    if (fire) _show_aim();
}

// ---------------------------------------------------------------- interaction and the bag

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

    if (const int index = _nearest_drop(); index >= 0) {
        DropRecord& drop = drops[static_cast<std::size_t>(index)];
        const std::int64_t taken = std::min(drop.count, session->add_loot(drop.item_id, drop.count));
        if (taken <= 0) {
            _say(BAG_FULL);
            return;
        }
        drop.count -= taken;
        const auto item = catalog->get_item(drop.item_id);
        _say(std::string(PICKED_UP) + (item ? catalog->text(item->name_key()) : drop.item_id) + " ×" +
             std::to_string(taken));
        if (drop.count <= 0) {
            _remove_drop(drop);
        } else {
            drop.label = _drop_label(drop);
        }
        _sweep_between_steps();
        _update_hint();
        changed.emit();
        return;
    }
    if (const int index = _nearest_container(); index >= 0) {
        const ContainerRecord& container = containers[static_cast<std::size_t>(index)];
        _search_index = index;
        _search_uid = container.uid;
        _search_time = 0.0;
        _search_duration = session->search_seconds(*container.definition);
        if (!std::isfinite(_search_duration) || _search_duration < 0.0) _search_duration = 0.0;
        search_progress = 0.0;
        _update_hint();
        _say(SEARCH_STARTED);
        return;
    }
    if (random_map) random_map->unlock(*this);
    _sweep_between_steps();
}

bool RaidWorld::drop_item(std::string_view item_id, std::int64_t count) {
    if (!is_ready || !session || !session->raid.active || count <= 0) return false;
    // Refused before the bag gives anything up: an item with no ground form stays in the bag.
    const auto item = catalog->get_item(item_id);
    if (!item || !catalog->get<WorldDropDef>(item->world_drop_id())) {
        notice.emit(std::string(NO_GROUND_DROP));
        return false;
    }
    if (!session->discard(item_id, count)) return false;
    if (!_spawn_drop(item_id, count, player_position)) {
        // Cannot happen after the checks above; should it, the units go back rather than vanish.
        session->add_loot(item_id, count);
        return false;
    }
    changed.emit();
    return true;
}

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
    // No damage is no hit: no flash, no voice, no kill.
    if (damage <= 0 || !enemy.alive || enemy.removed) return;
    const std::int64_t before = enemy.hp;
    enemy.hp = std::max<std::int64_t>(0, SaturatingMath::sub(enemy.hp, damage));
    if (enemy.hp < before) {
        // An enemy's flash runs from the start of the step: its update later in the step is the
        // first to show it. Between steps that is the next step's start.
        enemy.body.hurt(stepping_ ? _step_start : _time);
        if (play_hit_audio) enemy_hit.emit(enemy.id, enemy.position);
    }
    if (enemy.hp <= 0) _kill_enemy(enemy);
}

}  // namespace game
