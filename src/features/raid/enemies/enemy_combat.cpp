/*
 * Carries enemy attacks from their warning to their damage on the player, and keeps the shots,
 * ground zones and short flashes they leave behind. An attack starts in begin, which fixes its aim
 * and shows a warning; release then strikes at once, arms a charge, or leaves shots or a zone that
 * act over later steps. The step methods take these further: advance_charge moves a charging body,
 * update_projectiles the shots, and update_effects the zones and flashes. Shots live in the
 * world's list, zones and flashes in lists here. Finished records are only marked as removed, and
 * _sweep erases them once no list is being walked.
 */
#include "features/raid/enemies/enemy_combat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/numbers.h"
#include "features/raid/records/enemy_record.h"
#include "features/raid/rules/attack_geometry.h"
#include "features/raid/rules/enemy_pose.h"
#include "features/raid/rules/projectile_sweep.h"
#include "features/raid/world/raid_world.h"

namespace game {

namespace {


// Without a runtime the radius is zero, so reach tests fall back to the player's bare centre
// point.
double actor_radius(const RaidWorld& world) {
    return world.runtime() ? static_cast<double>(world.runtime()->actor_radius()) : 0.0;
}

// Shots of a volley (and lanes of a warning): 1, except for a spread.
int volley_size(EnemyAttackKind kind, const EnemyAttackDef& behavior) {
    // The clamp keeps a spread between one and nine shots, so a configured count of zero or less
    // still fires one.
    if (kind != EnemyAttackKind::projectile_spread) return 1;
    return static_cast<int>(std::clamp<std::int64_t>(behavior.projectile_count(), 1, 9));
}

// Shot i of n turns by -s/2 + s x i / (n - 1) degrees, so the outer ones leave at +-s/2.
double volley_turn_degrees(int i, int n, double spread) {
    // A lone shot flies straight, which also keeps n - 1 from being zero below. With three shots
    // over 30 degrees the turns are -15, 0 and 15.
    if (n <= 1) return 0.0;
    return -spread / 2.0 + spread * static_cast<double>(i) / static_cast<double>(n - 1);
}

// Projects p onto the line through a and b and clamps the result to the segment. For p (5, 3) and
// a segment from (0, 0) to (10, 0), t is 50 / 100 = 0.5 and the distance 3. A segment of no
// length, as when a charge is blocked at once, measures to a.
double distance_to_segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 ab = b - a;
    const double length_squared = ab.length_squared();
    const double t = length_squared > 0.0 ? std::clamp((p - a).dot(ab) / length_squared, 0.0, 1.0) : 0.0;
    return p.distance_to(a + ab * t);
}

// Pads the serial to eight digits, so 7 after "enemy_shot" gives "enemy_shot_00000007". Longer
// serials are not cut: the underscore, at most twenty characters of a 64-bit number and the
// terminator fit the buffer.
std::string serial_uid(std::string_view prefix, std::int64_t serial) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "_%08lld", static_cast<long long>(serial));
    return std::string(prefix) + digits;
}

}  // namespace

// ---------------------------------------------------------------- views

EnemyAttackView EnemyCombat::make_view(const RaidWorld& world, const EnemyRecord& enemy) const {
    // Collects the look shared by warnings, shots, zones and flashes; callers then overwrite
    // phase, layer and position for their own use. Without a behavior the kind is unknown and the
    // shape fields keep their defaults.
    EnemyAttackView view;
    const EnemyAttackDef* behavior = enemy.behavior.get();
    view.kind = behavior ? enemy.attack_kind : EnemyAttackKind::unknown;
    view.direction = enemy.attack_direction;
    view.reach = enemy.skill ? enemy.skill->range() : 0.0;
    if (behavior) {
        view.arc_degrees = behavior->arc_degrees();
        view.radius =
            view.kind == EnemyAttackKind::charge ? actor_radius(world) : behavior->projectile_radius();
        view.area_radius = behavior->area_radius();
        view.spread_degrees = behavior->spread_degrees();
        view.projectile_count = volley_size(view.kind, *behavior);
    }
    view.charge_texture = enemy.fx.charge;
    view.release_texture = enemy.fx.release;
    view.impact_texture = enemy.fx.impact;
    view.position = enemy.position;
    view.layer = EnemyAttackView::WARNING_LAYER;
    return view;
}

