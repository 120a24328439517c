#include <gtest/gtest.h>

#include "features/raid/rules/enemy_scaling.h"
#include "features/session/raid_fixture.h"

namespace game::raid_test {
namespace {

// The warrior of the session pack (100 life, speed 200) with a basic attack of 20 and the
// scaling rule's weights 0.4, 0.3, 0.2, 0.1, a defence reference of 20, a power cap of 3,
// slopes 0.5, 0.3, 0.25 and caps 2, 1.5, 1.5.
class EnemyScalingTest : public session_test::RaidTest {
protected:
    void SetUp() override {
        fixture::PackFixture pack = session_test::raid_pack();
        for (auto& effect : pack.rows("effect")) {
            if (effect["id"] == "effect_slash") effect["amount"] = 20;
        }
        pack.add_row("enemy_scaling", "scaling_default",
                     {{"attack_weight", 0.4}, {"health_weight", 0.3}, {"defense_weight", 0.2}, {"speed_weight", 0.1},
                      {"defense_reference", 20.0}, {"power_cap", 3.0}, {"health_slope", 0.5},
                      {"damage_slope", 0.3}, {"loot_slope", 0.25}, {"health_cap", 2.0}, {"damage_cap", 1.5},
                      {"loot_cap", 1.5}});
        edit_pack(pack);
        load_pack(pack);
        session = departed("map_test");
    }
    virtual void edit_pack(fixture::PackFixture&) {}

    EnemyScaling scaled(PlayerStats stats) {
        session->raid.stats = stats;
        EnemyScaling scaling;
        scaling.setup(*session);
        return scaling;
    }

    std::unique_ptr<session_test::TestSession> session;
};

TEST_F(EnemyScalingTest, ThePowerOfTheEntryStatsGivesTheThreeMultipliers) {
    // Ratios 1.5, 1.5, 1.25 and 1: power 1.4.
    const EnemyScaling scaling = scaled({150, 200.0, 10, 5});
    EXPECT_DOUBLE_EQ(scaling.power, 1.4);
    EXPECT_DOUBLE_EQ(scaling.health_multiplier, 1.2);
    EXPECT_DOUBLE_EQ(scaling.damage_multiplier, 1.12);
    EXPECT_DOUBLE_EQ(scaling.loot_multiplier, 1.1);
    EXPECT_EQ(scaling.health(45), 54);
    EXPECT_EQ(scaling.damage(7), 8);
    EXPECT_EQ(scaling.entry_stats, (PlayerStats{150, 200.0, 10, 5}));

    // Base stats: power 1 and nothing scaled.
    const EnemyScaling plain = scaled({100, 200.0, 0, 0});
    EXPECT_DOUBLE_EQ(plain.power, 1.0);
    EXPECT_EQ(plain.health(45), 45);
    EXPECT_EQ(plain.damage(7), 7);
    EXPECT_DOUBLE_EQ(plain.loot_multiplier, 1.0);

    // A later change of the raid's stats (a potion) changes nothing already set up.
    session->raid.stats.max_hp = 1000;
    EXPECT_EQ(scaling.health(45), 54);
}

TEST_F(EnemyScalingTest, PowerAndMultipliersStopAtTheirCaps) {
    // Ten times the life: power far above 3 is cut to 3 before the slopes; health 1 + 2 x 0.5 = 2,
    // damage 1 + 2 x 0.3 = 1.6 cut to 1.5, loot 1 + 2 x 0.25 = 1.5.
    const EnemyScaling scaling = scaled({1000, 200.0, 0, 0});
    EXPECT_DOUBLE_EQ(scaling.power, 3.0);
    EXPECT_DOUBLE_EQ(scaling.health_multiplier, 2.0);
    EXPECT_DOUBLE_EQ(scaling.damage_multiplier, 1.5);
    EXPECT_DOUBLE_EQ(scaling.loot_multiplier, 1.5);
}

TEST_F(EnemyScalingTest, RoundingAndSaturationAtTheEdges) {
    EnemyScaling scaling;
    scaling.health_multiplier = 1.5;
    EXPECT_EQ(scaling.health(3), 5) << "4.5 rounds away from zero";
    scaling.health_multiplier = 1.4;
    EXPECT_EQ(scaling.health(1), 1);
    EXPECT_EQ(scaling.health(0), 1);
    EXPECT_EQ(scaling.health(-5), 1);
    EXPECT_EQ(scaling.damage(0), 0);
    EXPECT_EQ(scaling.damage(-3), 0);
    scaling.damage_multiplier = 1.0;
    EXPECT_EQ(scaling.damage(1), 1);
    scaling.health_multiplier = 3.0;
    scaling.damage_multiplier = 2.5;
    EXPECT_EQ(scaling.health(2000000000), 2147483647);
    EXPECT_EQ(scaling.damage(INT64_MAX), 2147483647);
    EXPECT_EQ(scaling.health(INT64_MAX), 2147483647);
}

class EnemyScalingStillPlayerTest : public EnemyScalingTest {
protected:
    void edit_pack(fixture::PackFixture& pack) override {
        for (auto& player : pack.rows("player")) player["move_speed"] = 0.0;
    }
};

TEST_F(EnemyScalingStillPlayerTest, ABaseSpeedOfZeroCountsAsASpeedRatioOfOne) {
    // Ratios 1.5, 1.5, 1.25 and (no value) 1: the same power 1.4 as with a base speed.
    const EnemyScaling scaling = scaled({150, 200.0, 10, 5});
    EXPECT_DOUBLE_EQ(scaling.power, 1.4);
}

}  // namespace
}  // namespace game::raid_test
