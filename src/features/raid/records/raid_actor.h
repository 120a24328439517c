#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/collision_world.h"
#include "engine/core/vector2.h"
#include "features/raid/records/actor_look.h"
#include "features/raid/records/facing.h"

namespace game {

// The body of the player or of one enemy, as simulation state: a circle that moves among the
// solids of collision layer 1 with sliding, four-way facing with hysteresis, the time of its last
// hit and its death's age. Its pictures are shared (`look`); which one shows, the hit flash, the
// crawl, the lean and the death's squash and fade are the views' to work out from this state.
//
// The origin is the body's feet.
class RaidActor {
public:
    // The body lies flat: its enemy turns "dead".
    static constexpr double DEATH_SQUASH_SECONDS = 0.28;
    // Its death has played: its enemy leaves the raid.
    static constexpr double DEATH_FINISHED_SECONDS = 1.35;
    static constexpr std::uint32_t ACTOR_LAYER = 2;
    static constexpr std::uint32_t SOLID_LAYER = 1;

    // Physics and pictures: collider `radius` (0 for one that is not a finite number at least 0)
    // and the shared look.
    void setup(std::shared_ptr<const ActorLook> pictures, double radius);

    // Ignores directions shorter than 0.1; near a diagonal the current axis is kept.
    void set_facing(engine::Vector2 direction);
    // A hit at simulation time `now`; nothing once dead.
    void hurt(double now);
    // Stops and leaves the collision layers; its hit flash ends.
    void die();
    // The death's clock: `death_finished` once it has run 1.35 s.
    void age_death(double delta);

    // Moves by `motion`, sliding along the solids that `collision_mask` names.
    void move_and_slide(const engine::CollisionWorld& space, engine::Vector2 motion);
    // One collision test, and on contact one more move by the rest slid along the contact.
    void move_and_slide_once(const engine::CollisionWorld& space, engine::Vector2 motion);

    // Physics.
    engine::Vector2 position;
    engine::Vector2 velocity;
    double radius = 0.0;
    std::uint32_t collision_layer = ACTOR_LAYER;
    std::uint32_t collision_mask = SOLID_LAYER;

    Facing facing = Facing::down;
    // Null until set up.
    std::shared_ptr<const ActorLook> look;
    // The world shows a body only while it is on screen.
    bool visible = true;

    // Life.
    // The simulation time of the last hit taken alive; none before the first.
    std::optional<double> hurt_at;
    bool dead = false;
    double death_age = 0.0;
    bool death_finished = false;

private:
    void _apply_motion(const engine::BodyMotion& moved);
};

}  // namespace game