// Takes the look by value, because it is overwritten here and then moved into the list. The flash
// starts at progress zero, and update_effects runs it down from duration.
void EnemyCombat::_flash(RaidWorld&, EnemyAttackView look, engine::Vector2 point,
                         EnemyAttackView::Phase phase, double duration) {
    AttackFlash flash;
    flash.uid = serial_uid("enemy_flash", ++flash_serial_);
    flash.view = std::move(look);
    flash.view.phase = phase;
    flash.view.position = point;
    flash.view.layer = EnemyAttackView::FLASH_LAYER;
    flash.view.progress = 0.0;
    flash.view.animated = true;
    flash.view.target_offset = {};
    // An impact mark has one fixed size, whatever area the attack itself covers.
    if (phase == EnemyAttackView::Phase::impact) flash.view.area_radius = IMPACT_AREA_RADIUS;
    flash.remaining = duration;
    flash.duration = duration;
    effects.push_back(std::move(flash));
}

void EnemyCombat::flash(RaidWorld& world, const EnemyRecord& enemy, engine::Vector2 point,
                        EnemyAttackView::Phase phase, double duration) {
    _flash(world, make_view(world, enemy), point, phase, duration);
}

void EnemyCombat::impact(RaidWorld& world, const EnemyRecord& enemy, engine::Vector2 point) {
    flash(world, enemy, point, EnemyAttackView::Phase::impact, IMPACT_SECONDS);
}

// The player counts as a circle too, so the radii add up and touching is a hit: radius 40 with an
// actor radius of 10 reaches a player exactly 50 away, as 2500 <= 2500. The path from the centre
// must also be clear.
bool EnemyCombat::circle_hits(const RaidWorld& world, engine::Vector2 center, double radius) const {
    const double reach = radius + actor_radius(world);
    return center.distance_squared_to(world.player_position()) <= reach * reach &&
           world.attack_path_clear(center, world.player_position());
}

// ---------------------------------------------------------------- the attack cycle

void EnemyCombat::begin(RaidWorld& world, EnemyRecord& enemy) {
    engine::Vector2 aim = RaidWorld::straight_direction(enemy.position, world.player_position());
    // Enemy and player on one point: the attack goes where the body faces.
    if (aim == engine::Vector2{}) aim = to_vector(enemy.body.facing);
    enemy.attack_direction = aim;
    // The target is stored now, and a ground zone later lands on this point even if the player has
    // moved on.
    enemy.attack_target = world.player_position();
    enemy.body.set_facing(aim);
    clear_warning(enemy);
    // Built after the direction is stored, since make_view copies it from the record.
    EnemyAttackView warning = make_view(world, enemy);
    warning.position = enemy.position;
    warning.target_offset = enemy.attack_target - enemy.position;
    enemy.attack_view = std::move(warning);
}

void EnemyCombat::update_warning(EnemyRecord& enemy) {
    if (!enemy.attack_view) return;
    // A warning belongs to the windup alone, so any other state drops it, also when the attack was
    // broken off before release.
    if (enemy.state != EnemyState::windup) {
        clear_warning(enemy);
        return;
    }
    enemy.attack_view->progress = EnemyPose::progress(enemy);
}

