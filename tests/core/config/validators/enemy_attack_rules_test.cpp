/*
 * Tests two groups of enemy rules against a valid fixture: which parameters an attack of each kind
 * must set or leave at zero, and what monsters and spawn rules need for continuous spawning. Rows
 * hand expect_messages a label, a change and a message. The short helpers only fix the table, or
 * the table and row, so that a case can name just the field it breaks. In the second group the
 * rows depend on one another: an entry ties a monster to a rule, and a rule is tied to a map.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

// A plain pointer to the static function carries no default arguments, so calls through it have to
// pass each one.
constexpr auto set = &F::set;

// The result is a change that has not been applied yet; it takes effect when it is called with a
// fixture. The spelled-out std::function gives the helper a return type that fits the rows below.
std::function<void(F&)> attack(const char* id, const char* field, Json value) {
    return set("enemy_attack", id, field, value);
}

// Kinds share rules, and a message may name another kind than the attack it reports: melee is held
// to the hammer rule, while projectile and spread are held to the crystal rule. Crystal and
// projectile fire exactly one shot without spread, whereas spread needs several shots and an
// angle. Radial and zone both need a radius, but only zone may tick. With a duration of 900, a
// tick of 1000 would never come due and is refused; a duration of a single tick is enough.
// Parameters a kind does not use must be zero and are not silently ignored.
TEST(EnemyAttackRulesTest, ParametersByKind) {
    // The fixture holds one valid attack of every kind; each case breaks one parameter.
    F::expect_messages({
        {"a hammer without a sector", attack("attack_hammer", "arc_degrees", 0),
         "enemy_attack/attack_hammer: hammer requires a sector and no projectile parameters"},
        {"a melee sector with a projectile speed", attack("attack_melee", "projectile_speed", 10),
         "enemy_attack/attack_melee: hammer requires a sector and no projectile parameters"},
        {"a crystal bolt with a sector", attack("attack_crystal", "arc_degrees", 10),
         "enemy_attack/attack_crystal: crystal requires positive projectile speed/radius and no sector"},
        {"a projectile without radius", attack("attack_projectile", "projectile_radius", 0),
         "enemy_attack/attack_projectile: crystal requires positive projectile speed/radius and no sector"},
        {"a spread without speed", attack("attack_spread", "projectile_speed", 0),
         "enemy_attack/attack_spread: crystal requires positive projectile speed/radius and no sector"},
        {"a crystal bolt of two", attack("attack_crystal", "projectile_count", 2),
         "enemy_attack/attack_crystal: straight shot requires one projectile and zero spread"},
        {"a straight projectile with spread", attack("attack_projectile", "spread_degrees", 5),
         "enemy_attack/attack_projectile: straight shot requires one projectile and zero spread"},
        {"a spread of one", attack("attack_spread", "projectile_count", 1),
         "enemy_attack/attack_spread: spread requires multiple projectiles and positive angle"},
        {"a spread without angle", attack("attack_spread", "spread_degrees", 0),
         "enemy_attack/attack_spread: spread requires multiple projectiles and positive angle"},
        {"a charge without duration", attack("attack_charge", "duration_ms", 0),
         "enemy_attack/attack_charge: charge requires positive speed/duration, zero projectile radius/arc"},
        {"a charge with a projectile radius", attack("attack_charge", "projectile_radius", 5),
         "enemy_attack/attack_charge: charge requires positive speed/duration, zero projectile radius/arc"},
        {"a radial without radius", attack("attack_radial", "area_radius", 0),
         "enemy_attack/attack_radial: area attack requires positive radius and zero projectile/sector "
         "settings"},
        {"a ground zone with a sector", attack("attack_zone", "arc_degrees", 10),
         "enemy_attack/attack_zone: area attack requires positive radius and zero projectile/sector "
         "settings"},
        {"a zone ticking 1000 over 900", attack("attack_zone", "tick_ms", 1000),
         "enemy_attack/attack_zone: zone requires positive tick no longer than duration"},
        {"a zone without ticks", attack("attack_zone", "tick_ms", 0),
         "enemy_attack/attack_zone: zone requires positive tick no longer than duration"},
        {"a zone of one tick", attack("attack_zone", "duration_ms", 300), ""},
        {"a charge with a spread", attack("attack_charge", "spread_degrees", 10),
         "enemy_attack/attack_charge: non-projectile cannot have count or spread"},
        {"a hammer of one projectile", attack("attack_hammer", "projectile_count", 1),
         "enemy_attack/attack_hammer: non-projectile cannot have count or spread"},
        {"a hammer with an area", attack("attack_hammer", "area_radius", 5),
         "enemy_attack/attack_hammer: unused area radius must be zero"},
        {"a radial with a duration", attack("attack_radial", "duration_ms", 100),
         "enemy_attack/attack_radial: unused duration must be zero"},
        {"a charge with ticks", attack("attack_charge", "tick_ms", 100),
         "enemy_attack/attack_charge: only zone uses damage ticks"},
    });
}

TEST(EnemyAttackRulesTest, MonstersAndContinuousSpawning) {
    // Binds table and row, so the cases on spawn_forest differ just in field and value.
    const auto rule = [](const char* field, Json value) {
        return set("enemy_spawn_rule", "spawn_forest", field, value);
    };
    // Range and wind-up are stored in the skill, but the error is reported on the monster that
    // attacks with it. For a spawn rule, batch_min may not exceed batch_max, and neither batch_max
    // nor nearby_limit may exceed max_alive. The distances must increase from the inner edge to
    // the outer edge to the despawn distance. Equality is not enough at the end: a monster placed
    // on the outer edge at 800 would already be at a despawn distance of 800.
    F::expect_messages({
        {"an attack skill without wind-up", set("skill", "skill_bite", "windup_ms", 0),
         "monster/monster_moss: attack requires positive range and windup"},
        {"an attack skill without range", set("skill", "skill_bite", "range", 0),
         "monster/monster_moss: attack requires positive range and windup"},
        {"two visuals",
         [](F& f) {
             // The fixture already binds a visual to monster_slug, so this row makes two; none at
             // all leads to the same message.
             f.add("enemy_visual", "visual_slug_b", {{"monster_id", "monster_slug"}});
         },
         "monster/monster_slug: requires exactly one visual binding"},
        {"no visual", [](F& f) { f.remove("enemy_visual", "visual_spore"); },
         "monster/monster_spore: requires exactly one visual binding"},
        {"two entries of one rule for one monster",
         set("enemy_spawn_entry", "spawn_forest_slug", "monster_id", "monster_moss"),
         "enemy_spawn_entry/spawn_forest_slug: duplicate monster or nonpositive weight"},
        {"one monster in the entries of two rules",
         [](F& f) {
             // The second rule is valid in itself: its ring runs from 100 to 200, it despawns at
             // 300, and its nearby limit equals the live cap of 5. Nothing but the shared monster
             // is left to judge.
             f.add("enemy_spawn_rule", "spawn_forest_b",
                   {{"map_id", "map_forest"},
                    {"max_alive", 5},
                    {"nearby_limit", 5},
                    {"nearby_radius", 100},
                    {"min_distance", 100},
                    {"max_distance", 200},
                    {"despawn_distance", 300}});
             // monster_moss now appears under both rules. Duplicates are judged within one rule,
             // so this differs from the case before, where one rule lists the monster twice.
             f.add("enemy_spawn_entry", "spawn_forest_b_moss",
                   {{"rule_id", "spawn_forest_b"}, {"monster_id", "monster_moss"}, {"weight", 1}});
         },
         ""},
        {"a rule on the static map", rule("map_id", "map_static"),
         "enemy_spawn_rule/spawn_forest: only forest maps supported"},
        {"a rule on the tower", rule("map_id", "map_tower"),
         "enemy_spawn_rule/spawn_forest: only forest maps supported"},
        {"a rule on the rift", rule("map_id", "map_rift"),
         "enemy_spawn_rule/spawn_forest: only forest maps supported"},
        {"batches reversed", rule("batch_min", 3),
         "enemy_spawn_rule/spawn_forest: invalid batch or population caps"},
        {"a batch above the live cap", rule("batch_max", 11),
         "enemy_spawn_rule/spawn_forest: invalid batch or population caps"},
        {"a nearby limit above the live cap", rule("nearby_limit", 11),
         "enemy_spawn_rule/spawn_forest: invalid batch or population caps"},
        {"no inner distance", rule("min_distance", 0),
         "enemy_spawn_rule/spawn_forest: invalid spawning annulus"},
        {"an empty ring", rule("max_distance", 400),
         "enemy_spawn_rule/spawn_forest: invalid spawning annulus"},
        {"no nearby radius", rule("nearby_radius", 0),
         "enemy_spawn_rule/spawn_forest: invalid spawning annulus"},
        {"despawning on the ring's edge", rule("despawn_distance", 800),
         "enemy_spawn_rule/spawn_forest: despawn distance must exceed spawning annulus"},
        {"a rule without candidates",
         [](F& f) {
             // Moving the entries, not deleting them, leaves spawn_forest without candidates while
             // the three monsters stay eligible through the other rule. Deleting them would also
             // break the eligibility rule.
             for (const char* name : {"moss", "slug", "spore"}) {
                 // The conversion to std::string is needed because a string literal and a const
                 // char* cannot be added.
                 f.row("enemy_spawn_entry", "spawn_forest_" + std::string(name))["rule_id"] =
                     "spawn_forest_b";
             }
             // The entries above already point to this rule. The order does not matter, since the
             // change is finished before the rows are judged.
             f.add("enemy_spawn_rule", "spawn_forest_b",
                   {{"map_id", "map_forest"},
                    {"max_alive", 5},
                    {"nearby_limit", 5},
                    {"nearby_radius", 100},
                    {"min_distance", 100},
                    {"max_distance", 200},
                    {"despawn_distance", 300}});
         },
         "enemy_spawn_rule/spawn_forest: requires candidates"},
        {"a monster that cannot spawn, also one used only in the tower",
         [](F& f) { f.remove("enemy_spawn_entry", "spawn_forest_spore"); },
         "monster/monster_spore: missing continuous spawn eligibility"},
        {"no spawn rule at all: no eligibility needed",
         [](F& f) {
             // Eligibility is demanded only while some spawn rule exists. With the last rule gone,
             // no monster needs an entry.
             f.remove("enemy_spawn_rule", "spawn_forest");
             // The entries go as well, since they would refer to the removed rule. Assigning an
             // empty array keeps the table a list, just without rows.
             f.rows("enemy_spawn_entry") = Json::array();
         },
         ""},
    });
}

}  // namespace
}  // namespace game
