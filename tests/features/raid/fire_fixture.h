#pragma once

#include <memory>
#include <string>

#include "features/raid/weapon_fixture.h"
#include "features/raid/weapons/player_fire_magic.h"

namespace game::raid_test {

// The weapon pack with the fire mage "player_liaoxing" too:
//
// - the fireball: homing (range 420, 600 px/s, width 16, retargeting), windup 200 ms, recovery
//   100 ms, cooldown 800 ms, 10 damage; it sets "burn_fireball": 4 a tick every 500 ms for 2 s,
//   with 2500 bp of the damage bonus;
// - the meteor: range 320, windup 400 ms, cooldown 6000 ms, 30 damage with 15000 bp of the bonus;
//   a blast of radius 96 after 700 ms, leaving ground of radius 96 for 3 s that checks every
//   500 ms and sets "burn_scorched_ground": 5 a tick every 500 ms for 1.5 s, with 5000 bp.
inline fixture::PackFixture fire_pack() {
    fixture::PackFixture pack = weapon_pack();
    pack.add_row("effect", "eff_skill_fireball", {{"effect_type", "damage"}, {"amount", 10}});
    pack.add_row("effect", "eff_skill_meteor", {{"effect_type", "damage"}, {"amount", 30}});
    pack.add_row("skill", "skill_fireball",
                 {{"effect_id", "eff_skill_fireball"}, {"target_mode", "homing_first"}, {"range", 420.0},
                  {"windup_ms", 200}, {"recovery_ms", 100}, {"cooldown_ms", 800}});
    pack.add_row("skill", "skill_meteor",
                 {{"effect_id", "eff_skill_meteor"}, {"target_mode", "meteor_ground"}, {"range", 320.0},
                  {"windup_ms", 400}, {"recovery_ms", 160}, {"cooldown_ms", 6000}});
    pack.add_row("player_projectile", "skill_fireball", {{"speed", 600.0}, {"width", 16.0}});
    pack.add_row("projectile_homing", "skill_fireball", {{"retarget_on_loss", true}});
    pack.add_row("burn_rule", "burn_fireball",
                 {{"duration_ms", 2000}, {"tick_ms", 500}, {"damage", 4}, {"bonus_bp", 2500}});
    pack.add_row("burn_rule", "burn_scorched_ground",
                 {{"duration_ms", 1500}, {"tick_ms", 500}, {"damage", 5}, {"bonus_bp", 5000}});
    pack.add_row("projectile_status", "skill_fireball", {{"burn_rule_id", "burn_fireball"}});
    pack.add_row("burning_ground", "ground_meteor",
                 {{"radius", 96.0}, {"duration_ms", 3000}, {"check_ms", 500}, {"burn_rule_id", "burn_scorched_ground"}});
    pack.add_row("meteor_rule", "skill_meteor",
                 {{"radius", 96.0}, {"flight_ms", 700}, {"bonus_bp", 15000}, {"ground_id", "ground_meteor"}});
    pack.add_row("ground_targeting", "skill_meteor",
                 {{"drag_radius", 110.0}, {"deadzone", 14.0}, {"default_distance", 220.0}, {"cancel_size", 64.0}});
    pack.add_row("player", "player_liaoxing",
                 {{"profession", "mage"}, {"inventory_rule_id", "rule_bag"}, {"max_hp", 100}, {"move_speed", 200.0},
                  {"attack_skill_id", "skill_fireball"}, {"active_skill_id", "skill_meteor"}});
    return pack;
}

// Worlds on the fire pack played by the fire mage, with nothing spawned but a crate.
class FireWorldTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        load_pack(fire_pack());
        start();
    }

    void start() {
        world = weapon_world("player_liaoxing");
        ASSERT_TRUE(world && world->is_ready());
        fire = dynamic_cast<PlayerFireMagic*>(world->player_weapon());
        ASSERT_NE(fire, nullptr);
        ASSERT_TRUE(fire->last_error.empty()) << fire->last_error;
    }

    const SkillDef& fireball_skill() const { return *world->basic_skill(); }
    const SkillDef& meteor_skill() const { return *world->active_skill(); }

    // Releases a meteor onto `point` at the weapon's current time, as the world does after a
    // committed aim.
    void cast_meteor(engine::Vector2 point, double leftover = 0.0) {
        world->ground_aim().cast_point = point;
        fire->begin_draw(meteor_skill(), *world);
        fire->release(*world, meteor_skill(), 30, leftover);
    }

    // Advances the weapon by whole steps.
    void advance(int steps) {
        for (int i = 0; i < steps; ++i) fire->advance(*world, STEP);
    }

    std::unique_ptr<RaidWorld> world;
    PlayerFireMagic* fire = nullptr;
};

}  // namespace game::raid_test