void EnemyCombat::release(RaidWorld& world, EnemyRecord& enemy) {
    // Comes before the early return, so that an enemy lacking a behavior or skill does not keep
    // its warning.
    clear_warning(enemy);
    if (!enemy.behavior || !enemy.skill) return;
    const EnemyAttackKind kind = enemy.attack_kind;
    // A charge deals nothing here. This sets its limits in distance and time and rearms its single
    // hit; advance_charge does the rest.
    if (kind == EnemyAttackKind::charge) {
        enemy.state = EnemyState::charge;
        enemy.charge_remaining = enemy.skill->range();
        enemy.charge_time = engine::Numbers::seconds(enemy.behavior->duration_ms());
        enemy.charge_hit = false;
        flash(world, enemy, enemy.position, EnemyAttackView::Phase::recover, CHARGE_RECOVER_SECONDS);
        return;
    }
    // Damage is worked out once at release, and shots and zones carry that figure with them. A
    // charge asks for it at the moment of contact instead.
    const std::int64_t damage = world.enemy_attack_damage(enemy);
    if (is_sector(kind)) {
        const bool inside = AttackGeometry::sector_hits(enemy.position, enemy.attack_direction,
                                                        world.player_position(), actor_radius(world),
                                                        enemy.skill->range(), enemy.behavior->arc_degrees());
        if (inside && world.attack_path_clear(enemy.position, world.player_position())) {
            world.damage_player(damage);
            impact(world, enemy, world.player_position());
        }
        flash(world, enemy, enemy.position, EnemyAttackView::Phase::recover, SECTOR_RECOVER_SECONDS);
    } else if (is_shot(kind)) {
        _release_shots(world, enemy, damage);
    } else if (kind == EnemyAttackKind::radial) {
        if (circle_hits(world, enemy.position, enemy.behavior->area_radius())) {
            world.damage_player(damage);
            impact(world, enemy, world.player_position());
        }
        flash(world, enemy, enemy.position, EnemyAttackView::Phase::recover, RADIAL_RECOVER_SECONDS);
    } else if (kind == EnemyAttackKind::ground_zone) {
        _release_zone(world, enemy, damage);
    }
}

void EnemyCombat::_release_shots(RaidWorld& world, EnemyRecord& enemy, std::int64_t damage) {
    const EnemyAttackDef& behavior = *enemy.behavior;
    const int count = volley_size(enemy.attack_kind, behavior);
    // All shots of one release share this record, so a spread can hurt the player only once,
    // however many of its shots arrive.
    const auto volley = std::make_shared<EnemyShot::Volley>();
    const EnemyAttackView look = make_view(world, enemy);
    for (int i = 0; i < count; ++i) {
        const double turn = volley_turn_degrees(i, count, behavior.spread_degrees()) * std::numbers::pi / 180.0;
        EnemyShot shot;
        // Shots are many and live apart from the spawners' uids: a running number is enough.
        shot.uid = serial_uid("enemy_shot", ++shot_serial_);
        shot.direction = enemy.attack_direction.rotated(turn);
        shot.view = look;
        shot.view.phase = EnemyAttackView::Phase::projectile;
        shot.view.direction = shot.direction;
        shot.view.position = enemy.position;
        shot.view.layer = EnemyAttackView::SHOT_LAYER;
        shot.view.animated = false;
        shot.speed = behavior.projectile_speed();
        shot.radius = behavior.projectile_radius();
        // A shot's range is a distance to use up, not an end point; update_projectiles takes each
        // step off it.
        shot.remaining = enemy.skill->range();
        shot.damage = damage;
        shot.volley = volley;
        shot.source = enemy.uid;
        shot.monster_id = enemy.id;
        world.projectiles().push_back(std::move(shot));
    }
}

void EnemyCombat::_release_zone(RaidWorld& world, EnemyRecord& enemy, std::int64_t damage) {
    const EnemyAttackDef& behavior = *enemy.behavior;
    EnemyZone zone;
    zone.uid = serial_uid("enemy_zone", ++zone_serial_);
    zone.point = enemy.attack_target;
    zone.view = make_view(world, enemy);
    zone.view.phase = EnemyAttackView::Phase::zone;
    zone.view.position = zone.point;
    zone.view.layer = EnemyAttackView::ZONE_LAYER;
    zone.view.animated = false;
    zone.radius = behavior.area_radius();
    zone.remaining = engine::Numbers::seconds(behavior.duration_ms());
    // The lower bound matters to the loop in update_effects, which adds tick until it passes the
    // step: a tick of zero would never get there.
    zone.tick = std::max(MIN_ZONE_TICK, engine::Numbers::seconds(behavior.tick_ms()));
    // Nothing to wait for, so the first hit falls in the zone's first update rather than one tick
    // later.
    zone.until_tick = 0.0;
    zone.damage = damage;
    zone.source = enemy.uid;
    zone.monster_id = enemy.id;
    zones.push_back(std::move(zone));
    // The local zone has been moved from by now, so the point is read from the stored one.
    impact(world, enemy, zones.back().point);
}

