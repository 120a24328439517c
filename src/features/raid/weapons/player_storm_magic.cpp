/*
 * Runs a staff weapon with two attacks: a bolt that flies at an enemy and can splash those around
 * it, and a sigil that stays where it was cast and sends pulses of lightning from enemy to enemy.
 * The wind-up fixes a direction, `release` starts one attack or the other by the skill's target
 * mode, and `advance` then moves the bolts and the single running sigil. Time left over at the
 * release is spent at once through the same flight and pulse code that `advance` uses. Dealing
 * damage can end in `clear`, so each path that hits enemies notes `clears_` first and stops
 * touching the weapon's lists once it has changed.
 */
#include "features/raid/weapons/player_storm_magic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/numbers.h"
#include "features/raid/weapons/player_targeting.h"
#include "features/raid/weapons/shot_flight.h"
#include "features/raid/world/raid_world.h"

namespace game {

namespace {

constexpr std::string_view HOMING_FIRST = "homing_first";
constexpr std::string_view CHAIN_SIGIL = "chain_sigil";
constexpr engine::Vector2 STAFF_TORSO{0.0, -19.0};
constexpr engine::Vector2 STAFF_REST{18.0, 6.0};  // times the side on x
constexpr double STAFF_REST_LEAN = 0.23;
constexpr double STAFF_CAST_DISTANCE = 12.0;
constexpr double STAFF_PLANTED_DROP = 7.0;
constexpr double STAFF_PLANTED_LEAN = -0.2;
constexpr double STAFF_NARROWING = 0.22;
// The staff holds its cast pose until the recoil has this much left, then uses that last part to
// return to rest.
constexpr double STAFF_RETURN_SECONDS = 0.045;
// Pulses due within this much of their instant count as due.
constexpr double PULSE_TOLERANCE = 0.000001;

}  // namespace

// ---------------------------------------------------------------- whole-number shares

std::int64_t PlayerStormMagic::rounded_share(std::int64_t value, std::int64_t part, std::int64_t whole) {
    // Zero or negative input, or a part above the whole, yields 0. With part at most whole, q ×
    // part can't exceed value, so neither the products nor the sum leave 64 bits.
    if (value <= 0 || part <= 0 || whole <= 0 || part > whole) return 0;
    // value = q × whole + r, so value × part / whole = q × part + r × part / whole, with no
    // intermediate beyond 64 bits but r × part, which is held in 128.
    const std::int64_t q = value / whole;
    const std::int64_t r = value % whole;
    const unsigned __int128 product = static_cast<unsigned __int128>(r) * static_cast<unsigned __int128>(part);
    const auto w = static_cast<unsigned __int128>(whole);
    const unsigned __int128 q2 = product / w;
    const unsigned __int128 r2 = product % w;
    // Halves away from zero: up when the remainder is at least half the whole.
    const std::int64_t up = r2 >= w - r2 ? 1 : 0;
    // For 7 × 1 / 2, q is 3 and r is 1; the product 1 leaves q2 = 0 and r2 = 1, which is half the
    // whole, so the result is 3 + 0 + 1 = 4.
    return q * part + static_cast<std::int64_t>(q2) + up;
}

// Same split as `rounded_share` but rounded down. `_pulse` takes differences of successive
// results, so part 0 must give 0 and part equal to whole must give value itself; both hold here.
std::int64_t PlayerStormMagic::floored_share(std::int64_t value, std::int64_t part, std::int64_t whole) {
    if (value <= 0 || part <= 0 || whole <= 0 || part > whole) return 0;
    const std::int64_t q = value / whole;
    const std::int64_t r = value % whole;
    const unsigned __int128 product = static_cast<unsigned __int128>(r) * static_cast<unsigned __int128>(part);
    return q * part + static_cast<std::int64_t>(product / static_cast<unsigned __int128>(whole));
}

// ---------------------------------------------------------------- the contract

void PlayerStormMagic::setup(RaidWorld& world, RaidActor& body) {
    auto look = std::make_shared<ActorLook>();
    look->texture = std::string(BODY_TEXTURE);
    look->display_height = BODY_HEIGHT;
    body.setup(std::move(look), actor_radius(world));
    // The rule rows are looked up once by skill id and kept. A bolt without its homing or splash
    // row still flies, without retargeting or splash.
    if (world.catalog()) {
        if (world.basic_skill()) {
            const std::string& id = world.basic_skill()->id();
            projectile_ = world.catalog()->get<PlayerProjectileDef>(id);
            homing_ = world.catalog()->get<ProjectileHomingDef>(id);
            splash_ = world.catalog()->get<ProjectileSplashDef>(id);
        }
        if (world.active_skill()) {
            chain_rule_ = world.catalog()->get<ChainSigilDef>(world.active_skill()->id());
        }
    }
    pose(nullptr, 0.0, world.reduced_motion());
}

void PlayerStormMagic::begin_draw(const SkillDef& skill, RaidWorld& world) {
    // The aim is the fallback direction. A homing skill turns towards the nearest enemy here for
    // the wind-up, and `_release_bolt` searches again because enemies may have moved by then.
    locked_direction = aim;
    if (skill.target_mode() != HOMING_FIRST) return;
    PlayerTargeting::face_nearest(world, world.player_position(), skill.range(), locked_direction);
}

void PlayerStormMagic::pose(const SkillDef* skill, double remaining_windup, bool reduced_motion) {
    const bool drawing = skill != nullptr;
    const double progress = drawing ? windup_progress(*skill, remaining_windup) : 0.0;
    // The locked direction stays in use through the recoil, so the body and staff don't swing to
    // the current aim until the recoil has run out.
    const engine::Vector2 direction = drawing || recoil > 0.0 ? locked_direction : aim;
    body_pose = attack_pose(BodyPose::Kind::staff, drawing, progress, recoil, RECOIL_SECONDS, direction);

    staff.width_scale = drawing && !reduced_motion ? 1.0 - STAFF_NARROWING * progress : 1.0;
    // A direction that is almost vertical counts as facing right: x = -0.03 gives side 1, x =
    // -0.06 gives side -1.
    const double side = direction.x < -0.05 ? -1.0 : 1.0;
    const engine::Vector2 rest = STAFF_TORSO + engine::Vector2{STAFF_REST.x * side, STAFF_REST.y};
    const double rest_turn = STAFF_REST_LEAN * side;
    engine::Vector2 cast = STAFF_TORSO + direction * STAFF_CAST_DISTANCE;
    double cast_turn = direction.angle() + std::numbers::pi / 2.0;
    if (drawing && skill->target_mode() == CHAIN_SIGIL) {
        // Planted beside the body.
        cast = rest + engine::Vector2{0.0, STAFF_PLANTED_DROP};
        cast_turn = STAFF_PLANTED_LEAN * side;
    }
    // The blend runs from 0 at rest to 1 at the cast pose. In the wind-up it follows the progress;
    // afterwards it is held at 1 by the cap until the recoil drops below 0.045 s, and at 0.0225 s
    // left it is 0.5.
    const double t = drawing ? progress : std::min(1.0, recoil / STAFF_RETURN_SECONDS);
    staff.place_between(rest, rest_turn, cast, cast_turn, t);
}

void PlayerStormMagic::release(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover) {
    recoil = RECOIL_SECONDS;
    // An unusable leftover counts as none, so the cast still happens.
    if (!std::isfinite(leftover) || leftover < 0.0) leftover = 0.0;
    // Every target mode other than the sigil's throws a bolt.
    if (skill.target_mode() == CHAIN_SIGIL) {
        _release_sigil(world, skill, damage, leftover);
    } else {
        _release_bolt(world, skill, damage, leftover);
    }
}

void PlayerStormMagic::advance(RaidWorld& world, double delta) {
    if (!std::isfinite(delta) || delta < 0.0) return;
    recoil = std::max(0.0, recoil - delta);
    // Flashes and lightning age before the bolts and the sigil move, so a flash made later in this
    // step keeps its full time. The lists are walked from the back because an erase then shifts
    // only entries already visited.
    for (std::size_t i = effects.size(); i-- > 0;) {
        effects[i].seconds_left -= delta;
        if (effects[i].seconds_left <= 0.0) effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t i = lightning.size(); i-- > 0;) {
        lightning[i].seconds_left -= delta;
        if (lightning[i].seconds_left <= 0.0) lightning.erase(lightning.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::uint64_t clears = clears_;
    for (std::size_t i = shots.size(); i-- > 0;) {
        const bool flying = _fly(world, shots[i], delta);
        // A clear during the flight has emptied the lists already.
        if (clears != clears_) return;
        if (!flying) shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (field) _advance_sigil(world, delta);
}

void PlayerStormMagic::clear() {
    // Tells work still on the call stack that its references into the lists are gone. `serial_` is
    // left alone, so later uids go on with new numbers.
    ++clears_;
    shots.clear();
    effects.clear();
    lightning.clear();
    field.reset();
}

// ---------------------------------------------------------------- bolts

void PlayerStormMagic::_release_bolt(RaidWorld& world, const SkillDef& skill, std::int64_t damage,
                                     double leftover) {
    // Faces the target before looking at the flight row, so the locked direction is updated even
    // when no bolt follows.
    const EnemyRecord* enemy =
        PlayerTargeting::face_nearest(world, world.player_position(), skill.range(), locked_direction);
    // A skill without its flight row casts nothing; the pack requires one for every bolt.
    if (!projectile_) return;
    StormBolt bolt;
    ShotFlight::launch(bolt, world, world.claim_uid({}, "storm_bolt", ++serial_), skill, damage,
                       locked_direction, enemy, *projectile_);
    bolt.retarget = homing_ && homing_->retarget_on_loss();
    // The radius multiplier is read at release; a change while the bolt is in the air doesn't
    // alter its splash.
    bolt.splash_radius = splash_ ? splash_->radius() * radius_multiplier(world) : 0.0;
    bolt.texture = std::string(BOLT_TEXTURE);
    bolt.size = BOLT_SIZE;
    bolt.lift = TORSO;

    // The bolt stays local while it makes its launch hop and flies the leftover time. It joins
    // `shots` only if it survives both, so one that ends at close range never enters the list, and
    // neither does one interrupted by a clear.
    const std::uint64_t clears = clears_;
    if (!_travel(world, bolt, LAUNCH_HOP) || clears != clears_) return;
    if (!_fly(world, bolt, leftover) || clears != clears_) return;
    shots.push_back(std::move(bolt));
}

bool PlayerStormMagic::_fly(RaidWorld& world, StormBolt& bolt, double seconds) {
    const std::uint64_t clears = clears_;
    // The clear count is checked before every piece of travel, because the bolt may be an element
    // of `shots` that a clear has destroyed. A false result tells the caller that the flight is
    // over.
    return ShotFlight::fly(world, bolt, seconds, true, [&](double distance) {
        return clears == clears_ && _travel(world, bolt, distance);
    });
}

bool PlayerStormMagic::_travel(RaidWorld& world, StormBolt& bolt, double requested) {
    return ShotFlight::travel_to_hit(world, bolt, requested, [&](const StormBolt& copy, const std::string& uid) {
        _hit(world, copy, uid);
    });
}

void PlayerStormMagic::_hit(RaidWorld& world, const StormBolt& bolt, const std::string& enemy_uid) {
    EnemyRecord* enemy = world.find_enemy(enemy_uid);
    if (!enemy) return;
    // Taken before the damage, which may change or remove the record. The splash spreads from this
    // enemy's position, not from the bolt's.
    const engine::Vector2 centre = enemy->position;
    const std::uint64_t clears = clears_;
    world.damage_enemy(*enemy, bolt.damage);
    if (clears != clears_) return;
    const double rotation = bolt.direction.angle();
    _flash(world, bolt.position, rotation);
    if (!splash_ || !(bolt.splash_radius > 0.0)) return;

    // A splash deals at least 1. With 25 damage and a share of 5000 out of 10000, 12.5 rounds to
    // 13.
    const std::int64_t splash = std::max<std::int64_t>(1, rounded_share(bolt.damage, splash_->damage_bp(), 10000));
    const double reach = bolt.splash_radius * bolt.splash_radius;
    // Targets are gathered as uids before any splash damage is dealt, so the enemy list isn't
    // being walked while hits change it. Each uid is looked up again below, since an earlier hit
    // may have removed that enemy.
    std::vector<std::string> splashed;
    for (const EnemyRecord& other : world.enemies()) {
        if (!other.alive || other.removed || other.uid == enemy_uid) continue;
        if (!(centre.distance_squared_to(other.position) <= reach)) continue;
        if (world.attack_path_clear(centre, other.position)) splashed.push_back(other.uid);
    }
    for (const std::string& uid : splashed) {
        EnemyRecord* other = world.find_enemy(uid);
        if (!other) continue;
        const engine::Vector2 at = other->position;
        world.damage_enemy(*other, splash);
        if (clears != clears_) return;
        _flash(world, at, rotation);
    }
}

void PlayerStormMagic::_flash(RaidWorld& world, engine::Vector2 point, double rotation) {
    WeaponEffect flash;
    flash.uid = world.claim_uid({}, "storm_flash", ++serial_);
    flash.texture = std::string(IMPACT_TEXTURE);
    flash.position = point;
    flash.lift = TORSO;
    flash.size = {FLASH_SIZE, FLASH_SIZE};
    flash.rotation = rotation;
    flash.seconds_left = FLASH_SECONDS;
    effects.push_back(std::move(flash));
}

// ---------------------------------------------------------------- the sigil

void PlayerStormMagic::_release_sigil(RaidWorld& world, const SkillDef& skill, std::int64_t damage,
                                      double leftover) {
    // A new cast ends a running one at once: no lingering lightning, no remaining pulses.
    field.reset();
    // The row kept at set-up serves only the skill it belongs to; another skill's row is fetched
    // from the catalog.
    const auto rule = chain_rule_ && chain_rule_->id() == skill.id()
                          ? chain_rule_
                          : (world.catalog() ? world.catalog()->get<ChainSigilDef>(skill.id()) : nullptr);
    if (rule) {
        SigilField sigil;
        sigil.uid = world.claim_uid({}, "storm_sigil", ++serial_);
        sigil.position = world.player_position();
        sigil.links.center = sigil.position;
        // The multiplier widens only the first reach, from the sigil to an enemy; the jump range
        // between enemies stays as the rule gives it.
        sigil.range = skill.range() * radius_multiplier(world);
        const auto effect = world.catalog()->get_effect(skill.effect_id());
        // The effect's amount is the whole against which the drop per hop is measured. It is a
        // divisor in `_pulse`, hence at least 1, just as the interval is kept at 1 ms or more for
        // the division in `_advance_sigil`.
        sigil.base = std::max<std::int64_t>(1, effect ? effect->amount() : 1);
        sigil.damage = damage;
        sigil.pulse_count = std::max<std::int64_t>(1, rule->pulse_count());
        sigil.pulse_interval = engine::Numbers::seconds(std::max<std::int64_t>(1, rule->pulse_interval_ms()));
        sigil.max_targets = std::max<std::int64_t>(1, rule->max_targets());
        sigil.jump_range = rule->jump_range();
        sigil.drop_per_hop = std::max<std::int64_t>(0, rule->drop_per_hop());
        field = std::move(sigil);
    }
    // The cooldown counts from the release instant, also for a cast without its rule row.
    world.start_skill_cooldown(engine::Numbers::seconds(skill.cooldown_ms()), leftover);
    if (field) _advance_sigil(world, leftover);
}

void PlayerStormMagic::_advance_sigil(RaidWorld& world, double seconds) {
    SigilField& sigil = *field;
    sigil.elapsed += seconds;
    const double interval = sigil.pulse_interval;
    // The first pulse falls one interval after the cast, not at the cast. The tolerance absorbs
    // rounding in the summed time: ten steps of 0.1 add up to slightly less than 1.0, which would
    // otherwise miss a pulse due at 1.0.
    const double steps = std::floor((sigil.elapsed + PULSE_TOLERANCE) / interval);
    const std::int64_t due =
        steps >= static_cast<double>(sigil.pulse_count) ? sigil.pulse_count : static_cast<std::int64_t>(std::max(0.0, steps));
    const std::uint64_t clears = clears_;
    // A long step catches up on every pulse it passed. With an interval of 0.5 s and 3 pulses, 1.2
    // s elapsed makes 2 due, and the links' age becomes 0.2 s.
    while (field && field->pulses < due) {
        _pulse(world);
        if (clears != clears_ || !field) return;
    }
    SigilField& current = *field;
    current.links.reduced_motion = world.reduced_motion();
    current.links.age = current.elapsed - static_cast<double>(due) * interval;
    if (current.pulses < current.pulse_count) return;
    // The last pulse: the emblem goes; the lightning stays a moment.
    const double linger = LIGHTNING_LINGER - current.links.age;
    if (linger > 0.0) lightning.push_back({current.uid, current.links, linger});
    field.reset();
}

void PlayerStormMagic::_pulse(RaidWorld& world) {
    SigilField& sigil = *field;
    sigil.pulses += 1;
    const std::int64_t number = sigil.pulses;
    // The whole chain is fixed before the first hit, so an enemy that dies from this pulse still
    // passes the lightning on to the next.
    std::vector<std::string> chain = _chain(world);
    sigil.links.strike(chain, number);
    // Copied: a clear during a hit takes the field away.
    const SigilField cast = sigil;
    const std::uint64_t clears = clears_;
    for (std::size_t hop = 0; hop < chain.size(); ++hop) {
        // Each hop loses a fixed part of the base. With base 10, drop 3 and damage 20, the hops'
        // totals over all pulses are 20, 14, 8, 2 and then 0.
        const std::int64_t drop = static_cast<std::int64_t>(hop) * cast.drop_per_hop;
        const std::int64_t full = std::max<std::int64_t>(0, cast.base - drop);
        const std::int64_t total = rounded_share(cast.damage, full, cast.base);
        // Taking differences of running floors spreads the total over the pulses without losing a
        // point to rounding: 10 over 3 pulses gives 3, 3 and 4. An enemy gets exactly that total
        // if it keeps the same hop in every pulse.
        const std::int64_t share =
            floored_share(total, number, cast.pulse_count) - floored_share(total, number - 1, cast.pulse_count);
        EnemyRecord* enemy = world.find_enemy(chain[hop]);
        if (!enemy) continue;
        world.damage_enemy(*enemy, share);
        if (clears != clears_) return;
    }
}

// Builds the chain greedily: the nearest visible enemy within range of the sigil, then the nearest
// within jump range of the one before, with no enemy twice. It ends at the target limit or when no
// one is in reach, and may be empty.
std::vector<std::string> PlayerStormMagic::_chain(RaidWorld& world) {
    SigilField& sigil = *field;
    std::vector<std::string> chain;
    engine::Vector2 from = sigil.position;
    double reach = sigil.range;
    const auto on_chain = [&](const std::string& uid) { return std::find(chain.begin(), chain.end(), uid) != chain.end(); };
    while (static_cast<std::int64_t>(chain.size()) < sigil.max_targets) {
        // Once the cast has met as many enemies as it may, only those stay in question.
        const bool closed = static_cast<std::int64_t>(sigil.registered.size()) >= sigil.max_targets;
        double best = reach * reach;
        const EnemyRecord* candidate = nullptr;
        for (const EnemyRecord& enemy : world.enemies()) {
            if (!enemy.alive || enemy.removed || on_chain(enemy.uid)) continue;
            if (closed && sigil.registered.count(enemy.uid) == 0) continue;
            const double d = from.distance_squared_to(enemy.position);
            // An enemy exactly at the edge of the reach still counts while there is no candidate;
            // between equally distant enemies the earlier one in the world's list wins.
            if (!(d <= best) || (d == best && candidate)) continue;
            if (!world.attack_path_clear(from, enemy.position)) continue;
            candidate = &enemy;
            best = d;
        }
        if (!candidate) break;
        chain.push_back(candidate->uid);
        sigil.registered.insert(candidate->uid);
        from = candidate->position;
        reach = sigil.jump_range;
    }
    return chain;
}

}  // namespace game
