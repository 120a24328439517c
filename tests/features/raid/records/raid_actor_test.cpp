#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/collision_world.h"
#include "features/raid/records/raid_actor.h"

namespace game {
namespace {

using engine::Vector2;

const Vector2 DOWN{0, 1}, UP{0, -1}, LEFT{-1, 0}, RIGHT{1, 0};

RaidActor body_with(bool directions, const std::string& hit = "hit.png") {
    RaidActor body;
    body.setup("base.png", hit, 18, 56);
    if (directions) body.directional_textures = {{"left", "left.png"}, {"right", "right.png"}, {"up", "up.png"}};
    body.animate(0.0);
    return body;
}

TEST(RaidActorTest, FacingTurnsOnClearDirectionsAndKeepsItsAxisNearDiagonals) {
    struct Case {
        Vector2 start;
        Vector2 direction;
        Vector2 expected;
    };
    const std::vector<Case> cases = {
        {DOWN, {1.2, 1.0}, RIGHT},   {DOWN, {1.0, 1.0}, DOWN},     {DOWN, {0.05, 0.05}, DOWN},
        {RIGHT, {1.0, 1.0}, RIGHT},  {RIGHT, {-1.0, 1.0}, LEFT},   {UP, {1.0, -1.1}, UP},
        {DOWN, {0.0, -0.2}, UP},     {LEFT, {0.5, 0.0}, RIGHT},    {DOWN, {std::nan(""), 1.0}, DOWN},
    };
    for (const Case& c : cases) {
        RaidActor body;
        body.facing = c.start;
        body.set_facing(c.direction);
        EXPECT_EQ(body.facing, c.expected) << c.direction.x << ", " << c.direction.y;
    }
}

TEST(RaidActorTest, SetUpGivesThePhysicsAndTheShadow) {
    RaidActor body;
    EXPECT_DOUBLE_EQ(body.display_height, 56.0);
    EXPECT_DOUBLE_EQ(body.shadow_width, 22.0);
    body.setup("a.png", "", 20, 75);
    EXPECT_DOUBLE_EQ(body.radius, 20.0);
    EXPECT_DOUBLE_EQ(body.shadow_width, 27.0);
    EXPECT_DOUBLE_EQ(body.display_height, 75.0);
    EXPECT_EQ(body.collision_layer, 2u);
    EXPECT_EQ(body.collision_mask, 1u);
    EXPECT_EQ(body.picture, "a.png");
}

TEST(RaidActorTest, PicturesFollowTheFacingAndTheAttack) {
    RaidActor body = body_with(true);
    EXPECT_EQ(body.picture, "base.png") << "facing down shows the base picture";
    body.velocity = {-100, 0};
    body.animate(0.01);
    EXPECT_EQ(body.picture, "left.png");
    body.attack_textures = {{"up", "attack_up.png"}};
    body.set_attack_pose("bow", "windup", 0.5, {0, -1});
    body.animate(0.01);
    EXPECT_EQ(body.facing, UP) << "an attack faces its own direction";
    EXPECT_EQ(body.picture, "attack_up.png");
    body.set_attack_pose("bow", "", 0.0, {0, -1});
    body.animate(0.01);
    EXPECT_EQ(body.picture, "left.png");
    body.set_attack_pose("bow", "windup", 7.0, {0, 1});
    EXPECT_DOUBLE_EQ(body.attack_progress, 1.0);
}

TEST(RaidActorTest, AHitFlashesAtOnceAndOnlyASinglePictureBodySwapsInItsHitFrame) {
    RaidActor plain = body_with(false);
    plain.hurt();
    EXPECT_DOUBLE_EQ(plain.hurt_time, 0.12);
    EXPECT_TRUE(plain.hit_frame_shown);
    EXPECT_EQ(plain.picture, "hit.png");
    EXPECT_DOUBLE_EQ(plain.hit_amount, 0.0);
    EXPECT_NEAR(plain.sprite_scale.x, 1.1, 1e-12) << "the impact squash shows in the same update";

    RaidActor directional = body_with(true);
    directional.hurt();
    EXPECT_FALSE(directional.hit_frame_shown);
    EXPECT_EQ(directional.picture, "base.png");
    EXPECT_DOUBLE_EQ(directional.hit_amount, 0.65);
    directional.animate(0.06);
    EXPECT_NEAR(directional.hit_amount, 0.325, 1e-12);
    directional.animate(0.1);
    EXPECT_DOUBLE_EQ(directional.hit_amount, 0.0);

    RaidActor no_frame = body_with(false, "");
    no_frame.hurt();
    EXPECT_FALSE(no_frame.hit_frame_shown);
    EXPECT_DOUBLE_EQ(no_frame.hit_amount, 0.65);
}

TEST(RaidActorTest, MotionSquashesLeansAndPosesUnlessReduced) {
    RaidActor body = body_with(true);
    body.velocity = {200, 0};
    body.animate(0.05);
    const double c = 0.065 * std::sin(9.0 * 0.05);
    EXPECT_NEAR(body.sprite_scale.x, 1.0 + c, 1e-12);
    EXPECT_NEAR(body.sprite_scale.y, 1.0 - c, 1e-12);
    EXPECT_NEAR(body.sprite_rotation, 0.07 * (1.0 - std::exp(-18.0 * 0.05)), 1e-12);

    body.set_attack_pose("hammer_sector", "windup", 0.5, {1, 0});
    body.animate(0.0);
    EXPECT_NEAR(body.sprite_scale.x, 1.06, 1e-12);
    EXPECT_NEAR(body.sprite_rotation, -0.06, 1e-12);
    body.set_attack_pose("melee_sector", "recover", 0.5, {1, 0});
    body.animate(0.0);
    EXPECT_NEAR(body.sprite_scale.y, 1.07, 1e-12);
    EXPECT_DOUBLE_EQ(body.sprite_rotation, 0.0);

    body.reduced_motion = true;
    body.set_attack_pose("hammer_sector", "windup", 1.0, {1, 0});
    body.hurt();
    body.animate(0.05);
    EXPECT_EQ(body.sprite_scale, Vector2(1, 1));
    EXPECT_DOUBLE_EQ(body.sprite_rotation, 0.0);
}

TEST(RaidActorTest, TheLeanTakesTheShorterWayRound) {
    RaidActor body = body_with(true);
    body.sprite_rotation = 2.0 * std::numbers::pi - 0.01;  // just short of a full turn
    body.animate(0.02);
    EXPECT_GT(body.sprite_rotation, 2.0 * std::numbers::pi - 0.01) << "eases up through the turn, not back";
}

TEST(RaidActorTest, ThrottledUpdatesGatherTimeUntilAThirtiethOfASecond) {
    RaidActor body = body_with(true);
    body.velocity = {100, 0};
    body.animate_visual(0.02);
    EXPECT_DOUBLE_EQ(body.crawl_phase, 0.0);
    EXPECT_EQ(body.facing, RIGHT) << "the facing turns at once";
    body.animate_visual(1.0 / 60.0);
    EXPECT_NEAR(body.crawl_phase, 9.0 * (0.02 + 1.0 / 60.0), 1e-12);
    EXPECT_DOUBLE_EQ(body.gathered_time, 0.0);
    body.animate_visual(0.001, true);
    EXPECT_NEAR(body.crawl_phase, 9.0 * (0.021 + 1.0 / 60.0), 1e-12);
    // A hit adds the gathered time to the crawl and updates at once.
    body.animate_visual(0.01);
    body.hurt();
    EXPECT_NEAR(body.crawl_phase, 9.0 * (0.031 + 1.0 / 60.0), 1e-12);
    EXPECT_DOUBLE_EQ(body.gathered_time, 0.0);
}

TEST(RaidActorTest, DeathSquashesBurstsAndFadesAndIgnoresLaterHits) {
    RaidActor body = body_with(true);
    body.facing = LEFT;
    body.velocity = {-50, 0};
    body.hurt();
    body.die();
    EXPECT_TRUE(body.dead);
    EXPECT_EQ(body.velocity, Vector2());
    EXPECT_EQ(body.collision_layer, 0u);
    EXPECT_EQ(body.collision_mask, 0u);
    EXPECT_EQ(body.picture, "left.png");
    EXPECT_EQ(body.sprite_tint, RaidActor::CORPSE_TINT);
    EXPECT_DOUBLE_EQ(body.hurt_time, 0.0);
    EXPECT_DOUBLE_EQ(body.hit_amount, 0.0);
    EXPECT_EQ(body.sprite_scale, Vector2(1, 1));

    const double step = 1.0 / 60.0;
    double at = 0.0;
    const auto advance_to = [&](double until) {
        while (at + 1e-9 < until) {
            body.animate(step);
            at += step;
        }
    };
    advance_to(0.28);
    EXPECT_NEAR(body.sprite_scale.x, 1.23, 1e-9);
    EXPECT_NEAR(body.sprite_scale.y, 0.32, 1e-9);
    EXPECT_DOUBLE_EQ(body.opacity, 1.0);
    body.hurt();
    EXPECT_DOUBLE_EQ(body.hurt_time, 0.0);
    advance_to(1.1);
    EXPECT_NEAR(body.opacity, 0.5, 1e-6);
    EXPECT_FALSE(body.death_finished);
    advance_to(1.35);
    EXPECT_TRUE(body.death_finished);
    EXPECT_DOUBLE_EQ(body.opacity, 0.0);

    RaidActor reduced = body_with(true);
    reduced.reduced_motion = true;
    reduced.die();
    EXPECT_NEAR(reduced.sprite_scale.y, 0.32, 1e-12) << "the squash shows at once";
    EXPECT_DOUBLE_EQ(reduced.sprite_rotation, 0.0);
}

TEST(RaidActorTest, BodiesSlideAlongSolidsAndCorpsesPassThrough) {
    engine::CollisionWorld space;
    const engine::Rect2 wall(100, -100, 20, 200);
    space.add_static_body({&wall, 1}, 1);
    RaidActor body = body_with(false);
    body.position = {50, 0};
    body.move_and_slide(space, {100, 50});
    EXPECT_NEAR(body.position.x, 82.0, 1e-6);
    EXPECT_GT(body.position.y, 0.0);
    body.die();
    body.move_and_slide_once(space, {100, 0});
    EXPECT_GT(body.position.x, 150.0);
}

}  // namespace
}  // namespace game
