#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/numbers.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/loot_world_fixture.h"
#include "features/raid/world/player_weapon.h"
#include "features/raid/world/raid_presentation.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// Keeps every one-shot visual the world shows.
class RecordingPresentation : public RaidPresentation {
public:
    void show(const OneShotVisual& visual) override { shown.push_back(visual); }
    std::vector<OneShotVisual> shown;
};

// Steps one at a time and reports the steps (counted from 1) in which a basic attack started.
std::vector<int> basic_starts(RaidWorld& world, int steps, const std::vector<int>& presses = {}) {
    std::vector<int> starts;
    double recovery_before = world.attack().recovery_remaining;
    for (int step = 1; step <= steps; ++step) {
        for (const int press : presses) {
            if (press == step) world.request_basic_attack();
        }
        world.step(1.0 / 60.0);
        // An attack starts when the recovery jumps up to windup + recovery.
        if (world.attack().recovery_remaining > recovery_before + 1e-9 && world.attack().last_was_basic) {
            starts.push_back(step);
        }
        recovery_before = world.attack().recovery_remaining;
    }
    return starts;
}

TEST_F(LootWorldTest, ABasicPressStartsAtOnceWhenIdleAndIsBufferedWhileBusy) {
    // The slash: windup 160 ms (release in the 10th step after its start), recovery until 360 ms
    // (22 steps), cooldown 420 ms (26 steps).
    {
        auto world = started_world();
        // Pressed in the windup, 19 steps before the cooldown ends: within its 360 ms buffer.
        EXPECT_EQ(basic_starts(*world, 60, {1, 8}), (std::vector<int>{1, 27}));
    }
    {
        auto world = started_world();
        // Pressed at the windup's start: the buffer runs out before the cooldown does.
        EXPECT_EQ(basic_starts(*world, 60, {1, 3}), (std::vector<int>{1}));
    }
    {
        auto world = started_world();
        // Pressed when idle again but still cooling down: no buffer, the press is lost.
        EXPECT_EQ(basic_starts(*world, 60, {1, 24}), (std::vector<int>{1}));
    }
    {
        auto world = started_world();
        // Held down, it repeats at the pace of the cooldown.
        world->set_attack_held(true);
        EXPECT_EQ(basic_starts(*world, 80), (std::vector<int>{1, 27, 53, 79}));
        world->set_attack_held(false);
        world->set_input_blocked(true);
        world->request_basic_attack();
        EXPECT_FALSE(world->attack().requested) << "ignored while the player cannot act";
    }
}

