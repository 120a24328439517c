/*
 * Follows a raid body through its life: setup gives it a radius, collision bits and a look, then
 * it turns, takes hits, slides along walls and dies. Death is the turning point that the later
 * tests share: it clears velocity, collision bits and the hit time, and only from then on does
 * age_death advance the clock.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/collision_world.h"
#include "features/raid/records/raid_actor.h"

namespace game {
namespace {

using engine::Vector2;

RaidActor body_with_look() {
    auto look = std::make_shared<ActorLook>();
    look->texture = "base.png";
    RaidActor body;
    body.setup(look, 18);
    return body;
}

TEST(RaidActorTest, FacingTurnsOnClearDirectionsAndKeepsItsAxisNearDiagonals) {
    struct Case {
        Facing start;
        Vector2 direction;
        Facing expected;
    };
    // A turn to the other axis needs that axis to be clearly longer: (1.2, 1.0) turns a body from
    // down to right, (1.0, 1.0) does not. The sign on the kept axis still follows the direction,
    // so right with (-1.0, 1.0) becomes left.
    const std::vector<Case> cases = {
        {Facing::down, {1.2, 1.0}, Facing::right},   {Facing::down, {1.0, 1.0}, Facing::down},
        {Facing::down, {0.05, 0.05}, Facing::down},  {Facing::right, {1.0, 1.0}, Facing::right},
        {Facing::right, {-1.0, 1.0}, Facing::left},  {Facing::up, {1.0, -1.1}, Facing::up},
        {Facing::down, {0.0, -0.2}, Facing::up},     {Facing::left, {0.5, 0.0}, Facing::right},
        {Facing::down, {std::nan(""), 1.0}, Facing::down},
    };
    for (const Case& c : cases) {
        // A new body for each case, because the facing before the call decides near-diagonal
        // results.
        RaidActor body;
        body.facing = c.start;
        body.set_facing(c.direction);
        EXPECT_EQ(body.facing, c.expected) << c.direction.x << ", " << c.direction.y;
    }
}

TEST(RaidActorTest, SetUpGivesThePhysicsAndTheLook) {
    auto look = std::make_shared<ActorLook>();
    look->texture = "a.png";
    RaidActor body;
    body.setup(look, 20);
    EXPECT_DOUBLE_EQ(body.radius, 20.0);
    EXPECT_EQ(body.collision_layer, 2u);
    EXPECT_EQ(body.collision_mask, 1u);
    EXPECT_EQ(body.look, look);
    body.setup(look, std::nan(""));
    EXPECT_DOUBLE_EQ(body.radius, 0.0) << "a radius that is not a number is none";
    body.setup(look, -5);
    EXPECT_DOUBLE_EQ(body.radius, 0.0);
}

TEST(RaidActorTest, AHitIsTimedUntilTheBodyDies) {
    RaidActor body = body_with_look();
    EXPECT_FALSE(body.hurt_at);
    body.hurt(1.5);
    ASSERT_TRUE(body.hurt_at);
    EXPECT_DOUBLE_EQ(*body.hurt_at, 1.5);
    body.hurt(2.0);
    EXPECT_DOUBLE_EQ(*body.hurt_at, 2.0) << "the latest hit counts";
    body.die();
    EXPECT_FALSE(body.hurt_at) << "a death ends the hit flash";
    body.hurt(3.0);
    EXPECT_FALSE(body.hurt_at) << "a corpse takes no hit";
}

TEST(RaidActorTest, DeathStopsTheBodyAndItsClockRunsUntilItHasPlayed) {
    RaidActor body = body_with_look();
    body.facing = Facing::left;
    body.velocity = {-50, 0};
    body.age_death(1.0);
    EXPECT_DOUBLE_EQ(body.death_age, 0.0) << "a living body has no death to age";
    body.die();
    EXPECT_TRUE(body.dead);
    EXPECT_EQ(body.velocity, Vector2());
    EXPECT_EQ(body.collision_layer, 0u);
    EXPECT_EQ(body.collision_mask, 0u);
    EXPECT_EQ(body.facing, Facing::left) << "it lies the way it faced";

    const double step = 1.0 / 60.0;
    double at = 0.0;
    // The 1e-9 slack keeps rounding in the summed steps from adding one more step: 1.3 s is 78
    // steps and 1.35 s is 81.
    const auto advance_to = [&](double until) {
        while (at + 1e-9 < until) {
            body.age_death(step);
            at += step;
        }
    };
    advance_to(1.3);
    EXPECT_FALSE(body.death_finished);
    advance_to(1.35);
    EXPECT_TRUE(body.death_finished) << "within the time tolerance of 1.35 s of steps";
    body.age_death(std::nan(""));
    EXPECT_NEAR(body.death_age, 1.35, 1e-9) << "a time step that is not a number ages nothing";
}

TEST(RaidActorTest, BodiesSlideAlongSolidsAndCorpsesPassThrough) {
    engine::CollisionWorld space;
    const engine::Rect2 wall(100, -100, 20, 200);
    space.add_static_body({&wall, 1}, 1);
    RaidActor body = body_with_look();
    body.position = {50, 0};
    // The wall's face is at x = 100, so a radius of 18 stops the centre at 82; the y part of the
    // motion goes on along the face.
    body.move_and_slide(space, {100, 50});
    EXPECT_NEAR(body.position.x, 82.0, 1e-6);
    EXPECT_GT(body.position.y, 0.0);
    body.die();
    // The wall ends at x = 120, so a position beyond 150 is reached only because die cleared the
    // collision mask.
    body.move_and_slide_once(space, {100, 0});
    EXPECT_GT(body.position.x, 150.0);
}

}  // namespace
}  // namespace game
