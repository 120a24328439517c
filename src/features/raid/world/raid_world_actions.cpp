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

// Turns player requests into attacks, casts, pickups, searches and drops, and applies damage to
// enemies. An attack goes through _start_attack, which records the skill and its timers in
// attack_, and its result comes later through _resolve_player_attack. With a fire weapon the
// active skill first passes through ground aiming: begin, update and commit fill ground_, then
// _queue_active_request hands over to _try_active_request, which may start it at once or leave it
// waiting. Most entry points ask can_act first, so a pause, blocked input or a settlement stops
// them.
constexpr std::string_view SINGLE_ENEMY = "single_enemy";
constexpr std::string_view CHAIN_SIGIL = "chain_sigil";
constexpr std::string_view METEOR_GROUND = "meteor_ground";


// The weapon starts the cooldown of these two at their release.
bool cooldown_at_release(const SkillDef& skill) {
    // Used by _start_attack to skip the cooldown for these modes. A cast dropped during its windup
    // therefore costs no cooldown.
    return skill.target_mode() == CHAIN_SIGIL || skill.target_mode() == METEOR_GROUND;
}

}  // namespace

// The session_ test must stay ahead of the raid fields, as it guards the dereference. A pending
// settlement also counts as unable to act, which is why request_interact handles settlements
// before it asks this.
bool RaidWorld::can_act() const {
    return ready_ && !paused_ && !input_blocked_ && session_ && session_->raid.active &&
           !session_->raid.settling && !pending_settlement_;
}

bool RaidWorld::_fire_magic() const {
    return player_weapon_ && player_weapon_->kind() == PlayerWeapon::Kind::fire_magic;
}

void RaidWorld::_show_aim() {
    if (_fire_magic()) player_weapon_->show_aim(*this);
}

// Finds the shared owner of a skill given by reference, so that attack_.pending_skill can keep the
// row alive through the windup. The two equipped skills are matched by address, others are looked
// up by id. Returns null when there is no catalog to ask.
std::shared_ptr<const SkillDef> RaidWorld::_own_skill(const SkillDef& skill) const {
    if (basic_skill_ && basic_skill_.get() == &skill) return basic_skill_;
    if (active_skill_ && active_skill_.get() == &skill) return active_skill_;
    return catalog_ ? catalog_->get<SkillDef>(skill.id()) : nullptr;
}

// ---------------------------------------------------------------- attacks

void RaidWorld::request_basic_attack() {
    if (!can_act() || ground_.aiming) return;
    attack_.requested = true;
    // A press while busy stays valid for one whole attack, so that it starts the next one as soon
    // as one may start.
    if ((attack_.pending_skill || attack_.recovery_remaining > 0.0) && basic_skill_) {
        // With a windup of 300 ms and a recovery of 200 ms the press is kept for 0.5 s.
        attack_.basic_buffer =
            engine::Numbers::seconds(basic_skill_->windup_ms() + basic_skill_->recovery_ms());
    }
}

// Does nothing while another attack is in windup or recovery, so a caller that wants to cut a
// recovery must zero recovery_remaining beforehand, as _try_active_request does.
void RaidWorld::_start_attack(const SkillDef& skill) {
    if (attack_.pending_skill || attack_.recovery_remaining > 0.0) return;
    const std::shared_ptr<const SkillDef> row = _own_skill(skill);
    if (!row) return;
    attack_.pending_skill = row;
    // Compares pointers, which works because _own_skill hands back basic_skill_ itself for the
    // basic attack. _try_active_request later reads this flag to decide whether a recovery may be
    // cut.
    attack_.last_was_basic = row == basic_skill_;
    if (attack_.last_was_basic) attack_.basic_buffer = 0.0;
    if (player_weapon_) player_weapon_->begin_draw(*row, *this);
    attack_.windup = engine::Numbers::seconds(row->windup_ms());
    // Counts from the start of the attack, so it includes the windup: 300 ms of windup and 200 ms
    // of recovery give 0.3 s and 0.5 s, both set at the same moment.
    attack_.recovery_remaining = engine::Numbers::seconds(row->windup_ms() + row->recovery_ms());
    if (attack_.last_was_basic) {
        const double cooldown = engine::Numbers::seconds(row->cooldown_ms());
        attack_.attack_remaining = session_ ? session_->rift_cooldown(cooldown, true) : cooldown;
    } else if (!cooldown_at_release(*row)) {
        start_skill_cooldown(engine::Numbers::seconds(row->cooldown_ms()));
    }
}