TEST_F(LootWorldTest, TheSlashHitsTheNearestEnemyAndTheSlamEveryEnemyInSight) {
    auto world = started_world();
    RecordingPresentation shown;
    world->set_presentation(&shown);
    std::vector<std::string> hits;
    world->enemy_hit.connect([&](const std::string&, Vector2 at) { hits.push_back(std::to_string(at.x)); });
    for (EnemyRecord& enemy : world->enemies()) enemy.removed = true;
    place(*world, {250, 300});
    world->spawn_enemy("monster_moss", {210, 300}, "near");    // 40 px
    world->spawn_enemy("monster_moss", {250, 360}, "next");    // 60 px
    world->spawn_enemy("monster_moss", {350, 300}, "walled");  // 100 px, behind the solid x 280..320
    world->spawn_enemy("monster_moss", {250, 200}, "wide");    // 100 px, in sight
    const auto hp = [&](const char* uid) { return world->find_enemy(uid) ? world->find_enemy(uid)->hp : -1; };

    const std::int64_t slash =
        session->player_skill_damage(*world->basic_skill(), session->raid.stats.damage_bonus);
    const std::int64_t slam =
        session->player_skill_damage(*world->active_skill(), session->raid.stats.damage_bonus);
    ASSERT_GT(slash, 0);
    world->request_basic_attack();
    run(*world, 10);
    EXPECT_TRUE(world->attack().pending_skill) << "still in windup";
    run(*world, 1);
    EXPECT_FALSE(world->attack().pending_skill);
    EXPECT_EQ(hp("near"), 30 - slash);
    EXPECT_EQ(hp("next"), 30) << "a single-enemy slash stops at the nearest";
    ASSERT_EQ(shown.shown.size(), 1u);
    const OneShotVisual& visual = shown.shown[0];
    EXPECT_EQ(visual.texture, "assets/art/slash.png");
    EXPECT_EQ(visual.position, Vector2(250, 300));
    EXPECT_DOUBLE_EQ(visual.width, 144.0);
    EXPECT_DOUBLE_EQ(visual.lifetime, 0.18);
    EXPECT_TRUE(visual.fade);
    EXPECT_EQ(visual.z_index, 5);

    // In the slash's recovery the slam starts at once, cutting it.
    ASSERT_GT(world->attack().recovery_remaining, 0.0);
    world->request_skill();
    EXPECT_EQ(world->attack().pending_skill.get(), world->active_skill());
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 6.0);
    EXPECT_DOUBLE_EQ(world->skill_cooldown_duration(), 6.0);
    run(*world, 20);
    EXPECT_FALSE(world->attack().pending_skill);
    EXPECT_EQ(hp("near"), std::max<std::int64_t>(0, 30 - slash - slam));
    EXPECT_EQ(hp("next"), 30 - slam);
    EXPECT_EQ(hp("wide"), 30 - slam);
    EXPECT_EQ(hp("walled"), 30) << "the solid blocks the slam";
    EXPECT_DOUBLE_EQ(shown.shown.back().width, 256.0);
    EXPECT_EQ(hits.size(), 4u);
    world->set_presentation(nullptr);
}

TEST_F(LootWorldTest, TheActiveSkillQueuesBehindAttacksAndCoolsDown) {
    auto world = started_world();
    Listener log(*world);
    // Pressed in the basic windup, it starts in the step of the release.
    world->request_basic_attack();
    run(*world, 2);
    world->request_skill();
    EXPECT_TRUE(world->attack().active_requested);
    EXPECT_EQ(world->attack().pending_skill.get(), world->basic_skill());
    run(*world, 8);
    EXPECT_EQ(world->attack().pending_skill.get(), world->basic_skill());
    run(*world, 1);
    EXPECT_EQ(world->attack().pending_skill.get(), world->active_skill());
    EXPECT_FALSE(world->attack().active_requested);

    // Again during its windup: on cooldown, with a notice and nothing else.
    world->request_skill();
    EXPECT_EQ(log.notices.back(), "主动技能冷却中");
    EXPECT_FALSE(world->attack().active_requested);
    // Even with the cooldown cleared (a rift supply), its own windup starts nothing.
    world->start_skill_cooldown(0.0);
    world->request_skill();
    EXPECT_FALSE(world->attack().active_requested);

    // After its release, a second active press waits for the recovery of the first.
    run(*world, 20);
    ASSERT_FALSE(world->attack().pending_skill);
    ASSERT_GT(world->attack().recovery_remaining, 0.0);
    world->start_skill_cooldown(0.0);
    world->request_skill();
    EXPECT_TRUE(world->attack().active_requested);
    EXPECT_FALSE(world->attack().pending_skill);
    int waited = 0;
    while (!world->attack().pending_skill && waited < 60) {
        world->step(STEP);
        ++waited;
    }
    EXPECT_EQ(world->attack().pending_skill.get(), world->active_skill());
    EXPECT_EQ(waited, 19) << "the slam's recovery ends 640 ms after its start";

    // Across its cooldown of 6 s: refused until it has run out.
    run(*world, 359);
    world->request_skill();
    EXPECT_EQ(log.notices.back(), "主动技能冷却中");
    run(*world, 1);
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0);
    world->request_skill();
    EXPECT_EQ(world->attack().pending_skill.get(), world->active_skill());
}

