#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/raid/raid_world_fixture.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {

// The world pack with the two ranged players and nothing spawned on the static map but a crate:
//
// - the archer "player_riftwind": a homing arrow (range 440, 780 px/s, width 12, retargeting,
//   windup 200 ms, 10 damage) and the giant arrow (range 660, 1150 px/s, width 28, windup 520 ms,
//   40 damage);
// - the storm mage "player_leiming": a homing bolt (range 400, 640 px/s, width 14, retargeting,
//   a splash of radius 72 at 4500 bp, windup 240 ms, 12 damage) and the chain sigil (range 340,
//   windup 360 ms, cooldown 8000 ms, base 100; 5 pulses 400 ms apart, up to 5 targets, jumps of
//   190 px, 20 less per hop).
//
// The map is "map_test": 800 x 600, bodies of radius 16, a wall 40 x 200 centred on (300, 300).
inline fixture::PackFixture weapon_pack() {
    fixture::PackFixture pack = world_pack();
    auto& spawns = pack.rows("spawn_point");
    for (auto it = spawns.begin(); it != spawns.end();) it = (*it)["spawn_kind"] == "monster" ? spawns.erase(it) : it + 1;

    const auto skill = [&](const char* id, const char* mode, double range, int windup_ms, int cooldown_ms, int amount) {
        pack.add_row("effect", std::string("eff_") + id, {{"effect_type", "damage"}, {"amount", amount}});
        pack.add_row("skill", id,
                     {{"effect_id", std::string("eff_") + id}, {"target_mode", mode}, {"range", range},
                      {"windup_ms", windup_ms}, {"recovery_ms", 160}, {"cooldown_ms", cooldown_ms}});
    };
    skill("skill_wind_arrow", "homing_first", 440.0, 200, 520, 10);
    skill("skill_rift_arrow", "directional_pierce", 660.0, 520, 7000, 40);
    skill("skill_thunder_bolt", "homing_first", 400.0, 240, 640, 12);
    skill("skill_thunder_sigil", "chain_sigil", 340.0, 360, 8000, 100);
    pack.add_row("player_projectile", "skill_wind_arrow", {{"speed", 780.0}, {"width", 12.0}});
    pack.add_row("player_projectile", "skill_rift_arrow", {{"speed", 1150.0}, {"width", 28.0}});
    pack.add_row("player_projectile", "skill_thunder_bolt", {{"speed", 640.0}, {"width", 14.0}});
    pack.add_row("projectile_homing", "skill_wind_arrow", {{"retarget_on_loss", true}});
    pack.add_row("projectile_homing", "skill_thunder_bolt", {{"retarget_on_loss", true}});
    pack.add_row("projectile_splash", "skill_thunder_bolt", {{"radius", 72.0}, {"damage_bp", 4500}});
    pack.add_row("chain_sigil", "skill_thunder_sigil",
                 {{"pulse_count", 5}, {"pulse_interval_ms", 400}, {"max_targets", 5}, {"jump_range", 190.0},
                  {"drop_per_hop", 20}});
    const auto player = [&](const char* id, const char* profession, const char* basic, const char* active) {
        pack.add_row("player", id,
                     {{"profession", profession}, {"inventory_rule_id", "rule_bag"}, {"max_hp", 100},
                      {"move_speed", 200.0}, {"attack_skill_id", basic}, {"active_skill_id", active}});
    };
    player("player_riftwind", "archer", "skill_wind_arrow", "skill_rift_arrow");
    player("player_leiming", "warrior", "skill_thunder_bolt", "skill_thunder_sigil");
    return pack;
}

// Worlds on the weapon pack with one of its players, and enemies placed by hand.
class WeaponWorldTest : public RaidWorldTest {
protected:
    void SetUp() override {
        RaidWorldTest::SetUp();
        load_pack(weapon_pack());
    }

    // A session departed for "map_test" with `player_id` selected and no weapon worn.
    void depart_as(const char* player_id) {
        session = camp();
        edit(*session, [&](engine::Json& p) {
            p["owned_players"].push_back(player_id);
            p["selected_player_id"] = player_id;
            // No weapon bonus: a skill's damage is its effect's amount.
            p["equipment"]["weapon"] = "";
        });
        EXPECT_TRUE(session->begin_raid("map_test")) << session->last_error();
    }

    // A world on that departure.
    std::unique_ptr<RaidWorld> weapon_world(const char* player_id) {
        depart_as(player_id);
        auto world = make_world();
        EXPECT_TRUE(world->setup(*session, "map_test")) << world->last_error();
        return world;
    }

    // An enemy at `point` with `hp` hit points; its uid.
    static std::string place(RaidWorld& world, engine::Vector2 point, std::int64_t hp = 1000) {
        EnemyRecord* enemy = world.find_enemy(world.spawn_enemy("monster_moss", point));
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return {};
        enemy->hp = hp;
        enemy->max_hp = hp;
        return enemy->uid;
    }

    // The hit points the enemy has lost, or -1 when it is gone.
    static std::int64_t lost(RaidWorld& world, const std::string& uid) {
        const EnemyRecord* enemy = world.find_enemy(uid);
        return enemy ? enemy->max_hp - enemy->hp : -1;
    }

    static void put_player(RaidWorld& world, engine::Vector2 point) {
        world.place_player(point);
    }
};

}  // namespace game::raid_test