// A weapon takes over the whole release, including the leftover time; only without one does the
// melee slash below run, and it ignores leftover.
void RaidWorld::_resolve_player_attack(const SkillDef& skill, double leftover) {
    if (!session_) return;
    const std::int64_t damage = session_->player_skill_damage(skill, stats().damage_bonus);
    if (player_weapon_) {
        player_weapon_->release(*this, skill, damage, leftover);
        return;
    }
    // The plain slime's melee slash around itself.
    double radius = skill.range();
    // A single-target skill keeps its plain range; others grow with the multiplier. A range of 100
    // and a multiplier of 1.5 reach 150, so squared distances up to 22500 pass the test below.
    if (skill.target_mode() != SINGLE_ENEMY) radius *= session_->rift_radius_multiplier();
    if (!std::isfinite(radius) || radius < 0.0) radius = 0.0;

    struct Target {
        std::string uid;
        double distance_squared;
    };
    std::vector<Target> targets;
    for (const EnemyRecord& enemy : enemies_) {
        if (!enemy.alive || enemy.removed) continue;
        const double d2 = enemy.position.distance_squared_to(player_position_);
        // Written as a negated comparison so that a NaN distance is rejected too. An enemy exactly
        // on the radius is hit.
        if (!(d2 <= radius * radius) || !attack_path_clear(player_position_, enemy.position)) continue;
        targets.push_back({enemy.uid, d2});
    }
    // Nearest first, so that the single-enemy break below hits the closest one. Equal distances
    // keep the order of enemies_.
    std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        return a.distance_squared < b.distance_squared;
    });

    OneShotVisual slash;
    slash.texture = std::string(SLASH_TEXTURE);
    slash.position = player_position_;
    slash.width = 2.0 * radius;
    slash.lifetime = SLASH_SECONDS;
    slash.fade = true;
    slash.z_index = SLASH_Z;
    presentation().show(slash);

    // By uid: a kill bursts loot and may change the lists, never the records already there.
    for (const Target& target : targets) {
        if (EnemyRecord* enemy = find_enemy(target.uid)) damage_enemy(*enemy, damage);
        if (skill.target_mode() == SINGLE_ENEMY) break;
    }
}

// ---------------------------------------------------------------- the active skill

void RaidWorld::start_skill_cooldown(double seconds, double elapsed) {
    if (!std::isfinite(seconds)) seconds = 0.0;
    if (!std::isfinite(elapsed)) elapsed = 0.0;
    skill_cooldown_duration_ = session_ ? session_->rift_cooldown(seconds) : seconds;
    skill_remaining_ = std::max(0.0, skill_cooldown_duration_ - elapsed);
}

void RaidWorld::start_basic_cooldown(double seconds, double elapsed) {
    if (!std::isfinite(seconds)) seconds = 0.0;
    if (!std::isfinite(elapsed)) elapsed = 0.0;
    attack_.attack_remaining =
        std::max(0.0, (session_ ? session_->rift_cooldown(seconds, true) : seconds) - elapsed);
}

void RaidWorld::ready_cooldowns() {
    skill_remaining_ = 0.0;
    attack_.attack_remaining = 0.0;
}

// Drops the attack before it resolves but leaves recovery_remaining and the cooldowns as they are,
// so _start_attack still refuses until the recovery has run out.
void RaidWorld::cancel_attack() {
    attack_.pending_skill.reset();
    attack_.windup = 0.0;
}

void RaidWorld::request_skill() {
    if (_fire_magic()) {
        // Aims at the nearest valid enemy (or ahead) and casts at once; a refusal says nothing.
        if (begin_ground_aim()) commit_ground_aim();
        return;
    }
    if (!can_act()) return;
    if (skill_remaining_ > 0.0) {
        say(SKILL_COOLING);
        return;
    }
    _queue_active_request();
}

// True means the request was accepted, not that the skill has started: it may still wait for a
// basic attack's windup, or be dropped by _try_active_request. A second active skill is refused
// while one is in windup.
bool RaidWorld::_queue_active_request() {
    if (!can_act() || skill_remaining_ > 0.0 || !active_skill_) return false;
    if (attack_.pending_skill && !attack_.last_was_basic) return false;
    attack_.active_requested = true;
    _try_active_request();
    return true;
}

void RaidWorld::_try_active_request() {
    // Returning here keeps active_requested set, so a later call can still start the skill. Past
    // the next check the request is used up, whether or not the cast happens.
    if (!attack_.active_requested || !can_act() || attack_.pending_skill) return;
    // An active skill never cuts the recovery of an active skill.
    if (attack_.recovery_remaining > 0.0 && !attack_.last_was_basic) return;
    attack_.active_requested = false;
    if (skill_remaining_ > 0.0 || !active_skill_) return;
    // The point was valid at commit, but a request that waited out a windup may find the player
    // moved or the view changed, so it is tested again just before the cast.
    if (_fire_magic() && !valid_ground_point(ground_.cast_point)) {
        _show_aim();
        return;
    }
    // It cuts the basic attack's recovery, never its windup.
    if (attack_.last_was_basic) attack_.recovery_remaining = 0.0;
    _start_attack(*active_skill_);
    _show_aim();
}