// Fire magic as the world sees it: counts its previews and starts the meteor's cooldown at the
// release, as the real weapon does.
class FakeFireWeapon : public PlayerWeapon {
public:
    Kind kind() const override { return Kind::fire_magic; }
    void setup(RaidWorld& world, RaidActor& body) override {
        auto look = std::make_shared<ActorLook>();
        look->texture = "assets/art/fire.png";
        body.setup(look, static_cast<double>(world.runtime()->actor_radius()));
    }
    void begin_draw(const SkillDef&, RaidWorld&) override {}
    void pose(const SkillDef*, double, bool) override {}
    void release(RaidWorld& world, const SkillDef& skill, std::int64_t, double leftover) override {
        ++releases;
        if (skill.target_mode() == "meteor_ground") {
            world.start_skill_cooldown(engine::Numbers::seconds(skill.cooldown_ms()), leftover);
        }
    }
    void advance(RaidWorld&, double) override {}
    void clear() override {}
    void show_aim(RaidWorld&) override { ++previews; }
    int releases = 0;
    int previews = 0;
};

class GroundAimTest : public LootWorldTest {
protected:
    void SetUp() override {
        LootWorldTest::SetUp();
        auto pack = loot_world_pack();
        for (auto& skill : pack.rows("skill")) {
            if (skill["id"] != "skill_test_slam") continue;
            skill["target_mode"] = "meteor_ground";
            skill["range"] = 300.0;
        }
        load_pack(pack);
    }

    std::unique_ptr<RaidWorld> fire_world(const char* map_id = "map_test",
                                          std::unique_ptr<FakeController> controller = nullptr) {
        session = departed(map_id);
        auto world = make_world();
        world->set_weapon_factory([this](std::string_view) {
            auto weapon = std::make_unique<FakeFireWeapon>();
            weapon_ = weapon.get();
            return weapon;
        });
        if (controller) use_controller(*world, std::move(controller));
        EXPECT_TRUE(world->setup(*session, map_id)) << world->last_error();
        return world;
    }

    FakeFireWeapon* weapon_ = nullptr;
};

TEST_F(GroundAimTest, AimingStaysWithinRangeAndOnlyValidPointsCommit) {
    auto world = fire_world();
    for (EnemyRecord& enemy : world->enemies()) enemy.removed = true;
    run(*world, 1);
    place(*world, {250, 300});
    run(*world, 1);  // the camera follows: the page shows y 30..570
    ASSERT_TRUE(world->begin_ground_aim());
    EXPECT_TRUE(world->ground_aim().aiming);
    // No enemy: ahead of the player (down at first) by the default distance.
    EXPECT_EQ(world->ground_aim().point, Vector2(250, 400));
    EXPECT_TRUE(world->ground_aim().valid);
    const int previews = weapon_->previews;

    // Beyond the range: on the range circle in that direction.
    world->update_ground_aim({250, 300 + 1000});
    EXPECT_EQ(world->ground_aim().point, Vector2(250, 600));
    EXPECT_FALSE(world->ground_aim().valid) << "on the map's far edge";
    EXPECT_GT(weapon_->previews, previews);

    struct Case {
        Vector2 point;
        bool valid;
        const char* why;
    };
    for (const Case& c : {Case{{250, 450}, true, "open ground in reach"},
                          Case{{340, 300}, false, "behind the solid"},
                          Case{{300, 250}, false, "inside the solid"},
                          Case{{250, 12}, false, "above the page"},
                          Case{{-5, 300}, false, "off the map"},
                          Case{{std::nan(""), 300}, false, "not a point"}}) {
        EXPECT_EQ(world->valid_ground_point(c.point), c.valid) << c.why;
    }
    // The range holds with a tolerance of 0.01 px (open ground to the right of (450, 300)).
    place(*world, {450, 300});
    EXPECT_TRUE(world->valid_ground_point({750.005, 300}));
    EXPECT_FALSE(world->valid_ground_point({750.02, 300}));
    place(*world, {250, 300});

    world->update_ground_aim({340, 300});
    EXPECT_FALSE(world->commit_ground_aim());
    EXPECT_FALSE(world->ground_aim().aiming);
    EXPECT_FALSE(world->attack().pending_skill);
    EXPECT_FALSE(world->commit_ground_aim()) << "nothing to commit";

    ASSERT_TRUE(world->begin_ground_aim());
    world->update_ground_aim({250, 450});
    EXPECT_TRUE(world->commit_ground_aim());
    EXPECT_EQ(world->ground_aim().cast_point, Vector2(250, 450));
    EXPECT_EQ(world->attack().pending_skill.get(), world->active_skill());
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0) << "the meteor's cooldown starts at its release";
    EXPECT_FALSE(world->begin_ground_aim()) << "not while the meteor is in windup";
    run(*world, 19);
    EXPECT_EQ(weapon_->releases, 0);
    run(*world, 1);
    EXPECT_EQ(weapon_->releases, 1);
    // 6 s, less the part of the step after the release instant.
    EXPECT_NEAR(world->skill_remaining(), 6.0 - (20.0 / 60.0 - 0.32), 1e-9);
}

