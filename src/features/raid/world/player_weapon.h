#pragma once

#include <cstdint>
#include <string_view>

#include "core/config/generated/config_types.h"
#include "engine/core/vector2.h"
#include "features/raid/records/body_pose.h"

namespace game {

class RaidActor;
class RaidWorld;

// The contract of the player's weapons (archery, storm magic, fire magic). The raid world chooses
// one at set-up by the player's id and drives it from its step:
//   the player moves -> track_movement -> advance (fire magic: around the release, on its own
//   clock) -> release when a windup ends -> attacks start (begin_draw) -> pose.
// A player without a weapon attacks with the world's own melee slash.
class PlayerWeapon {
public:
    enum class Kind { archery, storm_magic, fire_magic };

    virtual ~PlayerWeapon();

    virtual Kind kind() const = 0;
    // Once, right after the player's body is made: dresses it (its look, radius `actor_radius`)
    // and poses at rest.
    virtual void setup(RaidWorld& world, RaidActor& body) = 0;
    // Every step after the player moved: a displacement longer than 0.01 px turns `aim`.
    virtual void track_movement(engine::Vector2 displacement);
    // An attack starts: locks its direction.
    virtual void begin_draw(const SkillDef& skill, RaidWorld& world) = 0;
    // Every step after the attack logic: `body_pose` and the weapon's own pose; `skill` is the one
    // in windup, or null, with `remaining_windup` seconds left.
    virtual void pose(const SkillDef* skill, double remaining_windup, bool reduced_motion) = 0;
    // The windup ended: shots and effects, carried through `leftover` seconds of this step.
    virtual void release(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover) = 0;
    // Moves shots and effects; their damage goes through the world's `damage_enemy`.
    virtual void advance(RaidWorld& world, double delta) = 0;
    // Removes every shot and effect without more damage (raid end, floor change).
    virtual void clear() = 0;
    // Fire magic: redraws the ground-target preview.
    virtual void show_aim(RaidWorld& world);

    // How far a windup is drawn, 0..1, with `remaining` seconds left; a windup of 0 ms shows as
    // fully drawn.
    static double windup_progress(const SkillDef& skill, double remaining);
    // The body radius of every actor on the world's map (0 before the map's rules are read).
    static double actor_radius(const RaidWorld& world);
    // What the rift's cards multiply the weapon's areas by (1 outside a session).
    static double radius_multiplier(const RaidWorld& world);
    // The body's attack pose with `tool`: its windup `progress` while `drawing`, else its
    // recovery while `recoil` of `recoil_seconds` is left, else none; facing `direction`.
    static BodyPose attack_pose(BodyPose::Kind tool, bool drawing, double progress, double recoil,
                                double recoil_seconds, engine::Vector2 direction);

    // Unit direction of the last movement; down at first.
    engine::Vector2 aim{0.0, 1.0};
    // Direction of the attack being drawn or just released; down at first.
    engine::Vector2 locked_direction{0.0, 1.0};
    // The player's body as the last pose left it.
    BodyPose body_pose;
};

}  // namespace game
