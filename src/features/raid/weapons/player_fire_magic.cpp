/*
 * Runs fireballs, meteors, burning ground and burns on one clock of its own. `setup` loads the
 * rules, `release` starts a fireball or a meteor, and `advance` cuts time into sub-steps that end
 * early at a landing or ground check. Each sub-step moves the fireballs, lands the meteors, checks
 * the ground and deals the burn ticks last. Damage may end in a call to `clear`, so the code that
 * deals it compares `clears_` and leaves its lists alone once that has changed.
 */
#include "features/raid/weapons/player_fire_magic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/numbers.h"
#include "features/raid/weapons/player_targeting.h"
#include "features/raid/weapons/shot_flight.h"
#include "features/raid/world/raid_world.h"
#include "features/session/saturating_math.h"

namespace game {

namespace {

constexpr std::string_view HOMING_FIRST = "homing_first";
constexpr std::string_view METEOR_GROUND = "meteor_ground";
// Slack for comparing times: a clock summed from many steps may end a hair short of an event that
// is due.
constexpr double EPSILON = engine::Numbers::TIME_EPSILON;
constexpr engine::Vector2 STAFF_TORSO{0.0, -19.0};
constexpr engine::Vector2 STAFF_REST{18.0, 6.0};  // times the side on x
constexpr double STAFF_REST_LEAN = 0.2;
constexpr double STAFF_CAST_DISTANCE = 15.0;
constexpr double STAFF_RAISE = 12.0;
constexpr double STAFF_RAISED_LEAN = -0.3;
constexpr double STAFF_RETURN_SECONDS = 0.05;


}  // namespace

// ---------------------------------------------------------------- the contract

void PlayerFireMagic::setup(RaidWorld& world, RaidActor& body) {
    auto look = std::make_shared<ActorLook>();
    look->texture = std::string(BODY_TEXTURE);
    look->walk[Facing::up] = std::string(BODY_UP_TEXTURE);
    look->walk[Facing::left] = std::string(BODY_LEFT_TEXTURE);
    look->walk[Facing::right] = std::string(BODY_RIGHT_TEXTURE);
    look->display_height = BODY_HEIGHT;
    body.setup(std::move(look), actor_radius(world));
    // A rule whose row is missing stays null, and later code does without it: no flight row means
    // no fireball, and no burn rule means no burn.
    if (world.catalog()) {
        if (world.basic_skill()) {
            const std::string& id = world.basic_skill()->id();
            projectile_ = world.catalog()->get<PlayerProjectileDef>(id);
            homing_ = world.catalog()->get<ProjectileHomingDef>(id);
            if (const auto status = world.catalog()->get<ProjectileStatusDef>(id)) {
                fireball_burn_ = _burn_rule(world, status->burn_rule_id());
            }
        }
        // The rules form a chain: the active skill's id leads to the meteor rule, that to the
        // ground, and the ground to its burn. A missing link leaves the ones after it null.
        if (world.active_skill()) {
            meteor_rule_ = world.catalog()->get<MeteorRuleDef>(world.active_skill()->id());
            if (meteor_rule_) ground_ = world.catalog()->get<BurningGroundDef>(meteor_rule_->ground_id());
            if (ground_ && ground_->check_ms() <= 0) {
                // It would check forever at its landing instant.
                last_error = "burning_ground/" + ground_->id() + ": the contact interval must be positive";
                ground_.reset();
            }
            if (ground_) ground_burn_ = _burn_rule(world, ground_->burn_rule_id());
        }
    }
    preview.uid = "fire_preview";
    preview.visible = false;
    preview.radius = meteor_rule_ ? meteor_rule_->radius() : 0.0;
    preview.cast_range = world.active_skill() ? world.active_skill()->range() : 0.0;
    pose(nullptr, 0.0, world.reduced_motion());
}

// Gives the rule only when it can be used; otherwise it gives null and leaves the reason in
// `last_error`, and callers go on without a burn.
std::shared_ptr<const BurnRuleDef> PlayerFireMagic::_burn_rule(const RaidWorld& world, const std::string& id) {
    auto rule = world.catalog() ? world.catalog()->get<BurnRuleDef>(id) : nullptr;
    if (!rule) {
        last_error = "burn_rule/" + id + ": missing";
        return nullptr;
    }
    if (rule->tick_ms() <= 0) {
        // A burn that cannot tick would tick forever at one instant: it is not set at all.
        last_error = "burn_rule/" + id + ": the tick interval must be positive";
        return nullptr;
    }
    return rule;
}

void PlayerFireMagic::begin_draw(const SkillDef& skill, RaidWorld& world) {
    // The aim is the fallback for a cast that finds no better direction below.
    locked_direction = aim;
    if (skill.target_mode() == HOMING_FIRST) {
        PlayerTargeting::face_nearest(world, world.player_position(), skill.range(), locked_direction);
        return;
    }
    const engine::Vector2 toward =
        RaidWorld::straight_direction(world.player_position(), world.ground_aim().cast_point);
    // A cast point on the player gives no direction to face, so the aim stays.
    if (toward.length_squared() > 0.0) locked_direction = toward;
}

void PlayerFireMagic::pose(const SkillDef* skill, double remaining_windup, bool) {
    const bool drawing = skill != nullptr;
    const double progress = drawing ? windup_progress(*skill, remaining_windup) : 0.0;
    // The locked direction holds through the recoil, so the mage does not turn away the moment a
    // spell is released.
    const engine::Vector2 direction = drawing || recoil > 0.0 ? locked_direction : aim;
    body_pose = attack_pose(BodyPose::Kind::staff, drawing, progress, recoil, RECOIL_SECONDS, direction);

    // An almost vertical aim counts as facing right: x = -0.03 keeps the staff on the right, and
    // only below -0.05 does it change sides.
    const double side = direction.x < -0.05 ? -1.0 : 1.0;
    const engine::Vector2 rest = STAFF_TORSO + engine::Vector2{STAFF_REST.x * side, STAFF_REST.y};
    const double rest_turn = STAFF_REST_LEAN * side;
    engine::Vector2 cast = STAFF_TORSO + direction * STAFF_CAST_DISTANCE;
    // A quarter turn past the cast direction: a cast to the right turns the staff by pi / 2, and a
    // cast straight up, at -pi / 2, leaves it at 0.
    double cast_turn = direction.angle() + std::numbers::pi / 2.0;
    if (drawing && skill->target_mode() == METEOR_GROUND) {
        // Raised straight above its resting place to call the meteor down.
        cast = rest - engine::Vector2{0.0, STAFF_RAISE};
        cast_turn = STAFF_RAISED_LEAN * side;
    }
    // During the draw the staff follows the windup from rest to cast. After the release it stays
    // at the cast place until 0.05 s of recoil remain, then goes back evenly: 0.025 s left puts it
    // halfway.
    const double t = drawing ? progress : std::min(1.0, recoil / STAFF_RETURN_SECONDS);
    staff.place_between(rest, rest_turn, cast, cast_turn, t);
}

// Rebuilds the ground preview from the world's present state. `advance` calls it last, so it sees
// the player and the attack as the step left them.
void PlayerFireMagic::show_aim(RaidWorld& world) {
    // The multiplier is read anew each time, so the preview matches the radius a meteor released
    // now would get.
    if (meteor_rule_) preview.radius = meteor_rule_->radius() * radius_multiplier(world);
    if (world.active_skill()) preview.cast_range = world.active_skill()->range();
    const bool meteor_windup =
        world.attack().pending_skill && world.attack().pending_skill->target_mode() == METEOR_GROUND;
    // The preview stays from aiming through the request to the end of the windup, so the chosen
    // place does not vanish before the cast.
    preview.visible = world.ground_aim().aiming || world.attack().active_requested || meteor_windup;
    // While aiming it follows the moving point; afterwards it shows the chosen cast point, whose
    // validity is worked out again here.
    preview.center = world.ground_aim().aiming ? world.ground_aim().point : world.ground_aim().cast_point;
    preview.caster_offset = world.player_position() - preview.center;
    preview.valid = world.ground_aim().aiming ? world.ground_aim().valid
                                              : world.valid_ground_point(world.ground_aim().cast_point);
}

void PlayerFireMagic::release(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover) {
    recoil = RECOIL_SECONDS;
    // A bad leftover counts as none, since both branches pass it on to a cooldown.
    if (!std::isfinite(leftover) || leftover < 0.0) leftover = 0.0;
    if (skill.target_mode() == METEOR_GROUND) {
        _release_meteor(world, skill, leftover);
    } else {
        _release_fireball(world, skill, damage, leftover);
    }
}

void PlayerFireMagic::advance(RaidWorld& world, double delta) {
    if (!std::isfinite(delta)) {
        // Refused before it reaches the clock, the meteors or the burns.
        last_error = "fire magic: the time step must be finite";
        return;
    }
    reduced_motion_ = world.reduced_motion();
    // A negative step counts as 0: the clock stands still, but effects and preview are still
    // brought up to date.
    const double until = time + std::max(0.0, delta);
    // Each sub-step ends at the earliest of `until`, the longest allowed sub-step, the next
    // landing and the next ground check. From 2.00 towards 2.10, a meteor landing at 2.01 ends the
    // sub-step there if nothing comes sooner. MAX_SUB_STEPS bounds the work of one call.
    for (int steps = 0; steps < MAX_SUB_STEPS && time < until - EPSILON; ++steps) {
        double next = std::min(until, time + MAX_SUB_STEP);
        for (const MeteorRecord& meteor : meteors) next = std::min(next, meteor.land);
        for (const FireField& field : fields) next = std::min(next, field.next_check);
        // A landing or check already due runs now; the clock never goes back.
        _sub_step(world, std::max(next, time));
    }
    // Markers and numbers are updated once per call, after the clock has reached its final time.
    _update_effects(world);
    show_aim(world);
}

// Drops all that is in flight or burning. The clock, the recoil and the serial stay as they are,
// so later records go on from the same time and numbering.
void PlayerFireMagic::clear() {
    // Raised so that a loop that is dealing damage right now sees the clear and stops.
    ++clears_;
    shots.clear();
    meteors.clear();
    fields.clear();
    flashes.clear();
    numbers.clear();
    markers.clear();
    // The timeline raises its own counter here, which ends a tick loop that may be running.
    burns.clear();
    preview.visible = false;
}

// ---------------------------------------------------------------- the clock

void PlayerFireMagic::_sub_step(RaidWorld& world, double next) {
    // The clock moves first, so landings, checks and new effects below are all stamped with the
    // end of this sub-step.
    const double sub = std::max(0.0, next - time);
    time = next;
    recoil = std::max(0.0, recoil - sub);
    const std::uint64_t clears = clears_;

    // Runs backwards so that an erased fireball does not shift those still to be moved.
    for (std::size_t i = shots.size(); i-- > 0;) {
        Fireball& fireball = shots[i];
        PlayerTargeting::steer(world, fireball, fireball.retarget);
        // A speed of 300 over a sub-step of 0.02 s asks for 6 px of travel.
        const bool flying = _travel(world, fireball, fireball.speed * sub);
        // The list is empty after a clear, so neither the index nor `fireball` may be used again.
        if (clears != clears_) return;
        if (!flying) shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
    }

    for (std::size_t i = meteors.size(); i-- > 0;) {
        _place_meteor(meteors[i], reduced_motion_);
        if (time + EPSILON < meteors[i].land) continue;
        // Taken out of the list before it lands: the landing's damage may clear the list, and
        // `_land` still needs the record afterwards.
        const MeteorRecord landing = std::move(meteors[i]);
        meteors.erase(meteors.begin() + static_cast<std::ptrdiff_t>(i));
        // False means the landing led to a clear, which has emptied the fields and burns as well.
        if (!_land(world, landing)) return;
    }

    for (std::size_t i = fields.size(); i-- > 0;) {
        FireField& field = fields[i];
        // With a landing at 10 and an interval of 0.5, check 3 is due at 10 + 3 * 0.5 = 11.5,
        // whatever sub-steps led there.
        if (time + EPSILON >= field.next_check) {
            _contact_check(world, field);
            field.check_index += 1;
            // Counted from the landing, so the checks never drift.
            field.next_check = field.start + static_cast<double>(field.check_index) * field.check_interval;
        }
        // Tested after the check, so one that falls exactly on the field's end still sets its
        // burns.
        if (time + EPSILON >= field.end) fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The ticks come last, so a ground check at the very moment a burn ends can still extend it
    // and keep its tick phase.
    if (!burns.advance_to(world, time, [&](const EnemyRecord& enemy, std::int64_t damage) {
            _on_tick(world, enemy, damage);
        })) {
        last_error = burns.last_error;
    }
}

// ---------------------------------------------------------------- fireballs

void PlayerFireMagic::_release_fireball(RaidWorld& world, const SkillDef& skill, std::int64_t damage,
                                        double leftover) {
    // The next fireball may start a whole cooldown after this release.
    const double cooldown = engine::Numbers::seconds(skill.cooldown_ms());
    // Started before the flight row is tested, so the cooldown runs even when no fireball is made.
    world.start_basic_cooldown(cooldown, leftover);
    const EnemyRecord* enemy =
        PlayerTargeting::face_nearest(world, world.player_position(), skill.range(), locked_direction);
    // A skill without its flight row casts nothing; the pack requires one for every fireball.
    if (!projectile_) return;
    Fireball fireball;
    ShotFlight::launch(fireball, world, _uid(world, "fireball"), skill, damage, locked_direction, enemy, *projectile_);
    fireball.retarget = homing_ && homing_->retarget_on_loss();
    // The burn's damage is fixed at release; a bonus gained while the fireball flies does not
    // change it.
    fireball.burn_damage = fireball_burn_ ? snapshot(world, fireball_burn_->damage(), fireball_burn_->bonus_bp()) : 0;
    fireball.texture = std::string(FIREBALL_TEXTURE);
    fireball.size = FIREBALL_SIZE;
    fireball.lift = TORSO;
    // The fireball is still a local during its first hop. One that hits or is interrupted by a
    // clear never enters the list.
    const std::uint64_t clears = clears_;
    // The rest of the step is flown by the world's advance right after this release.
    if (!_travel(world, fireball, LAUNCH_HOP) || clears != clears_) return;
    shots.push_back(std::move(fireball));
}

bool PlayerFireMagic::_travel(RaidWorld& world, Fireball& fireball, double requested) {
    return ShotFlight::travel_to_hit(world, fireball, requested, [&](const Fireball& copy, const std::string& uid) {
        _hit(world, copy, uid);
    });
}

void PlayerFireMagic::_hit(RaidWorld& world, const Fireball& fireball, const std::string& enemy_uid) {
    EnemyRecord* enemy = world.find_enemy(enemy_uid);
    if (!enemy) return;
    // Read before the damage, because the enemy may be gone by the time the flash needs its place.
    const engine::Vector2 at = enemy->position;
    const std::uint64_t clears = clears_;
    world.damage_enemy(*enemy, fireball.damage);
    if (clears != clears_) return;
    // A hit that kills sets no burn.
    enemy = world.find_enemy(enemy_uid);
    if (enemy && enemy->alive) _apply_burn(*enemy, fireball_burn_, fireball.burn_damage);
    _flash(world, at, TORSO, HIT_FLASH_SIZE, HIT_FLASH_SECONDS);
}

// ---------------------------------------------------------------- meteors and burning ground

void PlayerFireMagic::_release_meteor(RaidWorld& world, const SkillDef& skill, double leftover) {
    // Tested at the release, not only while aiming. An invalid point gives a message and returns
    // before the cooldown starts, so the cast is not spent.
    if (!world.valid_ground_point(world.ground_aim().cast_point)) {
        world.say(INVALID_POINT);
        return;
    }
    const double cooldown = engine::Numbers::seconds(skill.cooldown_ms());
    if (!meteor_rule_) {
        // A skill without its rule row casts nothing, but the cast is spent.
        world.start_skill_cooldown(cooldown, leftover);
        return;
    }
    // Read once, so the warning circle, the hit area and the ground left behind all grow by the
    // same factor.
    const double multiplier = radius_multiplier(world);
    MeteorRecord meteor;
    meteor.uid = _uid(world, "meteor");
    meteor.point = world.ground_aim().cast_point;
    meteor.start = time;
    meteor.land = time + engine::Numbers::seconds(meteor_rule_->flight_ms());
    meteor.radius = meteor_rule_->radius() * multiplier;
    meteor.ground_radius = (ground_ ? ground_->radius() : meteor_rule_->radius()) * multiplier;
    const auto effect = world.catalog() ? world.catalog()->get_effect(skill.effect_id()) : nullptr;
    // Both damages are fixed now, not at the landing. Without an effect row the base amount is 0
    // and only the share of the bonus remains.
    meteor.damage = snapshot(world, effect ? effect->amount() : 0, meteor_rule_->bonus_bp());
    meteor.burn_damage = ground_burn_ ? snapshot(world, ground_burn_->damage(), ground_burn_->bonus_bp()) : 0;
    meteor.warning.uid = meteor.uid;
    meteor.warning.center = meteor.point;
    meteor.warning.radius = meteor.radius;
    meteor.warning.cast_range = 0.0;
    meteor.warning.valid = true;
    meteor.warning.preview = true;
    world.start_skill_cooldown(cooldown, leftover);
    // Placed before it joins the list, so the art has a proper position from the start.
    _place_meteor(meteor, world.reduced_motion());
    meteors.push_back(std::move(meteor));
}

void PlayerFireMagic::_place_meteor(MeteorRecord& meteor, bool reduced_motion) const {
    // The lower limit keeps the division below valid for a flight time of 0.
    const double flight = std::max(EPSILON, meteor.land - meteor.start);
    // The remaining offset is 1 - p * p of the approach: halfway through the flight it is still
    // 0.75, and at the landing 0.
    const double p = std::clamp((time - meteor.start) / flight, 0.0, 1.0);
    // In from the upper left, speeding up into the landing point.
    meteor.art_position = meteor.point + METEOR_APPROACH * (1.0 - p * p);
    // Reduced motion shows the meteor only for the last part of its flight; the warning circle is
    // not affected.
    meteor.art_visible = !reduced_motion || p >= METEOR_REDUCED_MOTION_SHOWN_FROM;
}

// Deals the landing damage and then leaves burning ground when there is a rule for it. False means
// a clear came in between and nothing was added after it.
bool PlayerFireMagic::_land(RaidWorld& world, const MeteorRecord& meteor) {
    const std::uint64_t clears = clears_;
    // The area is worked out once as a list of uids, and each is looked up again because an
    // earlier hit may have removed that enemy.
    for (const std::string& uid : _in_area(world, meteor.point, meteor.radius)) {
        if (EnemyRecord* enemy = world.find_enemy(uid)) world.damage_enemy(*enemy, meteor.damage);
        if (clears != clears_) return false;
    }
    _flash(world, meteor.point, 0.0, LANDING_FLASH_SIZE, LANDING_FLASH_SECONDS);
    if (!ground_) return true;

    FireField field;
    field.uid = _uid(world, "fire_field");
    field.point = meteor.point;
    field.radius = meteor.ground_radius;
    field.start = time;
    field.end = time + engine::Numbers::seconds(ground_->duration_ms());
    field.check_interval = engine::Numbers::seconds(ground_->check_ms());
    // The check at the landing is made below, so the timed ones begin a full interval later with
    // index 1.
    field.next_check = time + field.check_interval;
    field.check_index = 1;
    field.damage = meteor.burn_damage;

    FireArea& area = field.area;
    area.uid = field.uid;
    area.center = field.point;
    area.radius = field.radius;
    area.preview = false;
    area.cast_range = 0.0;
    area.boundary = ground_outline(world, field.point, field.radius);
    // The fill picture covers the square of side 2R about the centre exactly.
    const double side = 2.0 * field.radius;
    // Maps each outline offset to a picture coordinate: with R = 50, the offset (50, 0) gives (1,
    // 0.5) and the centre (0.5, 0.5). A radius of 0 puts all points at the middle instead of
    // dividing by 0.
    area.fill_uvs.reserve(area.boundary.size());
    for (const engine::Vector2& offset : area.boundary) {
        area.fill_uvs.push_back(side > 0.0 ? offset / side + engine::Vector2{0.5, 0.5} : engine::Vector2{0.5, 0.5});
    }
    area.fill_texture = std::string(GROUND_TEXTURE);
    area.fill_opacity = GROUND_FILL_OPACITY;

    // Enemies standing in the ground catch fire at the landing itself, before the first interval
    // has passed.
    _contact_check(world, field);
    fields.push_back(std::move(field));
    return true;
}

// Sets the ground's burn on everyone inside. Repeated checks keep extending it, so an enemy that
// walks out goes on burning for the rule's duration after the last check that caught it.
void PlayerFireMagic::_contact_check(RaidWorld& world, const FireField& field) {
    if (!ground_burn_) return;
    for (const std::string& uid : _in_area(world, field.point, field.radius)) {
        if (const EnemyRecord* enemy = world.find_enemy(uid)) _apply_burn(*enemy, ground_burn_, field.damage);
    }
}

// Gives the uids of living enemies whose centre lies in the circle and whose path from the centre
// is clear. Callers can deal damage while they go through it, since it holds no pointers into the
// world.
std::vector<std::string> PlayerFireMagic::_in_area(RaidWorld& world, engine::Vector2 center, double radius) const {
    std::vector<std::string> inside;
    // Compares squared distances and so needs no root: a radius of 50 reaches to 2500, plus a
    // little slack for an enemy on the edge.
    const double reach = radius * radius + EPSILON;
    for (const EnemyRecord& enemy : world.enemies()) {
        if (!enemy.alive || enemy.removed) continue;
        // Written as a negated test so that a distance of NaN is left out too.
        if (!(center.distance_squared_to(enemy.position) <= reach)) continue;
        if (world.attack_path_clear(center, enemy.position)) inside.push_back(enemy.uid);
    }
    return inside;
}

// Casts rays all around the centre to find the ground's edge, so the shape gives way to walls. The
// points returned are offsets from the centre, not world positions.
std::vector<engine::Vector2> PlayerFireMagic::ground_outline(const RaidWorld& world, engine::Vector2 center,
                                                             double radius) {
    if (!std::isfinite(radius) || radius < 0.0) radius = 0.0;
    std::vector<engine::Vector2> outline;
    outline.reserve(GROUND_RAYS);
    for (int i = 0; i < GROUND_RAYS; ++i) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / GROUND_RAYS;
        engine::Vector2 offset = engine::Vector2::from_angle(angle) * radius;
        engine::RayHit hit;
        if (world.space().intersect_ray(center, center + offset, RaidWorld::SOLID_LAYER, hit)) {
            // The ray met a wall: the offset to the hit, scaled by WALL_SHORTENING, replaces the
            // full radius.
            offset = (hit.point - center) * WALL_SHORTENING;
        }
        // Keeps the shape inside the world's rectangle. The inner `max` matters because `clamp`
        // needs an upper limit that is not below the lower one.
        const engine::Vector2 point{
            std::clamp(center.x + offset.x, 0.0, std::max(0.0, world.world_size().x)),
            std::clamp(center.y + offset.y, 0.0, std::max(0.0, world.world_size().y))};
        outline.push_back(point - center);
    }
    return outline;
}

// ---------------------------------------------------------------- burns, flashes and numbers

std::int64_t PlayerFireMagic::snapshot(const RaidWorld& world, std::int64_t amount, std::int64_t share_bp) {
    // Works out a damage that is then stored and not recalculated. `share_bp` is in
    // ten-thousandths: amount 10, bonus 8 and share 5000 give 10 + 4 = 14, and a multiplier of 1.5
    // makes that 21. The share is rounded before it is added, and the product once more.
    const double bonus = static_cast<double>(world.stats().damage_bonus);
    const std::int64_t share = engine::Numbers::round_half_away(bonus * static_cast<double>(share_bp) / 10000.0);
    const std::int64_t raw = SaturatingMath::add(amount, share);
    const double multiplier = world.session() ? world.session()->rift_damage_multiplier() : 1.0;
    return engine::Numbers::round_half_away(static_cast<double>(raw) * multiplier);
}

void PlayerFireMagic::_apply_burn(const EnemyRecord& enemy, const std::shared_ptr<const BurnRuleDef>& rule,
                                  std::int64_t damage) {
    // Without a rule nothing burns and no error is set here; `_burn_rule` has already reported
    // what was wrong.
    if (!rule) return;
    if (!burns.apply(enemy, rule->id(), damage, engine::Numbers::seconds(rule->duration_ms()),
                     engine::Numbers::seconds(rule->tick_ms()), time)) {
        last_error = burns.last_error;
    }
}

void PlayerFireMagic::_flash(RaidWorld& world, engine::Vector2 point, double lift, double size, double seconds_shown) {
    FireFlash flash;
    flash.uid = _uid(world, "fire_flash");
    flash.position = point;
    flash.lift = lift;
    flash.size = size;
    flash.end = time + seconds_shown;
    // Large flashes go beneath the actors, so they do not cover the fighters.
    flash.under_actors = size > LARGEST_FLASH_OVER_ACTORS;
    flashes.push_back(std::move(flash));
}

void PlayerFireMagic::_on_tick(RaidWorld& world, const EnemyRecord& enemy, std::int64_t damage) {
    // Only a body on screen shows its number; a tick that killed it still does.
    if (enemy.removed || !enemy.body.visible) return;
    BurnNumber number;
    number.uid = _uid(world, "burn_number");
    number.text = std::to_string(damage);
    // The number starts from where the enemy stood at this tick and does not follow it afterwards.
    number.origin = enemy.position + NUMBER_OFFSET;
    number.position = number.origin;
    number.start = time;
    number.end = time + NUMBER_SECONDS;
    numbers.push_back(std::move(number));
}

void PlayerFireMagic::_update_effects(RaidWorld& world) {
    // An enemy killed since the last tick loses its burn now, before its marker is shown again.
    burns.prune(world);
    // Makes the markers match the burns one to one: those without an entry go first, then each
    // entry that has none gets one.
    std::erase_if(markers, [&](const BurnMarker& marker) { return !burns.contains(marker.enemy); });
    for (const BurnEntry& entry : burns.entries()) {
        const bool marked = std::any_of(markers.begin(), markers.end(),
                                        [&](const BurnMarker& marker) { return marker.enemy == entry.enemy; });
        if (marked) continue;
        BurnMarker marker;
        marker.enemy = entry.enemy;
        markers.push_back(std::move(marker));
    }
    // Pulses between 0.65 and 0.95 on the weapon's clock, so all markers beat together; reduced
    // motion holds it at 0.85.
    const double opacity = reduced_motion_ ? 0.85 : 0.8 + 0.15 * std::sin(9.0 * time);
    for (BurnMarker& marker : markers) {
        const EnemyRecord* enemy = world.find_enemy(marker.enemy);
        marker.visible = enemy && enemy->alive && enemy->body.visible;
        // A marker whose enemy cannot be found is hidden and keeps its last position.
        if (enemy) {
            marker.position = enemy->position - engine::Vector2{0.0, MARKER_LIFT};
            marker.icon_position = enemy->position + ICON_OFFSET;
        }
        marker.opacity = opacity;
    }

    std::erase_if(flashes, [&](const FireFlash& flash) { return time + EPSILON >= flash.end; });
    std::erase_if(numbers, [&](const BurnNumber& number) { return time + EPSILON >= number.end; });
    for (BurnNumber& number : numbers) {
        // Runs from 0 to 1 over the number's life and scales its rise: at half its life it stands
        // half of NUMBER_RISE above its origin.
        const double age = std::clamp((time - number.start) / NUMBER_SECONDS, 0.0, 1.0);
        const double rise = reduced_motion_ ? 0.0 : NUMBER_RISE * age;
        number.position = number.origin - engine::Vector2{0.0, rise};
        // Full until NUMBER_FADE_SECONDS remain, then down to 0 at the end.
        number.opacity = std::clamp((number.end - time) / NUMBER_FADE_SECONDS, 0.0, 1.0);
    }
}

// All kinds of record share one serial, so no number is asked for twice, even under different
// prefixes.
std::string PlayerFireMagic::_uid(RaidWorld& world, std::string_view prefix) {
    return world.claim_uid({}, prefix, ++serial_);
}

}  // namespace game