// ---------------------------------------------------------------- ground aiming

bool RaidWorld::begin_ground_aim() {
    if (!_fire_magic() || !can_act() || skill_remaining_ > 0.0 || !active_skill_) return false;
    if (attack_.active_requested || (attack_.pending_skill && !attack_.last_was_basic)) return false;
    // Must be set before update_ground_aim below, which returns at once when not aiming. It also
    // makes request_basic_attack ignore presses.
    ground_.aiming = true;
    const double range = active_skill_->range();
    const EnemyRecord* nearest = nullptr;
    // Starts at the squared range, so the strict comparison skips enemies at or beyond it. Among
    // equally near enemies the first in the list wins.
    double best = range * range;
    for (const EnemyRecord& enemy : enemies_) {
        if (!enemy.alive || enemy.removed) continue;
        const double d2 = enemy.position.distance_squared_to(player_position_);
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
        const auto targeting = catalog_ ? catalog_->get<GroundTargetingDef>(active_skill_->id()) : nullptr;
        const double distance = targeting ? targeting->default_distance() : 0.0;
        // _fire_magic at the top has already shown that player_weapon_ is set.
        engine::Vector2 aim = player_weapon_->aim;
        if (!aim.is_finite()) aim = {};
        point = player_position_ + aim * (std::isfinite(distance) ? distance : 0.0);
    }
    update_ground_aim(point);
    return true;
}

void RaidWorld::update_ground_aim(engine::Vector2 point) {
    if (!ground_.aiming || !active_skill_ || !point.is_finite()) return;
    const double range = std::max(0.0, active_skill_->range());
    // Pulls a far point back along its direction: with a range of 200, a point 500 away ends up
    // 200 away on the same line. The aim may still be invalid there, for example behind a wall,
    // and is then stored with valid set to false.
    ground_.point = player_position_ + (point - player_position_).limit_length(range);
    ground_.valid = valid_ground_point(ground_.point);
    _show_aim();
}

bool RaidWorld::valid_ground_point(engine::Vector2 point) const {
    if (!point.is_finite() || !active_skill_) return false;
    // The small slack covers rounding, since update_ground_aim can place a point right on the
    // range circle, whose recomputed distance may come out slightly larger.
    if (point.distance_to(player_position_) > active_skill_->range() + 0.01) return false;
    if (point.x < 0.0 || point.y < 0.0 || point.x >= world_size_.x || point.y >= world_size_.y) return false;
    if (!camera_.point_on_screen(point)) return false;
    if (!attack_path_clear(player_position_, point)) return false;
    if (space_.intersect_point(point, SOLID_LAYER)) return false;
    // Only a random map with a layout and a positive cell size adds the walkable test. With cells
    // of 64, a point at x 130 and y 70 falls in cell (2, 1).
    if (random_map_) {
        const MapLayout* layout = random_map_->map_layout();
        if (layout && layout->cell_size > 0) {
            const double size = static_cast<double>(layout->cell_size);
            const double cx = std::floor(point.x / size);
            const double cy = std::floor(point.y / size);
            constexpr double LARGEST_CELL = std::numeric_limits<int>::max();
            // Must come before the casts, because converting a double that does not fit into an
            // int is undefined behaviour. Negative cells were already ruled out by the world
            // bounds.
            if (cx > LARGEST_CELL || cy > LARGEST_CELL) return false;
            if (!layout->walkable.contains({static_cast<int>(cx), static_cast<int>(cy)})) return false;
        }
    }
    return true;
}

// Aiming ends whether or not the cast goes through, so a refused commit needs a new
// begin_ground_aim.
bool RaidWorld::commit_ground_aim() {
    if (!ground_.aiming) return false;
    ground_.aiming = false;
    ground_.valid = false;
    if (!can_act() || skill_remaining_ > 0.0 || !valid_ground_point(ground_.point)) {
        _show_aim();
        return false;
    }
    // Copied so that a waiting request keeps its own target, apart from the point that later
    // aiming moves.
    ground_.cast_point = ground_.point;
    const bool queued = _queue_active_request();
    _show_aim();
    return queued;
}

void RaidWorld::cancel_ground_aim() {
    const bool fire = _fire_magic();
    if (fire) attack_.active_requested = false;
    ground_.aiming = false;
    ground_.valid = false;
    // A meteor still in windup is dropped; its cooldown starts only at its release.
    if (attack_.pending_skill && attack_.pending_skill->target_mode() == METEOR_GROUND) {
        attack_.pending_skill.reset();
        attack_.windup = 0.0;
        // Cleared as well, unlike in cancel_attack, so that the next attack can start straight
        // away.
        attack_.recovery_remaining = 0.0;
    }
    if (fire) _show_aim();
}

