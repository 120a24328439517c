/*
 * Feeds hand-built bodies and poses to BodyAnimation::update and checks the frame it returns:
 * picture, tint, scale, rotation, flash and opacity. A call takes the body, its attack pose, the
 * clock, the time step and the reduced-motion flag. The clock decides how old a hit is, while the
 * step moves the crawl and the lean, so a step of 0 freezes both and isolates what a pose or a hit
 * adds. The animation keeps crawl phase and lean between calls, so the order of updates within a
 * test matters. Frames come back by reference and are read before the next update.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "features/raid/views/body_animation.h"

namespace game {
namespace {

using engine::Vector2;

// A body of radius 18 shown 56 high: "base.png", with walking pictures to the left, right and up
// when `facings`, and `hit` as its hit frame.
RaidActor body_with(bool facings, const std::string& hit = "hit.png") {
    auto look = std::make_shared<ActorLook>();
    look->texture = "base.png";
    look->hit_texture = hit;
    if (facings) {
        // Down gets no entry, so a body facing down falls back on the base picture.
        look->walk[Facing::left] = "left.png";
        look->walk[Facing::right] = "right.png";
        look->walk[Facing::up] = "up.png";
    }
    RaidActor body;
    body.setup(look, 18);
    return body;
}

BodyPose pose(BodyPose::Kind kind, BodyPose::Phase phase, double progress, Vector2 direction) {
    BodyPose p;
    p.kind = kind;
    p.phase = phase;
    p.progress = progress;
    p.direction = direction;
    return p;
}

TEST(BodyAnimationTest, PicturesFollowTheFacingAndTheAttack) {
    RaidActor body = body_with(true);
    BodyAnimation animation;
    EXPECT_EQ(animation.update(body, {}, 0.0, 0.0, false).picture, "base.png")
        << "facing down shows the base";
    body.facing = Facing::left;
    EXPECT_EQ(animation.update(body, {}, 0.0, 0.01, false).picture, "left.png");
    // The look is copied, extended and swapped in, so the one the body held before stays
    // unchanged.
    auto look = std::make_shared<ActorLook>(*body.look);
    look->attack[Facing::up] = "attack_up.png";
    body.look = look;
    body.facing = Facing::up;
    const BodyPose drawing = pose(BodyPose::Kind::bow, BodyPose::Phase::windup, 0.5, {0, -1});
    EXPECT_EQ(animation.update(body, drawing, 0.0, 0.01, false).picture, "attack_up.png");
    body.facing = Facing::left;
    EXPECT_EQ(animation.update(body, drawing, 0.0, 0.01, false).picture, "left.png")
        << "without an attack picture for its facing it keeps walking's";
    EXPECT_EQ(animation.update(body, {}, 0.0, 0.01, false).picture, "left.png");
}

TEST(BodyAnimationTest, AHitFlashesAtOnceAndOnlyASinglePictureBodySwapsInItsHitFrame) {
    RaidActor plain = body_with(false);
    plain.hurt(2.0);
    BodyAnimation plain_animation;
    const BodyAnimation::Frame& hit = plain_animation.update(plain, {}, 2.0, 0.0, false);
    EXPECT_DOUBLE_EQ(hit.hurt, 0.12);
    EXPECT_TRUE(hit.hit_frame);
    EXPECT_EQ(hit.picture, "hit.png");
    // The hit picture already tells of the hit, so the flash amount stays at 0; the body with
    // facings below gets the flash instead.
    EXPECT_DOUBLE_EQ(hit.hit_amount, 0.0);
    EXPECT_NEAR(hit.scale.x, 1.1, 1e-12) << "the impact squash shows in the same frame";

    RaidActor facings = body_with(true);
    facings.hurt(2.0);
    BodyAnimation animation;
    const BodyAnimation::Frame& first = animation.update(facings, {}, 2.0, 0.0, false);
    EXPECT_FALSE(first.hit_frame);
    EXPECT_EQ(first.picture, "base.png");
    EXPECT_DOUBLE_EQ(first.hit_amount, 0.65);
    // The flash fades evenly over the 0.12 s hit: at 2.06 half of it is left, 0.65 * 0.5 = 0.325,
    // and at 2.16 it is over and stays at 0 instead of going negative.
    EXPECT_NEAR(animation.update(facings, {}, 2.06, 0.06, false).hit_amount, 0.325, 1e-12);
    EXPECT_DOUBLE_EQ(animation.update(facings, {}, 2.16, 0.1, false).hit_amount, 0.0);

    RaidActor no_frame = body_with(false, "");
    no_frame.hurt(2.0);
    BodyAnimation bare;
    const BodyAnimation::Frame& flashed = bare.update(no_frame, {}, 2.0, 0.0, false);
    EXPECT_FALSE(flashed.hit_frame);
    EXPECT_DOUBLE_EQ(flashed.hit_amount, 0.65);
}

TEST(BodyAnimationTest, MotionSquashesLeansAndPosesUnlessReduced) {
    RaidActor body = body_with(true);
    body.velocity = {200, 0};
    body.facing = Facing::right;
    BodyAnimation animation;
    const BodyAnimation::Frame& crawling = animation.update(body, {}, 0.05, 0.05, false);
    // The crawl phase is 9 * 0.05 = 0.45, so c is about 0.028: the body is about 1.028 wide and
    // 0.972 high.
    const double c = 0.065 * std::sin(9.0 * 0.05);
    EXPECT_NEAR(crawling.scale.x, 1.0 + c, 1e-12);
    EXPECT_NEAR(crawling.scale.y, 1.0 - c, 1e-12);
    // The lean eases towards 0.07 at a rate of 18 per second: after 0.05 s it has covered 1 -
    // e^-0.9, about 59%, or 0.042.
    EXPECT_NEAR(crawling.rotation, 0.07 * (1.0 - std::exp(-18.0 * 0.05)), 1e-12);

    // The body still moves, yet the pose sets scale and turn by itself: neither the crawl's squash
    // nor the 0.042 of lean shows in the expected values.
    const BodyAnimation::Frame& windup = animation.update(
        body, pose(BodyPose::Kind::hammer, BodyPose::Phase::windup, 0.5, {1, 0}), 0.05, 0.0, false);
    EXPECT_NEAR(windup.scale.x, 1.06, 1e-12);
    EXPECT_NEAR(windup.rotation, -0.06, 1e-12);
    const BodyAnimation::Frame& recover = animation.update(
        body, pose(BodyPose::Kind::strike, BodyPose::Phase::recover, 0.5, {1, 0}), 0.05, 0.0, false);
    EXPECT_NEAR(recover.scale.y, 1.07, 1e-12);
    EXPECT_DOUBLE_EQ(recover.rotation, 0.0);

    // Movement, a hit 0.05 s old and a full windup all act at once here, and reduced motion must
    // cancel each of them.
    body.hurt(0.05);
    const BodyAnimation::Frame& reduced = animation.update(
        body, pose(BodyPose::Kind::hammer, BodyPose::Phase::windup, 1.0, {1, 0}), 0.1, 0.05, true);
    EXPECT_EQ(reduced.scale, Vector2(1, 1));
    EXPECT_DOUBLE_EQ(reduced.rotation, 0.0);
}

// A body at rest leans towards 0, which is the same angle as a full turn. From 0.01 short of that
// turn the near way is upwards; easing the plain number towards 0 would spin the body almost all
// the way back.
TEST(BodyAnimationTest, TheLeanTakesTheShorterWayRound) {
    RaidActor body = body_with(true);
    BodyAnimation animation;
    animation.set_lean(2.0 * std::numbers::pi - 0.01);  // just short of a full turn
    animation.update(body, {}, 0.02, 0.02, false);
    EXPECT_GT(animation.lean(), 2.0 * std::numbers::pi - 0.01) << "eases up through the turn, not back";
}

// The clock stands at 0 throughout, so the phase can come from the steps alone: 9 * (0.02 +
// 0.0167) = 0.33. Negative and NaN steps must add nothing, as one NaN would stay in the sum for
// good.
TEST(BodyAnimationTest, TheCrawlMovesOnByTheTimeGiven) {
    RaidActor body = body_with(true);
    BodyAnimation animation;
    animation.update(body, {}, 0.0, 0.02, false);
    animation.update(body, {}, 0.0, 1.0 / 60.0, false);
    EXPECT_NEAR(animation.crawl_phase(), 9.0 * (0.02 + 1.0 / 60.0), 1e-12);
    animation.update(body, {}, 0.0, -1.0, false);
    animation.update(body, {}, 0.0, std::nan(""), false);
    EXPECT_NEAR(animation.crawl_phase(), 9.0 * (0.02 + 1.0 / 60.0), 1e-12) << "no time runs backwards";
}

TEST(BodyAnimationTest, DeathSquashesTurnsAndFades) {
    RaidActor body = body_with(true);
    body.facing = Facing::left;
    body.velocity = {-50, 0};
    // This hit would still flash at time 0, so the zeros expected below show that death overrides
    // it.
    body.hurt(0.0);
    body.die();
    BodyAnimation animation;
    const BodyAnimation::Frame& fallen = animation.update(body, {}, 0.0, 0.0, false);
    EXPECT_EQ(fallen.picture, "left.png");
    EXPECT_EQ(fallen.tint, BodyAnimation::CORPSE_TINT);
    EXPECT_DOUBLE_EQ(fallen.hurt, 0.0);
    EXPECT_DOUBLE_EQ(fallen.hit_amount, 0.0);
    EXPECT_EQ(fallen.scale, Vector2(1, 1));

    // Sets the age of death directly and passes no time, so each check depends on that age alone.
    const auto at_age = [&](double age) -> const BodyAnimation::Frame& {
        body.death_age = age;
        return animation.update(body, {}, 0.0, 0.0, false);
    };
    EXPECT_NEAR(at_age(0.28).scale.x, 1.23, 1e-9);
    EXPECT_NEAR(at_age(0.28).scale.y, 0.32, 1e-9);
    EXPECT_DOUBLE_EQ(at_age(0.28).opacity, 1.0);
    EXPECT_NEAR(at_age(0.14).rotation, -0.13, 1e-12) << "the turn peaks halfway through the squash";
    // Half at 1.1 and nothing at 1.35 fit a straight fade that starts at 0.85, well after the
    // squash ends at 0.28.
    EXPECT_NEAR(at_age(1.1).opacity, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(at_age(1.35).opacity, 0.0);

    RaidActor reduced = body_with(true);
    reduced.die();
    BodyAnimation still;
    const BodyAnimation::Frame& flat = still.update(reduced, {}, 0.0, 0.0, true);
    EXPECT_NEAR(flat.scale.y, 0.32, 1e-12) << "the squash shows at once";
    EXPECT_DOUBLE_EQ(flat.rotation, 0.0);
}

}  // namespace
}  // namespace game
