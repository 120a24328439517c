/*
 * Changes a body's state in small guarded steps, dropping numbers that are not finite before they
 * reach it. Death is one-way, as nothing here sets `dead` back: before `die` the death clock
 * stands still, and after it hits are ignored and the clock runs.
 */
#include "features/raid/records/raid_actor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/numbers.h"

namespace game {

namespace {

// The band around a diagonal in which the facing keeps its axis.
constexpr double AXIS_BIAS = 1.15;

double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

}  // namespace

void RaidActor::setup(std::shared_ptr<const ActorLook> pictures, double body_radius) {
    // The finite check is what stops an infinite radius; the maximum with 0 alone would let it
    // through.
    radius = std::max(0.0, finite_or_zero(body_radius));
    collision_layer = ACTOR_LAYER;
    collision_mask = SOLID_LAYER;
    look = std::move(pictures);
}

void RaidActor::set_facing(engine::Vector2 direction) {
    if (!direction.is_finite() || direction.length_squared() < 0.01) return;
    const double ax = std::abs(direction.x), ay = std::abs(direction.y);
    const bool horizontal = facing == Facing::left || facing == Facing::right;
    // The axis changes only when the other component is more than 1.15 times larger, but the sign
    // follows the direction either way. Given (1.0, 0.9), a body facing left turns right, while
    // one facing up turns down.
    if (ax > AXIS_BIAS * ay || (!(ay > AXIS_BIAS * ax) && horizontal)) {
        facing = direction.x > 0.0 ? Facing::right : Facing::left;
    } else {
        facing = direction.y > 0.0 ? Facing::down : Facing::up;
    }
}

void RaidActor::hurt(double now) {
    if (dead) return;
    hurt_at = now;
}

void RaidActor::die() {
    if (dead) return;
    dead = true;
    velocity = {};
    collision_layer = 0;
    collision_mask = 0;
    hurt_at.reset();
}

void RaidActor::age_death(double delta) {
    if (!dead) return;
    death_age += std::max(0.0, finite_or_zero(delta));
    if (engine::Numbers::time_reached(death_age, DEATH_FINISHED_SECONDS)) death_finished = true;
}

void RaidActor::move_and_slide(const engine::CollisionWorld& space, engine::Vector2 motion) {
    _apply_motion(space.slide(position, radius, motion, collision_mask));
}

void RaidActor::move_and_slide_once(const engine::CollisionWorld& space, engine::Vector2 motion) {
    _apply_motion(space.move_and_slide_once(position, radius, motion, collision_mask));
}

void RaidActor::_apply_motion(const engine::BodyMotion& moved) {
    // A result that is not finite leaves the body where it was.
    if (moved.position.is_finite()) position = moved.position;
}

}  // namespace game
