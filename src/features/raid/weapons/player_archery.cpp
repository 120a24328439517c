/*
 * Runs the bow from the draw to the hit flash. `begin_draw` locks the direction, `pose` turns the
 * windup into rig and body poses, `release` builds an arrow and moves it for the first time, and
 * `advance` flies the listed arrows and ages the flashes. `_travel` tests one straight segment for
 * walls and enemies and deals the damage. That damage may end in a call to `clear`, so the code
 * compares `clears_` before it touches an arrow or a list again.
 */
#include "features/raid/weapons/player_archery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "features/raid/rules/projectile_sweep.h"
#include "features/raid/weapons/player_targeting.h"
#include "features/raid/weapons/shot_flight.h"
#include "features/raid/world/raid_world.h"

namespace game {

namespace {

constexpr std::string_view HOMING_FIRST = "homing_first";
constexpr std::string_view DIRECTIONAL_PIERCE = "directional_pierce";
// The string runs this far behind the bow; its tips stand this far from its middle.
constexpr double STRING_BEHIND_BOW = 5.0;
constexpr double STRING_TIP = 14.0;
constexpr double DRAW_SHRINK = 0.08;
constexpr double PULL_BASE = 3.0;
constexpr double PULL_DRAWN = 8.0;
constexpr double GLOW_AHEAD = 6.0;
constexpr engine::Vector2 GIANT_NOCK_START{32.0, 12.0};
constexpr engine::Vector2 GIANT_NOCK_DRAWN{48.0, 18.0};

}  // namespace

void PlayerArchery::setup(RaidWorld& world, RaidActor& body) {
    auto look = std::make_shared<ActorLook>();
    look->texture = std::string(BODY_TEXTURE);
    look->display_height = BODY_HEIGHT;
    body.setup(std::move(look), actor_radius(world));
    // A null skill puts the rig in its rest pose, with arm, nocked arrow and glow hidden.
    pose(nullptr, 0.0, world.reduced_motion());
}

void PlayerArchery::begin_draw(const SkillDef& skill, RaidWorld& world) {
    // Any mode other than the two below shoots along the aim as it was when the draw began.
    locked_direction = aim;
    const std::string& mode = skill.target_mode();
    if (mode == HOMING_FIRST || mode == DIRECTIONAL_PIERCE) {
        PlayerTargeting::face_nearest(world, world.player_position(), skill.range(), locked_direction);
    }
    rig.nocked_texture = std::string(mode == DIRECTIONAL_PIERCE ? GIANT_ARROW_TEXTURE : ARROW_TEXTURE);
}

// Works out the whole rig from the windup's progress, so it can be called at any point of the draw
// and needs no earlier pose. Positions are in the bow's own frame, with x along the shot;
// `rig.rotation` carries the direction.
void PlayerArchery::pose(const SkillDef* skill, double remaining_windup, bool) {
    const bool drawing = skill != nullptr;
    const bool giant = drawing && skill->target_mode() == DIRECTIONAL_PIERCE;
    const double progress = drawing ? windup_progress(*skill, remaining_windup) : 0.0;
    const engine::Vector2 direction = drawing ? locked_direction : aim;

    rig.rotation = direction.angle();
    const double bow_x = GRIP_DISTANCE - 4.0;
    // At full draw the bow is 0.92 of its height: 32 becomes 29.44, and the string's tips move
    // from 14 to 12.88 off the middle.
    const double shrink = drawing ? 1.0 - DRAW_SHRINK * progress : 1.0;
    rig.bow_position = {bow_x, 0.0};
    rig.bow_size = {16.0, 32.0 * shrink};
    const double string_x = bow_x - STRING_BEHIND_BOW;
    // The bow stands at 18 and its string at 13. While drawing, the pull grows from 3 to 11, so
    // the string's middle moves from 10 back to 2.
    const double pull = drawing ? PULL_BASE + PULL_DRAWN * progress : 0.0;
    const double tip = STRING_TIP * shrink;
    rig.string = {engine::Vector2{string_x, -tip}, engine::Vector2{string_x - pull, 0.0},
                  engine::Vector2{string_x, tip}};

    rig.arm_visible = drawing;
    rig.nocked_visible = drawing;
    if (drawing) {
        rig.nocked_texture = std::string(giant ? GIANT_ARROW_TEXTURE : ARROW_TEXTURE);
        // The giant arrow grows from 32 x 12 to 48 x 18 during the draw. At full draw its centre
        // lies at 2 + 24 = 26, half its length ahead of the string.
        rig.nocked_size = giant ? GIANT_NOCK_START.lerp(GIANT_NOCK_DRAWN, progress) : HOMING_SIZE;
        // The rear lies on the pulled string.
        rig.nocked_position = rig.string[1] + engine::Vector2{rig.nocked_size.x * 0.5, 0.0};
    }
    rig.glow_visible = giant;
    rig.glow_position = {bow_x + GLOW_AHEAD, 0.0};
    rig.glow_opacity = giant ? 0.35 + 0.65 * progress : 0.0;

    // The recovery keeps facing the way the arrow went.
    body_pose = attack_pose(BodyPose::Kind::bow, drawing, progress, recoil, RECOIL_SECONDS,
                            drawing || recoil > 0.0 ? locked_direction : aim);
}

void PlayerArchery::release(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover) {
    const bool giant = skill.target_mode() == DIRECTIONAL_PIERCE;
    // The target is searched for again, because the enemies may have moved since the draw began.
    const EnemyRecord* enemy =
        PlayerTargeting::face_nearest(world, world.player_position(), skill.range(), locked_direction);
    // Set before the flight row is looked up, so the recoil plays even when no arrow is made.
    recoil = RECOIL_SECONDS;
    const auto projectile = world.catalog() ? world.catalog()->get<PlayerProjectileDef>(skill.id()) : nullptr;
    // A skill without its flight row shoots nothing; the pack requires one for every arrow.
    if (!projectile) return;
    const auto homing = world.catalog()->get<ProjectileHomingDef>(skill.id());

    ArcheryArrow arrow;
    ShotFlight::launch(arrow, world, world.claim_uid({}, giant ? "giant_arrow" : "arrow", ++serial_), skill,
                       damage, locked_direction, enemy, *projectile);
    // Only a homing skill steers; any other mode flies straight like the giant arrow, and only
    // "directional_pierce" passes through enemies.
    arrow.homing = skill.target_mode() == HOMING_FIRST;
    // The homing row is optional; without it the arrow does not look for a new target.
    arrow.retarget = arrow.homing && homing && homing->retarget_on_loss();
    arrow.pierces = giant;
    arrow.texture = std::string(giant ? GIANT_ARROW_TEXTURE : ARROW_TEXTURE);
    arrow.size = giant ? GIANT_SIZE : HOMING_SIZE;
    arrow.lift = TORSO;

    // The arrow stays a local until its first moves are done. A clear during them cannot destroy
    // it, and the arrow is then dropped instead of entering the emptied list.
    const std::uint64_t clears = clears_;
    // The hop is tested like any other travel, so an enemy or wall right in front of the bow ends
    // the arrow here. Only then is the leftover time flown.
    if (!_travel(world, arrow, giant ? GIANT_HOP : HOMING_HOP) || clears != clears_) return;
    if (!_fly(world, arrow, leftover) || clears != clears_) return;
    shots.push_back(std::move(arrow));
}

void PlayerArchery::advance(RaidWorld& world, double delta) {
    // A NaN or negative step would spoil the timers, so nothing moves at all.
    if (!std::isfinite(delta) || delta < 0.0) return;
    recoil = std::max(0.0, recoil - delta);
    // Runs backwards, so erasing a flash does not shift those still to be visited.
    for (std::size_t i = impacts.size(); i-- > 0;) {
        WeaponEffect& impact = impacts[i];
        impact.seconds_left -= delta;
        if (impact.seconds_left <= 0.0) {
            impacts.erase(impacts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // A flash keeps full opacity while more than 0.09 s remain, then fades in proportion:
            // 0.045 s left gives 0.5.
            impact.opacity = std::min(1.0, impact.seconds_left / IMPACT_FADE_SECONDS);
        }
    }
    const std::uint64_t clears = clears_;
    for (std::size_t i = shots.size(); i-- > 0;) {
        const bool flying = _fly(world, shots[i], delta);
        // A clear during the flight has emptied the lists already.
        if (clears != clears_) return;
        if (!flying) shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Empties the lists and tells running flights to stop by raising the counter. `serial_` goes on
// counting, so its numbers are not used again after a clear.
void PlayerArchery::clear() {
    ++clears_;
    shots.clear();
    impacts.clear();
    rig.arm_visible = false;
    rig.nocked_visible = false;
    rig.glow_visible = false;
}

bool PlayerArchery::_fly(RaidWorld& world, ArcheryArrow& arrow, double seconds) {
    const std::uint64_t clears = clears_;
    // The giant arrow keeps the direction locked at release.
    return ShotFlight::fly(world, arrow, seconds, arrow.homing, [&](double distance) {
        // The counter is compared first: after a clear, `arrow` may refer to a shot that no longer
        // exists.
        return clears == clears_ && _travel(world, arrow, distance);
    });
}

// Moves the arrow along one straight segment in three steps: find where a wall cuts it, collect
// the enemies touched before that, then deal the hits in order of distance.
bool PlayerArchery::_travel(RaidWorld& world, ArcheryArrow& arrow, double requested) {
    // A request beyond the remaining range is cut: 48 with 30 left moves 30. One that is not
    // finite moves nothing.
    const double distance =
        std::max(0.0, std::min(std::isfinite(requested) ? requested : 0.0, arrow.remaining));
    const engine::Vector2 start = arrow.position;
    const engine::Vector2 motion = arrow.direction * distance;
    const double wall = ProjectileSweep::wall_fraction(world.space(), start, motion, arrow.radius);
    // Adding both radii lets each enemy be tested as a point against a widened path.
    const double contact_radius = arrow.radius + actor_radius(world);

    struct Contact {
        double fraction;
        std::string uid;
    };
    // Holds uids, not pointers, because the damage below may change the enemy list.
    std::vector<Contact> contacts;
    for (const EnemyRecord& enemy : world.enemies()) {
        // `hit_ids` stays with the arrow between steps, so a piercing arrow that overlaps an enemy
        // for several steps hurts it once.
        if (!enemy.alive || enemy.removed || arrow.hit_ids.count(enemy.uid) != 0) continue;
        const double c = ProjectileSweep::contact_fraction(start, start + motion, enemy.position, contact_radius);
        if (ProjectileSweep::before_wall(c, wall)) contacts.push_back({c, enemy.uid});
    }
    // Nearest first; equal fractions keep the list order.
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const Contact& a, const Contact& b) { return a.fraction < b.fraction; });

    // A fraction below 1 means a wall cut the path: 0.25 of a 40 px motion ends it after 10 px. It
    // stops a piercing arrow too.
    engine::Vector2 end = start + motion * wall;
    bool stopped = wall < 1.0;
    const std::uint64_t clears = clears_;
    for (const Contact& contact : contacts) {
        arrow.hit_ids.insert(contact.uid);
        const engine::Vector2 point = start + motion * contact.fraction;
        // Looked up again: an earlier hit of this travel may have changed the world.
        if (EnemyRecord* enemy = world.find_enemy(contact.uid)) world.damage_enemy(*enemy, arrow.damage);
        if (clears != clears_) return false;
        // The flash and the stop below follow even when an earlier hit has already removed this
        // enemy.
        _impact(world, arrow, point);
        if (!arrow.pierces) {
            end = point;
            stopped = true;
            break;
        }
    }

    arrow.travelled += start.distance_to(end);
    arrow.position = end;
    // The visible length grows with the flight: 10 px after launch a homing arrow shows 10 of its
    // 26 px.
    arrow.length = std::min(arrow.travelled, arrow.size.x);
    arrow.trail_visible = arrow.pierces && arrow.travelled >= arrow.size.x && !world.reduced_motion();
    // Charges the whole segment even when it was cut short; a cut arrow ends here, so the
    // difference is never used.
    arrow.remaining -= distance;
    return !stopped && arrow.remaining > 0.0;
}

// Adds a flash at the point of contact, turned along the flight. The arrow itself is left
// unchanged.
void PlayerArchery::_impact(RaidWorld& world, const ArcheryArrow& arrow, engine::Vector2 point) {
    const double side = arrow.pierces ? GIANT_IMPACT_SIZE : HOMING_IMPACT_SIZE;
    WeaponEffect impact;
    impact.uid = world.claim_uid({}, "arrow_impact", ++serial_);
    impact.texture = std::string(IMPACT_TEXTURE);
    impact.position = point;
    impact.lift = TORSO;
    impact.size = {side, side};
    impact.rotation = arrow.direction.angle();
    impact.seconds_left = IMPACT_SECONDS;
    impacts.push_back(std::move(impact));
}

}  // namespace game
