// Enemies in the world: spawning, the per-step update, visibility, damage to the player, kills.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/numbers.h"
#include "features/raid/rules/directional_art.h"
#include "features/raid/rules/loot_resolver.h"
#include "features/raid/world/raid_world.h"

namespace game {

namespace {

// An empty id, or one the catalog does not know, gives an empty path.
std::string asset_path(const ConfigCatalog& catalog_, std::string_view asset_id) {
    if (asset_id.empty()) return {};
    const auto asset = catalog_.get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}


double finite_or(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// A timer counted down by one step; within the time tolerance of 0 it is 0.
void count_down(double& timer, double delta) {
    timer -= delta;
    // The negated comparison also catches NaN, which would fail a plain <= test and stay in the
    // timer for good.
    if (!(timer > engine::Numbers::TIME_EPSILON)) timer = 0.0;
}

// A timer that ran out, within the time tolerance.
bool run_out(double timer) { return timer <= engine::Numbers::TIME_EPSILON; }

double clamp_into(double value, double lo, double hi) {
    // Handled before std::clamp, which is undefined for reversed bounds. A body of radius 20 in a
    // world 30 wide gives bounds 20 and 10, so it is held at 15.
    if (hi < lo) return (lo + hi) * 0.5;
    return std::clamp(value, lo, hi);
}

}  // namespace

// ---------------------------------------------------------------- spawning

const RaidWorld::MonsterArt& RaidWorld::_monster_art(const MonsterDef& monster) {
    // Art is built on the first spawn of a monster id and reused after that, so later spawns skip
    // the catalog lookups.
    const auto found = monster_arts_.find(monster.id());
    if (found != monster_arts_.end()) return found->second;
    std::optional<EnemyVisualSet> visual;
    if (catalog_) visual = DirectionalArt::for_monster(*catalog_, monster.id());
    auto look = std::make_shared<ActorLook>();
    look->texture = catalog_ ? asset_path(*catalog_, monster.idle_asset_id()) : std::string();
    look->hit_texture = catalog_ ? asset_path(*catalog_, monster.hit_asset_id()) : std::string();
    // A directional set supplies walk and attack pictures, display height and effects. Without
    // one, the idle asset serves for walking, the height is the default and the attack pictures
    // stay empty.
    if (visual) {
        look->walk = visual->idle;
        look->attack = visual->attack;
        look->display_height = visual->body_display_size;
    } else {
        look->walk = DirectionalArt::for_asset(monster.idle_asset_id());
        look->display_height = ENEMY_DISPLAY_HEIGHT;
    }
    MonsterArt art{std::move(look), visual ? visual->fx : AttackPictures{}};
    return monster_arts_.emplace(monster.id(), std::move(art)).first->second;
}

std::string RaidWorld::spawn_enemy(std::string_view id, engine::Vector2 point, std::string_view uid) {
    // A refused spawn returns an empty uid and uses up no serial.
    if (!catalog_ || !runtime_) return {};
    const auto monster = catalog_->get_monster(id);
    if (!monster || !point.is_finite()) return {};

    EnemyRecord enemy;
    const MonsterArt& art = _monster_art(*monster);
    enemy.body.setup(art.look, static_cast<double>(runtime_->actor_radius()));
    enemy.fx = art.fx;
    enemy.body.position = point;
    enemy.body.visible = enemy_body_visible(point);
    ++enemy_serial_;
    enemy.uid = claim_uid(uid, "enemy", enemy_serial_);
    enemy.id = monster->id();
    enemy.definition = monster;
    enemy.skill = catalog_->get<SkillDef>(monster->attack_skill_id());
    enemy.behavior = catalog_->get<EnemyAttackDef>(monster->attack_behavior_id());
    // A missing behavior row still spawns the enemy, with its attack kind marked unknown.
    enemy.attack_kind = enemy.behavior ? enemy_attack_kind(enemy.behavior->kind()) : EnemyAttackKind::unknown;
    enemy.max_hp = enemy_scaling_.health(monster->max_hp());

    if (rift_ && random_map_) {
        if (const std::optional<RiftFloorFactors> floor = random_map_->rift_floor()) {
            const auto rule = session_ ? session_->rift_cards().rule() : nullptr;
            // The floor counts the enemy before the call: serials 1, 1 + every, ... are elite.
            const std::int64_t every = rule ? rule->elite_every() : 0;
            // With `every` at 5, serials 1, 6 and 11 are elite. The test for every > 0 prevents a
            // modulo by zero and also proves that `rule` is not null, which the elite branch below
            // relies on.
            enemy.rift_elite = floor->elite_floor && every > 0 && floor->spawn_serial >= 1 &&
                               (floor->spawn_serial - 1) % every == 0;
            double hp_factor = finite_or(floor->hp_multiplier, 1.0);
            double attack_factor = finite_or(floor->attack_multiplier, 1.0);
            if (enemy.rift_elite) {
                // Basis points, where 10000 is a factor of 1. A floor factor of 1.2 and
                // elite_hp_bp of 15000 make 1.8, so 100 health becomes 180.
                hp_factor *= static_cast<double>(rule->elite_hp_bp()) / 10000.0;
                attack_factor *= static_cast<double>(rule->elite_attack_bp()) / 10000.0;
            }
            // Applied on top of the health already scaled above. The result is rounded, capped to
            // the int32 range and held at 1 or more, so a tiny factor cannot spawn an enemy with
            // no health.
            enemy.max_hp = std::max<std::int64_t>(1, engine::Numbers::cap_int32(engine::Numbers::round_half_away(
                                                         static_cast<double>(enemy.max_hp) * hp_factor)));
            // Only stored here; enemy_attack_damage applies it when a strike's damage is worked
            // out.
            enemy.rift_attack_multiplier = attack_factor;
        }
    }
    // Copied after all scaling, so the enemy starts at full health.
    enemy.hp = enemy.max_hp;
    enemy.home = point;
    enemy.position = point;
    // Staggers the far updates of enemies spawned together: serial 12 starts at 0, serial 13 at
    // -1/60 s and serial 23 at -11/60 s, so they reach the far pace in different steps.
    enemy.far_elapsed = -static_cast<double>(enemy_serial_ % 12) / 60.0;
    if (random_map_) enemy.loot_rng = _loot_stream(enemy.uid);
    enemies_.push_back(std::move(enemy));
    return enemies_.back().uid;
}

// ---------------------------------------------------------------- damage and kills

void RaidWorld::damage_player(std::int64_t amount) {
    if (session_) session_->damage_player(amount);
}

void RaidWorld::kill_enemy(EnemyRecord& enemy) {
    // Makes a repeated call harmless: the kill is recorded once and the loot bursts once.
    if (!enemy.alive || enemy.removed) return;
    enemy.alive = false;
    clear_attack_view(enemy);
    enemy.state = EnemyState::dying;
    enemy.body.die();
    if (session_) session_->record_kill(enemy.id, enemy.uid);
    // Only the loot needs the catalog. The change of state and the kill record above happen
    // without it.
    if (!catalog_) return;
    // Generated maps roll from the enemy's own stream, so its loot follows from the seed.
    engine::SeededStream& stream = enemy.loot_rng ? *enemy.loot_rng : rng_;
    burst_loot(LootResolver::monster_loot(*catalog_, enemy.id, stream, enemy_scaling_.loot_multiplier),
               enemy.position);
}

// Scales the effect's base amount, then applies the rift factor and rounds: 15 after scaling times
// 1.5 is 22.5, which becomes 23. Without a skill or its effect the damage is 0.
std::int64_t RaidWorld::enemy_attack_damage(const EnemyRecord& enemy) const {
    if (!catalog_ || !enemy.skill) return 0;
    const auto effect = catalog_->get<EffectDef>(enemy.skill->effect_id());
    if (!effect) return 0;
    const double amount = static_cast<double>(enemy_scaling_.damage(effect->amount())) *
                          finite_or(enemy.rift_attack_multiplier, 1.0);
    return engine::Numbers::cap_int32(engine::Numbers::round_half_away(amount));
}

double RaidWorld::enemy_move_multiplier(const EnemyRecord& enemy) const {
    if (enemy.rift_slow_remaining > 0.0) {
        // A slow of 3000 basis points leaves 0.7 of the speed. The clamp stops a slow above 10000
        // from turning the enemy round.
        const double multiplier = 1.0 - static_cast<double>(enemy.rift_slow_bp) / 10000.0;
        return std::clamp(multiplier, 0.0, 1.0);
    }
    return 1.0;
}

// ---------------------------------------------------------------- sight

bool RaidWorld::enemy_body_visible(engine::Vector2 point) const { return camera_.point_on_screen(point); }

bool RaidWorld::effect_visual_visible(engine::Vector2 point, double extent) const {
    const double margin = performance_rule_ ? performance_rule_->visual_margin() : 0.0;
    // A square reaching `extent` to each side of the point, so an effect whose centre is off
    // screen still counts while its edge is in view.
    const engine::Rect2 square(point - engine::Vector2{extent, extent}, engine::Vector2{extent * 2.0, extent * 2.0});
    return camera_.rect_on_screen(square, margin);
}

// Shared by enemy sight, pickup, container search and landing points, so a change to what blocks
// this ray changes all of them.
bool RaidWorld::attack_path_clear(engine::Vector2 from, engine::Vector2 to) const {
    return !space_.intersect_ray(from, to, SOLID_LAYER);
}

void RaidWorld::clear_attack_view(EnemyRecord& enemy) { enemy_combat_.clear_warning(enemy); }

engine::Vector2 RaidWorld::_enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double delta) {
    // A random map supplies the direction itself; other maps head straight for the destination.
    if (random_map_) return random_map_->enemy_direction(enemy, destination, delta);
    return straight_direction(enemy.position, destination);
}

// ---------------------------------------------------------------- the update

void RaidWorld::_update_enemies(double delta) {
    // Looked up once, on the first update. When it does not apply, dormant_distance_ stays unset
    // and the sleep test below is skipped.
    if (!dormant_distance_known_) {
        dormant_distance_known_ = true;
        // Only the forest lets far idle enemies sleep; floors and static maps wake them all.
        if (random_map_ && !tower_ && catalog_) {
            for (const auto& rule : catalog_->rows<MapGenerationDef>()) {
                if (rule->map_id() == map_id_) {
                    dormant_distance_ = static_cast<double>(rule->active_distance());
                }
            }
        }
    }
    // Without a rule both values are 0: off-screen enemies then wait for nothing beyond their
    // starting offset, but still take the coarse move.
    const double full_distance = performance_rule_ ? performance_rule_->full_update_distance() : 0.0;
    const double far_pace =
        performance_rule_ ? engine::Numbers::seconds(performance_rule_->far_update_ms()) : 0.0;
    // By index: nothing spawned here, and a reference into the deque stays valid meanwhile.
    for (std::size_t i = 0; i < enemies_.size(); ++i) {
        EnemyRecord& enemy = enemies_[i];
        if (!enemy.alive || enemy.removed) continue;
        // Counted before the early exits below, so cooldowns also run for sleeping and far
        // enemies.
        count_down(enemy.cooldown, delta);
        const bool shown = enemy_body_visible(enemy.body.position);
        enemy.body.visible = shown;
        const double distance = enemy.position.distance_to(player_position_);
        // Only idle enemies sleep; one that is chasing or returning keeps moving at any distance.
        if (dormant_distance_ && enemy.state == EnemyState::idle && distance > *dormant_distance_) {
            enemy.body.velocity = {};
            continue;
        }
        double time = delta;
        bool coarse = false;
        // Off-screen enemies beyond the full distance save up time and spend it in one update. At
        // a pace of 0.1 s and steps of 1/60 s, six steps become one update of 0.1 s, so timers and
        // walking keep their rate. An attacking enemy is excluded and gets its full updates.
        if (!shown && distance > full_distance && !in_attack(enemy.state)) {
            enemy.far_elapsed += delta;
            if (!engine::Numbers::time_reached(enemy.far_elapsed, far_pace)) continue;
            time = enemy.far_elapsed;
            coarse = true;
        }
        enemy.far_elapsed = 0.0;
        _update_enemy(enemy, time, coarse);
    }
}

// One state branch runs per update, and a velocity is set only while returning or chasing.
// Movement, the world bounds, facing and the warning then follow for every state.
void RaidWorld::_update_enemy(EnemyRecord& enemy, double delta, bool coarse) {
    const MonsterDef* monster = enemy.definition.get();
    const SkillDef* skill = enemy.skill.get();
    if (!monster) return;
    const double radius = runtime_ ? static_cast<double>(runtime_->actor_radius()) : 0.0;
    const double speed = std::max(0.0, finite_or(monster->move_speed(), 0.0));
    const double to_player = enemy.position.distance_to(player_position_);
    const double to_home = enemy.position.distance_to(enemy.home);
    // Remembered because advance_charge may end the charge. The step in which that happens must
    // not be followed by an ordinary move as well.
    const bool was_charging = enemy.state == EnemyState::charge;
    engine::Vector2 velocity;

    if (enemy.state == EnemyState::windup) {
        enemy.windup -= delta;
        if (run_out(enemy.windup)) {
            enemy.windup = 0.0;
            enemy_combat_.release(*this, enemy);
            // release() may have turned the attack into a charge; only other attacks go straight
            // to recovery.
            if (enemy.state != EnemyState::charge) {
                enemy.state = EnemyState::recover;
                enemy.recovery = skill ? engine::Numbers::seconds(skill->recovery_ms()) : 0.0;
            }
        }
    } else if (was_charging) {
        enemy_combat_.advance_charge(*this, enemy, delta);
    } else if (enemy.state == EnemyState::recover) {
        enemy.recovery -= delta;
        if (run_out(enemy.recovery)) {
            enemy.recovery = 0.0;
            enemy.state = EnemyState::chase;
        }
    } else if (enemy.state == EnemyState::returning) {
        // On the way home the player is not looked for. Detection resumes on the update after the
        // enemy is within its own radius of home and idle again.
        if (to_home <= radius) {
            enemy.state = EnemyState::idle;
        } else {
            velocity = _enemy_direction(enemy, enemy.home, delta) * speed;
        }
    } else if (!tower_ && !enemy.reinforcement && to_home > monster->return_range()) {
        // Led too far from home: it turns back, and moves from the next update on.
        enemy.state = EnemyState::returning;
    } else {
        const bool detects =
            to_player <= monster->detect_range() && attack_path_clear(enemy.position, player_position_);
        // Detection is needed to begin a chase but not to keep it: an enemy that loses sight goes
        // on towards the player until it is too far from home.
        if (detects || enemy.state == EnemyState::chase) {
            enemy.state = EnemyState::chase;
            // When `detects` holds, the line is already known to be clear, so the ray is cast
            // again only without it, as when the player is beyond detect_range.
            const bool in_reach = skill && to_player <= skill->range() &&
                                  (detects || attack_path_clear(enemy.position, player_position_));
            if (in_reach) {
                // In reach it attacks once its cooldown is over, and stands still until then.
                if (enemy.cooldown <= 0.0) {
                    enemy.state = EnemyState::windup;
                    enemy.windup = engine::Numbers::seconds(skill->windup_ms());
                    // The cooldown starts with the windup, not with the strike: at 2000 ms the
                    // next windup can begin 2 s after this one began, provided recovery is over.
                    enemy.cooldown = engine::Numbers::seconds(skill->cooldown_ms());
                    enemy_combat_.begin(*this, enemy);
                }
            } else {
                velocity = _enemy_direction(enemy, player_position_, delta) * speed;
            }
        }
    }

    // A charge is moved by advance_charge, so ordinary movement is skipped both while it runs and
    // in the step where release() starts it.
    if (!was_charging && enemy.state != EnemyState::charge) {
        // Also discards a non-finite direction, which would otherwise spoil the position.
        if (velocity.is_finite() && velocity.length_squared() > 0.0) {
            velocity = velocity * enemy_move_multiplier(enemy);
        } else {
            velocity = {};
        }
        enemy.body.velocity = velocity;
        if (coarse) {
            enemy.body.move_and_slide_once(space_, velocity * delta);
        } else {
            enemy.body.move_and_slide(space_, velocity * delta);
        }
    }
    // Applied after either kind of movement, so a charge is also held a radius inside the world.
    enemy.body.position = {clamp_into(enemy.body.position.x, radius, world_size_.x - radius),
                           clamp_into(enemy.body.position.y, radius, world_size_.y - radius)};
    // Distances and sight lines are measured from enemy.position, so it has to follow the body
    // after each move.
    enemy.position = enemy.body.position;

    enemy.body.visible = enemy_body_visible(enemy.body.position);
    // An attacking body turns to its strike, any other to where it walks.
    enemy.body.set_facing(in_attack(enemy.state) ? enemy.attack_direction : enemy.body.velocity);
    // Comes last, when the position and facing of this step are final.
    enemy_combat_.update_warning(enemy);
}

void RaidWorld::_update_dying_enemies(double delta) {
    for (std::size_t i = enemies_.size(); i-- > 0;) {
        EnemyRecord& enemy = enemies_[i];
        if (enemy.alive || enemy.removed) continue;
        enemy.body.visible = enemy_body_visible(enemy.body.position);
        enemy.body.age_death(delta);
        // Death has two stages: the state turns to dead after the squash, while the record stays
        // until the body reports that it has finished. It is then only flagged, so enemies_ keeps
        // its size during the loop.
        if (enemy.state == EnemyState::dying &&
            engine::Numbers::time_reached(enemy.body.death_age, RaidActor::DEATH_SQUASH_SECONDS)) {
            enemy.state = EnemyState::dead;
        }
        if (enemy.body.death_finished) enemy.removed = true;
    }
}

}  // namespace game