// Moves the body one step along the direction fixed in begin, tests the stretch it really covered
// against the player, and ends the charge in recovery.
void EnemyCombat::advance_charge(RaidWorld& world, EnemyRecord& enemy, double delta) {
    const double r = actor_radius(world);
    const double multiplier = world.enemy_move_multiplier(enemy);
    const double speed = enemy.behavior ? enemy.behavior->projectile_speed() * multiplier : 0.0;
    // Both the distance and the time left limit the step. At speed 200 with 30 to go, a delta of
    // 0.1 and 0.05 seconds left, the body travels min(30, 200 x 0.05) = 10.
    double travel = std::min(enemy.charge_remaining, speed * std::min(delta, enemy.charge_time));
    if (!std::isfinite(travel) || travel < 0.0) travel = 0.0;
    enemy.body.velocity = enemy.attack_direction * (std::isfinite(speed) ? speed : 0.0);

    const engine::Vector2 before = enemy.body.position;
    const engine::BodyMotion moved = world.space().move_until_contact(before, enemy.body.radius,
                                                                    enemy.attack_direction * travel,
                                                                    RaidWorld::SOLID_LAYER);
    // A result that is not finite is dropped and the body stays where it was, as a bad position
    // would spoil every later step.
    if (moved.position.is_finite()) enemy.body.position = moved.position;
    const engine::Vector2 after = enemy.body.position;

    // Touching: some point of the travelled segment lies within both radii of the player.
    const bool touches = distance_to_segment(world.player_position(), before, after) <= 2.0 * r;
    // One hit per charge. The charge does not stop at the player but runs on until one of the
    // limits below ends it.
    if (touches && !enemy.charge_hit && world.attack_path_clear(after, world.player_position())) {
        enemy.charge_hit = true;
        world.damage_player(world.enemy_attack_damage(enemy));
        impact(world, enemy, world.player_position());
    }

    enemy.position = after;
    // Only ground really covered counts, which can be less than travel when something solid is in
    // the way.
    enemy.charge_remaining -= before.distance_to(after);
    enemy.charge_time -= delta;
    // Contact with something solid, used-up distance or used-up time each end the charge; recovery
    // is zero without a skill.
    if (moved.collided || enemy.charge_remaining <= CHARGE_END_DISTANCE ||
        enemy.charge_time <= engine::Numbers::TIME_EPSILON) {
        enemy.state = EnemyState::recover;
        enemy.recovery = enemy.skill ? engine::Numbers::seconds(enemy.skill->recovery_ms()) : 0.0;
        enemy.body.velocity = {};
    }
}

void EnemyCombat::clear_warning(EnemyRecord& enemy) { enemy.attack_view.reset(); }

// ---------------------------------------------------------------- shots, zones and flashes

