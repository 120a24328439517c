/*
 * Exercises the validation of burn rules, projectile statuses, ground targeting, meteors and
 * burning ground, which are tied together by ids and by timing. Edits reach a valid fixture
 * through expect_messages, and the message that comes back is compared; an empty one means that
 * the configuration passes. Where an edit touches several fields, it keeps the neighbouring rules
 * satisfied, so that the intended message is the one that appears.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

constexpr auto set = &F::set;

TEST(FireConfigValidatorTest, BurnRules) {
    // burn_more keeps the 500 ms interval of the fixture's own rule while burn_odd varies. With
    // 250 and 1000, burn_odd has four whole ticks, so it breaks only the shared interval.
    const auto burns = [](int tick, int duration) {
        return [=](F& f) {
            f.add("burn_rule", "burn_more", {{"tick_ms", 500}, {"duration_ms", 1500}, {"damage", 1}});
            f.add("burn_rule", "burn_odd", {{"tick_ms", tick}, {"duration_ms", duration}, {"damage", 1}});
        };
    };
    // At a tick of 500 ms, 3250 ms makes 6.5 ticks and 250 ms makes half a tick; both are refused.
    F::expect_messages({
        {"three rules on one interval", burns(500, 500), ""},
        {"a later rule on its own whole interval", burns(250, 1000),
         "burn_rule/burn_odd: all burn sources must share one damage interval"},
        {"a part tick", set("burn_rule", "burn_fire", "duration_ms", 3250),
         "burn_rule/burn_fire: duration must be a positive whole number of ticks"},
        {"shorter than one tick", set("burn_rule", "burn_fire", "duration_ms", 250),
         "burn_rule/burn_fire: duration must be a positive whole number of ticks"},
    });
}

// A meteor rule and a ground targeting row must come as a pair, so removing either one, or adding
// aiming to skill_fireball, gives the same message. The default distance may equal the range of
// 600 but not reach 601, while a dead zone already fails when it equals the drag radius of 120.
TEST(FireConfigValidatorTest, StatusesMeteorsAndAiming) {
    F::expect_messages({
        {"a burn on a directional skill",
         [](F& f) {
             // burn_fire is an existing rule, so the lack of homing is what makes this row wrong.
             f.add("projectile_status", "skill_rift_arrow", {{"burn_rule_id", "burn_fire"}});
         },
         "projectile_status/skill_rift_arrow: status requires homing projectile"},
        {"a meteor without ground aiming", [](F& f) { f.remove("ground_targeting", "skill_meteor"); },
         "skill/skill_meteor: meteor and ground targeting rules are required together"},
        {"a meteor without its meteor rule", [](F& f) { f.remove("meteor_rule", "skill_meteor"); },
         "skill/skill_meteor: meteor and ground targeting rules are required together"},
        {"ground aiming on a homing skill",
         [](F& f) {
             f.add("ground_targeting", "skill_fireball",
                   {{"drag_radius", 100}, {"deadzone", 10}, {"default_distance", 100}});
         },
         "skill/skill_fireball: meteor and ground targeting rules are required together"},
        {"a meteor on a missing ground", set("meteor_rule", "skill_meteor", "ground_id", "ground_none"),
         "meteor_rule/skill_meteor: missing burning ground"},
        {"radius 120 over a ground of 120.5", set("burning_ground", "ground_fire", "radius", 120.5),
         "meteor_rule/skill_meteor: explosion and ground radii must match"},
        {"default distance equal to the range",
         set("ground_targeting", "skill_meteor", "default_distance", 600), ""},
        {"default distance beyond the range",
         set("ground_targeting", "skill_meteor", "default_distance", 601),
         "ground_targeting/skill_meteor: invalid range or deadzone"},
        {"dead zone equal to the drag radius", set("ground_targeting", "skill_meteor", "deadzone", 120),
         "ground_targeting/skill_meteor: invalid range or deadzone"},
        {"a meteor skill without range", set("skill", "skill_meteor", "range", 0),
         "ground_targeting/skill_meteor: invalid range or deadzone"},
    });
}

// The comparison is strict: at exactly 700 a new field could begin at the moment the old one ends,
// and that is already refused.
TEST(FireConfigValidatorTest, CooldownAndBurningGround) {
    // Flight 300 and a ground of 400 ms (checked every 100 ms) need a cooldown of 701.
    const auto cooldown = [](int ms) {
        return [ms](F& f) {
            f.row("burning_ground", "ground_fire")["duration_ms"] = 400;
            // A check every 100 ms divides the 400 ms evenly and is no longer than the burn tick,
            // so the ground stays valid and the cooldown alone decides.
            f.row("burning_ground", "ground_fire")["check_ms"] = 100;
            f.row("skill", "skill_meteor")["cooldown_ms"] = ms;
        };
    };
    // The check interval may equal the 500 ms burn tick but not exceed it, so 600 fails. 400 is
    // short enough, but the ground's duration is not a whole number of such checks.
    F::expect_messages({
        {"cooldown 701", cooldown(701), ""},
        {"cooldown 700", cooldown(700), "skill/skill_meteor: cooldown must prevent overlapping fire fields"},
        {"contact checked less often than it burns", set("burning_ground", "ground_fire", "check_ms", 600),
         "burning_ground/ground_fire: invalid contact interval"},
        {"contact checked as often as it burns (the fixture)", [](F&) {}, ""},
        {"a part contact check", set("burning_ground", "ground_fire", "check_ms", 400),
         "burning_ground/ground_fire: invalid contact interval"},
        {"a ground without its burn rule", set("burning_ground", "ground_fire", "burn_rule_id", "burn_none"),
         "burning_ground/ground_fire: missing burn source"},
        {"a ground no meteor names is checked too",
         [](F& f) {
             // 1000 ms holds three checks of 300 ms and leaves 100 ms over. The message shows that
             // the grounds themselves are walked, not just those reached through a meteor rule.
             f.add("burning_ground", "ground_spare",
                   {{"radius", 50}, {"duration_ms", 1000}, {"check_ms", 300}, {"burn_rule_id", "burn_fire"}});
         },
         "burning_ground/ground_spare: invalid contact interval"},
    });
}

}  // namespace
}  // namespace game
