#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/numbers.h"
#include "features/raid/raid_world_fixture.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {

// The world pack with one monster for each attack kind, "monster_<short>", and nothing spawned on
// the static map. Every attack deals an effect of 10 (7 after the worn mail's reduction of 3),
// winds up for 0.3 s, recovers for 0.2 s and cools down for 10 s, so each enemy attacks once in a
// test. The monsters walk at 60, see 300 units and turn home beyond 500 units.
//
//   short    kind               range  shape
//   melee    melee_sector         60   90 degree fan
//   hammer   hammer_sector        80   120 degree fan
//   bolt     crystal_bolt        300   one shot, speed 300, radius 10
//   shot     projectile          300   one shot, speed 300, radius 8
//   spread   projectile_spread   300   5 shots over 60 degrees, speed 300, radius 6
//   charge   charge              200   speed 600 for at most 0.5 s
//   radial   radial               60   blast radius 80
//   zone     ground_zone         300   radius 50, 2.1 s, a check every 0.5 s
//
// The moss keeps its own attack and gets a visual row; the boar has none.
inline fixture::PackFixture enemy_pack() {
    fixture::PackFixture pack = world_pack();
    pack.rows("spawn_point") = engine::Json::array();
    pack.add_row("effect", "effect_enemy", {{"amount", 10}});
    struct Kind {
        const char* name;
        const char* kind;
        double range;
        engine::Json shape;
    };
    const Kind kinds[] = {
        {"melee", "melee_sector", 60, {{"arc_degrees", 90.0}}},
        {"hammer", "hammer_sector", 80, {{"arc_degrees", 120.0}}},
        {"bolt", "crystal_bolt", 300, {{"projectile_speed", 300.0}, {"projectile_radius", 10.0}, {"projectile_count", 1}}},
        {"shot", "projectile", 300, {{"projectile_speed", 300.0}, {"projectile_radius", 8.0}, {"projectile_count", 1}}},
        {"spread", "projectile_spread", 300,
         {{"projectile_speed", 300.0}, {"projectile_radius", 6.0}, {"projectile_count", 5}, {"spread_degrees", 60.0}}},
        {"charge", "charge", 200, {{"projectile_speed", 600.0}, {"duration_ms", 500}}},
        {"radial", "radial", 60, {{"area_radius", 80.0}}},
        {"zone", "ground_zone", 300, {{"area_radius", 50.0}, {"duration_ms", 2100}, {"tick_ms", 500}}},
    };
    for (const Kind& k : kinds) {
        engine::Json behavior = {{"kind", k.kind},           {"arc_degrees", 0.0},      {"projectile_speed", 0.0},
                                 {"projectile_radius", 0.0}, {"area_radius", 0.0},      {"duration_ms", 0},
                                 {"tick_ms", 0},             {"projectile_count", 0},   {"spread_degrees", 0.0}};
        behavior.update(k.shape);
        const std::string name = k.name;
        pack.add_row("enemy_attack", "attack_" + name, behavior);
        pack.add_row("skill", "skill_enemy_" + name,
                     {{"effect_id", "effect_enemy"}, {"range", k.range}, {"windup_ms", 300}, {"recovery_ms", 200},
                      {"cooldown_ms", 10000}});
        pack.add_row("monster", "monster_" + name,
                     {{"max_hp", 30}, {"move_speed", 60.0}, {"detect_range", 300.0}, {"return_range", 500.0},
                      {"attack_skill_id", "skill_enemy_" + name}, {"attack_behavior_id", "attack_" + name},
                      {"idle_asset_id", "asset_moss"}});
    }
    for (const char* slot : {"down", "up", "left", "right", "attack_down", "attack_up", "attack_left", "attack_right"}) {
        pack.add_row("asset", std::string("asset_moss_") + slot,
                     {{"kind", "texture"}, {"path", std::string("assets/art/moss_") + slot + ".png"}});
    }
    for (const char* effect : {"charge", "release", "impact"}) {
        pack.add_row("asset", std::string("asset_fx_") + effect,
                     {{"kind", "texture"}, {"path", std::string("assets/art/fx_") + effect + ".png"}});
    }
    pack.add_row("enemy_visual", "visual_moss",
                 {{"monster_id", "monster_moss"}, {"down_asset_id", "asset_moss_down"},
                  {"up_asset_id", "asset_moss_up"}, {"left_asset_id", "asset_moss_left"},
                  {"right_asset_id", "asset_moss_right"}, {"attack_down_asset_id", "asset_moss_attack_down"},
                  {"attack_up_asset_id", "asset_moss_attack_up"}, {"attack_left_asset_id", "asset_moss_attack_left"},
                  {"attack_right_asset_id", "asset_moss_attack_right"}, {"charge_asset_id", "asset_fx_charge"},
                  {"release_asset_id", "asset_fx_release"}, {"impact_asset_id", "asset_fx_impact"},
                  {"body_display_size", 48.0}});
    return pack;
}

// A world on the enemy pack's static map (800 x 600, bodies of radius 16, a solid spanning
// x 280..320 and y 200..400), with nothing spawned.
class EnemyWorldTest : public RaidWorldTest {
protected:
    void SetUp() override {
        RaidWorldTest::SetUp();
        load_pack(enemy_pack());
    }

    // The player's body and ground point moved to `point`.
    static void place_player(RaidWorld& world, engine::Vector2 point) {
        world.place_player(point);
    }

    // A new enemy of `monster_id` at `point`; fails the test when it is refused.
    static EnemyRecord& spawn(RaidWorld& world, const std::string& monster_id, engine::Vector2 point) {
        const std::string uid = world.spawn_enemy(monster_id, point);
        EXPECT_FALSE(uid.empty()) << monster_id;
        EnemyRecord* enemy = world.find_enemy(uid);
        if (!enemy) throw std::runtime_error("no enemy " + monster_id);
        return *enemy;
    }

    // The enemy starts its attack at the player where the player stands now.
    static void begin_attack(RaidWorld& world, EnemyRecord& enemy) {
        enemy.state = EnemyState::windup;
        enemy.windup = engine::Numbers::seconds(enemy.skill->windup_ms());
        enemy.cooldown = engine::Numbers::seconds(enemy.skill->cooldown_ms());
        world.enemy_combat().begin(world, enemy);
    }

    std::int64_t hits() const { return session->raid.damage_events; }
};

}  // namespace game::raid_test