void EnemyCombat::update_projectiles(RaidWorld& world, double delta) {
    const double r = actor_radius(world);
    walking_ = true;
    // Goes by index from the back, and nothing is erased on the way: stopped shots are marked and
    // leave in the sweep at the end.
    for (std::size_t i = world.projectiles().size(); i-- > 0;) {
        EnemyShot& shot = world.projectiles()[i];
        if (shot.removed) continue;
        const engine::Vector2 from = shot.view.position;
        double step = std::min(shot.remaining, shot.speed * delta);
        if (!std::isfinite(step) || step < 0.0) step = 0.0;
        const engine::Vector2 motion = shot.direction * step;
        // Wall and contact are both fractions of this step's motion, so they can be compared to
        // tell which the shot meets first.
        const double wall = ProjectileSweep::wall_fraction(world.space(), from, motion, shot.radius);
        const double contact =
            ProjectileSweep::contact_fraction(from, from + motion, world.player_position(), shot.radius + r);
        const bool hit = ProjectileSweep::before_wall(contact, wall);
        // A later shot of a volley that has already hit still stops at the player, but without
        // damage or a flash.
        if (hit && shot.volley && !shot.volley->hit) {
            shot.volley->hit = true;
            world.damage_player(shot.damage);
            _flash(world, shot.view, world.player_position(), EnemyAttackView::Phase::impact, IMPACT_SECONDS);
        }
        shot.view.position = from + motion * (hit ? contact : wall);
        shot.remaining -= step;
        // The shot flies on only after a full step with no hit, no wall and range left. With a
        // wall at 0.4 of a step of 10 it stops 4 along and is removed.
        if (!hit && wall >= 1.0 && shot.remaining > 0.0) continue;
        // Missed shots mark where they stopped: against the wall, or at the end of the flight.
        if (!hit) {
            _flash(world, shot.view, shot.view.position, EnemyAttackView::Phase::impact, IMPACT_SECONDS);
        }
        shot.removed = true;
    }
    walking_ = false;
    _sweep(world);
}

void EnemyCombat::update_effects(RaidWorld& world, double delta) {
    walking_ = true;
    for (std::size_t i = zones.size(); i-- > 0;) {
        EnemyZone& zone = zones[i];
        if (zone.removed) continue;
        // In its last step a zone acts only for the time it has left, so a long delta brings no
        // extra hits.
        const double active = std::min(delta, zone.remaining);
        // A long step makes up for every tick inside it: from zero, with a tick of 0.5 and 1.2
        // seconds active, hits fall at 0, 0.5 and 1.0, and 1.5 - 1.2 = 0.3 remains to the next. A
        // tick exactly at the end of the step waits for the next one.
        while (zone.until_tick < active) {
            if (circle_hits(world, zone.point, zone.radius)) world.damage_player(zone.damage);
            zone.until_tick += zone.tick;
        }
        zone.until_tick -= active;
        zone.remaining -= delta;
        if (zone.remaining <= engine::Numbers::TIME_EPSILON) zone.removed = true;
    }
    for (std::size_t i = effects.size(); i-- > 0;) {
        AttackFlash& flash = effects[i];
        if (flash.removed) continue;
        flash.remaining -= delta;
        // The share of the flash already played: 0.1 left of 0.4 gives 0.75. A flash without
        // duration counts as finished, which avoids dividing by zero.
        const double share = flash.duration > 0.0 ? 1.0 - flash.remaining / flash.duration : 1.0;
        flash.view.progress = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 1.0;
        if (flash.remaining <= engine::Numbers::TIME_EPSILON) flash.removed = true;
    }
    walking_ = false;
    _sweep(world);
}

// Marks everything before sweeping, so a call made during a walk is harmless to the list being
// walked: its records go when that walk ends.
void EnemyCombat::clear(RaidWorld& world) {
    for (EnemyRecord& enemy : world.enemies()) clear_warning(enemy);
    for (EnemyShot& shot : world.projectiles()) shot.removed = true;
    for (EnemyZone& zone : zones) zone.removed = true;
    for (AttackFlash& flash : effects) flash.removed = true;
    _sweep(world);
}

void EnemyCombat::_sweep(RaidWorld& world) {
    // Erasing now would shift the records under a running index loop and break its references, so
    // the walking method sweeps once it is done.
    if (walking_) return;
    const auto gone = [](const auto& record) { return record.removed; };
    std::erase_if(world.projectiles(), gone);
    std::erase_if(zones, gone);
    std::erase_if(effects, gone);
}

}  // namespace game