TEST_F(GroundAimTest, CancellingTheMeteorInWindupLeavesNoCooldown) {
    auto world = fire_world();
    // The nearest valid enemy is the first aim; the press casts at once.
    world->spawn_enemy("monster_moss", {160, 300}, "close");
    world->request_skill();
    EXPECT_EQ(world->ground_aim().cast_point, Vector2(160, 300));
    ASSERT_EQ(world->attack().pending_skill.get(), world->active_skill());
    world->cancel_ground_aim();
    EXPECT_FALSE(world->attack().pending_skill);
    EXPECT_DOUBLE_EQ(world->attack().windup, 0.0);
    EXPECT_DOUBLE_EQ(world->attack().recovery_remaining, 0.0);
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0);
    world->request_basic_attack();
    run(*world, 1);
    EXPECT_EQ(world->attack().pending_skill.get(), world->basic_skill()) << "a new attack may start at once";

    // On cooldown the fire player's press says nothing.
    Listener log(*world);
    world->start_skill_cooldown(3.0);
    world->request_skill();
    EXPECT_FALSE(world->begin_ground_aim());
    EXPECT_TRUE(log.notices.empty());
}

TEST_F(GroundAimTest, AQueuedMeteorIsDroppedWhenItsPointIsNoLongerValid) {
    auto world = fire_world();
    for (EnemyRecord& enemy : world->enemies()) enemy.removed = true;
    world->request_basic_attack();
    run(*world, 2);
    ASSERT_TRUE(world->begin_ground_aim());
    world->update_ground_aim({100, 450});
    ASSERT_TRUE(world->commit_ground_aim());
    EXPECT_TRUE(world->attack().active_requested) << "waiting behind the basic windup";
    // The player steps far away: at the release the cast point lies out of range.
    place(*world, {700, 100});
    run(*world, 9);
    EXPECT_FALSE(world->attack().active_requested);
    EXPECT_FALSE(world->attack().pending_skill);
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 0.0);
}

TEST_F(GroundAimTest, OnGeneratedMapsAGroundPointMustLieOnAWalkableCell) {
    auto world = fire_world("map_forest", std::make_unique<HoledController>("holed"));
    EXPECT_FALSE(world->valid_ground_point({5 * 64 + 32, 3 * 64 + 32}));
    EXPECT_TRUE(world->valid_ground_point({4 * 64 + 32, 3 * 64 + 32}));
}

TEST_F(LootWorldTest, ReleasingInputsForgetsEverythingHeldOrQueued) {
    auto world = started_world();
    world->request_basic_attack();
    run(*world, 1);
    world->request_basic_attack();
    world->request_skill();
    world->set_move_input({1, 0});
    world->set_attack_held(true);
    ASSERT_GT(world->attack().basic_buffer, 0.0);
    ASSERT_TRUE(world->attack().active_requested);
    world->release_inputs();
    EXPECT_DOUBLE_EQ(world->attack().basic_buffer, 0.0);
    EXPECT_FALSE(world->attack().active_requested);
    EXPECT_FALSE(world->attack().requested);
    EXPECT_FALSE(world->attack_held());
    EXPECT_EQ(world->move_input(), Vector2());
    EXPECT_EQ(world->attack().pending_skill.get(), world->basic_skill()) << "the attack under way goes on";
}

}  // namespace
}  // namespace game::raid_test