// ---------------------------------------------------------------- interaction and the bag

void RaidWorld::request_interact() {
    // One button, tried in a fixed order: a settlement to retry, the nearest drop, the nearest
    // container, then the random map's unlock. Each of the first three ends the call once it
    // applies, even when the bag is full.
    if (!session_) return;
    // A settlement started outside the world (giving up in the settings window) failed to save.
    if (session_->raid.settling && !pending_settlement_) {
        finish(false, SETTLEMENT_RETRY);
        return;
    }
    if (pending_settlement_) {
        // Taken as a copy because the reset on the next line destroys the stored value, and finish
        // still needs its fields.
        const PendingSettlement retry = *pending_settlement_;
        pending_settlement_.reset();
        finish(retry.success, retry.reason);
        return;
    }
    if (!can_act() || is_searching()) return;

    if (const int index = _nearest_drop(); index >= 0) {
        DropRecord& drop = drops_[static_cast<std::size_t>(index)];
        // The bag may take only part of a stack: with 5 on the ground and room for 3, 3 are taken
        // and 2 stay in the drop under a new label.
        const std::int64_t taken = std::min(drop.count, session_->add_loot(drop.item_id, drop.count));
        if (taken <= 0) {
            say(BAG_FULL);
            return;
        }
        drop.count -= taken;
        const auto item = catalog_->get_item(drop.item_id);
        say(std::string(PICKED_UP) + (item ? catalog_->text(item->name_key()) : drop.item_id) + " ×" +
             std::to_string(taken));
        if (drop.count <= 0) {
            _remove_drop(drop);
        } else {
            drop.label = _drop_label(drop);
        }
        _sweep_between_steps();
        update_hint();
        changed.emit();
        return;
    }
    if (const int index = _nearest_container(); index >= 0) {
        const ContainerRecord& container = containers_[static_cast<std::size_t>(index)];
        search_index_ = index;
        search_uid_ = container.uid;
        search_time_ = 0.0;
        search_duration_ = session_->search_seconds(*container.definition);
        // An unusable duration becomes zero rather than reaching the search timing.
        if (!std::isfinite(search_duration_) || search_duration_ < 0.0) search_duration_ = 0.0;
        search_progress_ = 0.0;
        update_hint();
        say(SEARCH_STARTED);
        return;
    }
    if (random_map_) random_map_->unlock(*this);
    _sweep_between_steps();
}

// Asks less than can_act: a pause or blocked input does not stop a drop, only a world that is not
// ready, a missing session, an inactive raid or a count below one.
bool RaidWorld::drop_item(std::string_view item_id, std::int64_t count) {
    if (!ready_ || !session_ || !session_->raid.active || count <= 0) return false;
    // Refused before the bag gives anything up: an item with no ground form stays in the bag.
    const auto item = catalog_->get_item(item_id);
    if (!item || !catalog_->get<WorldDropDef>(item->world_drop_id())) {
        notice.emit(std::string(NO_GROUND_DROP));
        return false;
    }
    if (!session_->discard(item_id, count)) return false;
    if (!spawn_drop(item_id, count, player_position_)) {
        // Cannot happen after the checks above; should it, the units go back rather than vanish.
        session_->add_loot(item_id, count);
        return false;
    }
    changed.emit();
    return true;
}

// Clears held and queued input and stops the body. Through cancel_ground_aim it also drops a
// meteor in windup, while other attacks already in windup carry on.
void RaidWorld::release_inputs() {
    attack_.active_requested = false;
    attack_.basic_buffer = 0.0;
    cancel_ground_aim();
    move_input_ = {};
    attack_held_ = false;
    attack_.requested = false;
    player_body_.velocity = {};
}

void RaidWorld::damage_enemy(EnemyRecord& enemy, std::int64_t damage, bool play_hit_audio) {
    // No damage is no hit: no flash, no voice, no kill.
    if (damage <= 0 || !enemy.alive || enemy.removed) return;
    const std::int64_t before = enemy.hp;
    // Saturating subtraction keeps an extreme damage value from overflowing, and the floor stops
    // health at zero: 30 health minus 50 damage gives 0, not -20.
    enemy.hp = std::max<std::int64_t>(0, SaturatingMath::sub(enemy.hp, damage));
    if (enemy.hp < before) {
        // An enemy's flash runs from the start of the step: its update later in the step is the
        // first to show it. Between steps that is the next step's start.
        enemy.body.hurt(stepping_ ? step_start_ : time_);
        if (play_hit_audio) enemy_hit.emit(enemy.id, enemy.position);
    }
    // Stands outside the check above, so an enemy that is still alive with no health left is
    // killed even though its health did not fall.
    if (enemy.hp <= 0) kill_enemy(enemy);
}

}  // namespace game
