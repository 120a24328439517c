/*
 * Pins what one RaidWorld step does and in which order, on the small maps of the RaidWorldTest
 * fixture. A step checks for death, then for time running out, and only then lets movement,
 * enemies and the controller's update have their turn; a raid that ends on the way cuts off the
 * rest. The FakeController handed to started_world is watched through `fake`, which counts its
 * calls and can act from inside the step, while a Listener collects the world's notices and change
 * signals. Failing saves are arranged through `files`, to show that an outcome once fixed survives
 * until a retry stores it.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/raid_world_fixture.h"
#include "features/raid/world/player_weapon.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// The player starts at (100, 300) with a radius of 16, which gives the contact positions below:
// 280 - 16 = 264 at the wall, 16 and 600 - 16 = 584 at the map's edges.
TEST_F(RaidWorldTest, WalkingSlidesAlongAWallAndStopsAtTheMapEdge) {
    auto world = started_world();
    const double speed = session->raid.stats.move_speed;
    ASSERT_GT(speed, 0.0);

    // A long push cut to length 1: one step moves speed / 60.
    world->set_move_input({10.0, 0.0});
    world->step(STEP);
    EXPECT_NEAR(world->player_position().x, 100.0 + speed * STEP, 1e-9);
    EXPECT_EQ(world->player_position(), world->player_body().position);

    // Against the solid spanning x 280..320 the body stops at 280 - 16 and slides down along it.
    world->set_move_input(Vector2{1.0, 0.25}.normalized());
    // The x part of the push is blocked for as long as the wall is there, so only the y part moves
    // the body, from 300 to beyond 320.
    run(*world, 60);
    EXPECT_LE(world->player_position().x, 264.0 + 1e-6);
    // The body may rest up to 1e-3 short of the wall, but may enter it by no more than rounding
    // error.
    EXPECT_GE(world->player_position().x, 264.0 - 1e-3);
    EXPECT_GT(world->player_position().y, 320.0);
    EXPECT_TRUE(world->player_position().is_finite());

    // The map's edge holds the body `actor_radius` inside.
    world->set_move_input({-1.0, 1.0});
    // Five seconds towards the lower left corner, enough to meet both edges.
    run(*world, 300);
    EXPECT_DOUBLE_EQ(world->player_position().x, 16.0);
    EXPECT_DOUBLE_EQ(world->player_position().y, 600.0 - 16.0);

    // Blocked input stands still.
    world->set_input_blocked(true);
    world->set_move_input({1.0, 0.0});
    const Vector2 before = world->player_position();
    run(*world, 10);
    EXPECT_EQ(world->player_position(), before);
    // The velocity must be zero too, not just the position unchanged, or the body would count as
    // moving while it stands.
    EXPECT_EQ(world->player_body().velocity, Vector2());
}

TEST_F(RaidWorldTest, TheCameraFollowsThePlayerWithinTheMap) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    world->set_move_input({1.0, 1.0});
    run(*world, 120);
    const Vector2 p = world->player_position();
    // Half the view is 480 x 270, so the centre can't go below that near the left and top edges.
    // The walk stays clear of the far edges, so no upper limit appears here.
    EXPECT_EQ(world->camera().center(), Vector2(std::max(480.0, p.x), std::max(270.0, p.y)));
    EXPECT_TRUE(world->enemy_body_visible(p));
    EXPECT_FALSE(world->enemy_body_visible({1590, 990}));
    // A point 70 px right of the view still counts for an effect.
    EXPECT_TRUE(world->effect_visual_visible({world->camera().view_rect().end().x + 70, p.y}, 10))
        << "within the performance rule's margin";
}

// 45 s is past this map's 30 s limit, so both endings apply at once and the reason tells which
// check came first.
TEST_F(RaidWorldTest, NoHitPointsEndTheRaidFirstEvenWhenTimeIsUp) {
    auto world = started_world();
    session->raid.hp = 0;
    session->raid.elapsed = 45.0;
    world->step(STEP);
    ASSERT_TRUE(session->raid.result);
    EXPECT_FALSE(session->raid.result->success);
    EXPECT_EQ(session->raid.result->reason, "生命耗尽");
    EXPECT_FALSE(session->raid.active);
    EXPECT_FALSE(world->can_step());
}

TEST_F(RaidWorldTest, TimeRunsOutBeforeAnyMovementOfThatStep) {
    auto world = started_world();
    Listener listener(*world);
    // 0.01 s is left, less than one step of about 0.0167 s, so the next step crosses the limit.
    session->raid.elapsed = 30.0 - 0.01;
    world->set_move_input({1.0, 0.0});
    world->step(STEP);
    ASSERT_TRUE(session->raid.result);
    EXPECT_EQ(session->raid.result->reason, "对局超时");
    EXPECT_EQ(world->player_position(), Vector2(100, 300));
    // The overshoot of about 0.0067 s is not shown as negative time.
    EXPECT_DOUBLE_EQ(world->remaining_seconds(), 0.0);
    // The step ended early, so it never reached its change signal.
    EXPECT_EQ(listener.changes, 0);
}

TEST_F(RaidWorldTest, ARaidOfThirtySecondsLastsExactlyEighteenHundredSteps) {
    auto world = started_world();
    // run() returns the steps really taken: 30 s at 60 per second, well below the 5000 allowed.
    EXPECT_EQ(run(*world, 5000), 1800);
    ASSERT_TRUE(session->raid.result);
    EXPECT_EQ(session->raid.result->reason, "对局超时");
}

TEST_F(RaidWorldTest, LethalDamageAmongTheEnemiesEndsTheRaidBeforeExtraction) {
    auto controller = std::make_unique<FakeController>();
    // begin_frame comes before update within a step. The first kills the player and the second
    // would report a successful extraction, so a world that checked for death only at the end of
    // the step would record a win.
    controller->on_begin_frame = [](RaidWorld& w) { w.damage_player(100000); };
    controller->on_update = [](RaidWorld& w, double) { w.finish(true, "从林缘北站成功撤离"); };
    auto world = started_world("map_forest", std::move(controller));
    world->step(STEP);
    ASSERT_TRUE(session->raid.result);
    EXPECT_EQ(session->raid.result->reason, "生命耗尽");
    EXPECT_EQ(fake->begin_frame_calls, 1);
    EXPECT_EQ(fake->update_calls, 0) << "the exit's channel never gets this step";
}

// Remaining time reads 0 both here and in a raid that has run out, so 0 alone doesn't mean the
// time is up.
TEST_F(RaidWorldTest, AFloorRaidWithoutTimeLimitNeverTimesOut) {
    auto world = started_world("map_tower", std::make_unique<FakeController>());
    EXPECT_DOUBLE_EQ(world->remaining_seconds(), 0.0);
    EXPECT_EQ(run(*world, 3 * 60 * 60), 3 * 60 * 60);
    EXPECT_TRUE(session->raid.active);
    // The tolerance covers the rounding of 10800 additions.
    EXPECT_NEAR(session->raid.elapsed, 180.0, 1e-6);
    EXPECT_DOUBLE_EQ(world->remaining_seconds(), 0.0);
    EXPECT_EQ(fake->update_calls, 3 * 60 * 60);
}

TEST_F(RaidWorldTest, TheRiftCardChoiceStopsTheClockAndEveryTimer) {
    auto world = started_world("map_rift", std::make_unique<FakeController>());
    Listener listener(*world);
    fake->floor_state = FloorState::choosing;
    world->start_basic_cooldown(0.5);
    world->start_skill_cooldown(2.0);
    world->say("测试");
    world->set_move_input({1.0, 0.0});
    // 30 steps are 0.5 s, exactly enough to use up the basic cooldown if it were running.
    run(*world, 30);
    EXPECT_DOUBLE_EQ(session->raid.elapsed, 0.0);
    EXPECT_DOUBLE_EQ(world->attack().attack_remaining, 0.5);
    EXPECT_DOUBLE_EQ(world->skill_remaining(), 2.0);
    EXPECT_DOUBLE_EQ(world->notice_cooldown(), RaidWorld::NOTICE_SPACING_SECONDS);
    EXPECT_EQ(world->player_position(), Vector2(200, 200));
    EXPECT_EQ(listener.changes, 0);

    // A battle with nothing left closes the floor at once; a card choice it opens ends the step
    // before the enemies.
    fake->floor_state = FloorState::battle;
    // The floor is closed by an extra update with a delta of 0, so closing it takes no game time.
    // The callback opens a card choice, and begin_frame must then not be called.
    fake->on_update = [this](RaidWorld&, double delta) {
        EXPECT_DOUBLE_EQ(delta, 0.0);
        fake->floor_state = FloorState::choosing;
    };
    world->step(STEP);
    EXPECT_EQ(fake->update_calls, 1);
    EXPECT_EQ(fake->damage_seen, std::vector<bool>{false});
    EXPECT_EQ(fake->begin_frame_calls, 0);
    EXPECT_EQ(listener.changes, 0);
    // Unlike the steps spent choosing, this one had already moved the clock before the floor
    // closed.
    EXPECT_GT(session->raid.elapsed, 0.0);

    // While enemies remain the floor stays open and the step runs to its end.
    fake->floor_state = FloorState::battle;
    // With enemies alive the early closing update is skipped.
    fake->alive = 2;
    // The callback has to go: it expects a delta of 0 and would open the card choice again.
    fake->on_update = nullptr;
    world->step(STEP);
    EXPECT_EQ(fake->begin_frame_calls, 1);
    EXPECT_EQ(listener.changes, 1);
}

TEST_F(RaidWorldTest, NoticesKeepTheirSpacing) {
    auto world = started_world();
    Listener listener(*world);
    world->say("一");
    run(*world, 12);  // 0.2 s
    // Only 0.2 s have passed, so this notice is dropped.
    world->say("二");
    // The spacing runs only in steps: a pause holds it.
    world->set_paused(true);
    // One paused second, longer than the spacing itself; if pauses counted, the second notice
    // would now get through.
    run(*world, 60);
    world->say("二");
    world->set_paused(false);
    run(*world, 12);  // 0.4 s after the first
    world->say("三");
    // A notice that comes too early is lost, not queued: the second one was said twice and never
    // arrives.
    EXPECT_EQ(listener.notices, (std::vector<std::string>{"一", "三"}));
}

TEST_F(RaidWorldTest, AFailedSaveFreezesTheWorldAndTheRetrySavesTheFirstResult) {
    auto world = started_world();
    Listener listener(*world);
    run(*world, 30);
    const double elapsed_at_end = 30.0;
    // 1 ms before the limit, so the next step times out and tries to save the result.
    session->raid.elapsed = elapsed_at_end - 0.001;
    // Makes one save fail. It has to be armed again for each failure, which is why the last retry
    // below succeeds without any reset.
    files->fail_step(SaveFsStep::open);
    world->step(STEP);

    ASSERT_TRUE(world->pending_settlement());
    EXPECT_EQ(*world->pending_settlement(), (PendingSettlement{false, "对局超时"}));
    EXPECT_EQ(world->interact_hint(), "结算保存失败 · 点击重试");
    ASSERT_EQ(listener.notices.size(), 1u);
    EXPECT_EQ(listener.notices[0], "结算未保存，保留本局结果。请点击交互重试：" + session->last_error());
    // The session stays in its settling state, which keeps the world from stepping or acting until
    // a save succeeds.
    EXPECT_TRUE(session->raid.settling);
    EXPECT_FALSE(world->can_step());
    EXPECT_FALSE(world->can_act());

    // Frozen: steps change nothing, the hint stays.
    const double elapsed = session->raid.elapsed;
    world->set_move_input({1.0, 0.0});
    world->step(STEP);
    EXPECT_EQ(session->raid.elapsed, elapsed);
    EXPECT_EQ(world->interact_hint(), "结算保存失败 · 点击重试");

    // A retry that fails again keeps the outcome; the notice is not held back by the spacing.
    files->fail_step(SaveFsStep::open);
    // While a settlement is waiting, interacting means retrying the save.
    world->request_interact();
    ASSERT_TRUE(world->pending_settlement());
    // No step has run since the first notice except a frozen one, so the spacing can't have
    // passed.
    EXPECT_EQ(listener.notices.size(), 2u);

    // Meanwhile the player may be killed for all anyone can tell: the result was fixed first.
    session->raid.hp = 0;
    world->request_interact();
    EXPECT_FALSE(world->pending_settlement());
    EXPECT_FALSE(session->raid.active);
    ASSERT_TRUE(session->raid.result);
    EXPECT_FALSE(session->raid.result->success);
    EXPECT_EQ(session->raid.result->reason, "对局超时");
    EXPECT_EQ(session->profile()["last_result"]["reason"], "对局超时");
    EXPECT_FALSE(world->can_step());
}

// Here the session was told to settle directly, so the world holds no pending outcome of its own.
// It must still stop stepping, and a retry must store the reason the session kept.
TEST_F(RaidWorldTest, TheRetryAlsoSavesASettlementStartedOutsideTheWorld) {
    auto world = started_world();
    run(*world, 10);
    files->fail_step(SaveFsStep::open);
    ASSERT_FALSE(session->settle(false, "主动放弃远征"));
    EXPECT_FALSE(world->pending_settlement());
    EXPECT_FALSE(world->can_step());
    world->request_interact();
    ASSERT_TRUE(session->raid.result);
    EXPECT_EQ(session->raid.result->reason, "主动放弃远征");
    EXPECT_FALSE(session->raid.active);
}

TEST_F(RaidWorldTest, ASettlementStartedInsideTheStepStopsTheRestOfIt) {
    // Both outcomes of the save must cut the step short in the same way; they differ only in
    // whether a retry is needed.
    for (const bool save_fails : {false, true}) {
        SCOPED_TRACE(save_fails ? "the save fails" : "the save succeeds");
        auto controller = std::make_unique<FakeController>();
        controller->on_update = [](RaidWorld& w, double) { w.finish(true, "从林缘北站成功撤离"); };
        auto world = started_world("map_forest", std::move(controller));
        Listener listener(*world);
        if (save_fails) files->fail_step(SaveFsStep::open);
        // Attack and movement are held beforehand so that the checks below can see the settlement
        // release them.
        world->set_attack_held(true);
        world->set_move_input({1.0, 0.0});
        world->step(STEP);
        EXPECT_EQ(fake->update_calls, 1);
        EXPECT_EQ(listener.changes, 0) << "the step ended at the settlement";
        EXPECT_FALSE(world->attack_held());
        EXPECT_EQ(world->move_input(), Vector2());
        if (save_fails) {
            EXPECT_EQ(world->interact_hint(), "结算保存失败 · 点击重试");
            EXPECT_TRUE(world->pending_settlement());
            world->request_interact();
        }
        ASSERT_TRUE(session->raid.result);
        EXPECT_TRUE(session->raid.result->success);
        EXPECT_EQ(session->raid.result->reason, "从林缘北站成功撤离");
        // A further step after the end must not reach the controller again.
        world->step(STEP);
        EXPECT_EQ(fake->update_calls, 1);
    }
}

// A refused delta skips the step altogether, and -0.5 is refused although it is finite. A refused
// input only counts as no movement: time still passes, so two such steps add 2/60 s.
TEST_F(RaidWorldTest, DeltasAndInputsThatAreNotFiniteAreRefused) {
    auto world = started_world();
    for (const double delta :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), -0.5}) {
        world->step(delta);
    }
    EXPECT_DOUBLE_EQ(session->raid.elapsed, 0.0);
    for (const Vector2 input : {Vector2{std::nan(""), 1.0}, Vector2{std::numeric_limits<double>::infinity(), 0.0}}) {
        world->set_move_input(input);
        world->step(STEP);
        EXPECT_EQ(world->player_position(), Vector2(100, 300));
    }
    EXPECT_NEAR(session->raid.elapsed, 2 * STEP, 1e-12);
}

TEST_F(RaidWorldTest, DamageTakenHurtsTheBodyAndEndsASearch) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    // One step without damage first, so that the hit falls in the second step and its time of 2/60
    // s can be told from 0.
    world->step(STEP);
    // Placed right on the player, so it is within reach without walking.
    ASSERT_TRUE(world->spawn_container("container_crate", world->player_position()));
    world->request_interact();
    ASSERT_TRUE(world->is_searching());
    session->damage_player(5);
    world->step(STEP);
    ASSERT_TRUE(world->player_body().hurt_at);
    EXPECT_NEAR(*world->player_body().hurt_at, 2 * STEP, 1e-12)
        << "hurt at the time of the step that took the hit";
    EXPECT_FALSE(world->is_searching());
    EXPECT_DOUBLE_EQ(world->search_progress(), 0.0);
    world->step(STEP);
    // The damage flag belongs to the one step that noticed the hit and is down again in the next.
    EXPECT_EQ(fake->damage_seen, (std::vector<bool>{false, true, false}));
}

TEST_F(RaidWorldTest, RecordsMarkedRemovedLeaveAtTheEndOfTheStep) {
    auto world = started_world();
    world->spawn_enemy("monster_moss", {600, 500}, "second");
    // Marking leaves the record in the list until the step ends, but a lookup by uid already
    // passes over it.
    world->enemies().front().removed = true;
    EXPECT_EQ(world->enemies().size(), 2u);
    EXPECT_EQ(world->find_enemy("enemy_00000001"), nullptr);
    world->step(STEP);
    ASSERT_EQ(world->enemies().size(), 1u);
    EXPECT_EQ(world->enemies().front().uid, "second");
    ASSERT_NE(world->find_enemy("second"), nullptr);
    // Clearing out enemies leaves the containers alone.
    ASSERT_NE(world->find_container("container_00000001"), nullptr);
}

TEST_F(RaidWorldTest, DamageToEnemiesFlashesKillsOnceAndCreditsTheKill) {
    auto world = started_world();
    std::vector<std::string> hits;
    world->enemy_hit.connect([&](const std::string& id, Vector2 at) {
        hits.push_back(id);
        EXPECT_EQ(at, Vector2(500, 150));
    });
    // No step runs in this test, so the dead record is never taken out of the list and this
    // reference stays good to the end.
    EnemyRecord& moss = world->enemies().front();
    world->damage_enemy(moss, 0);
    // Zero and negative damage are ignored; a negative amount would otherwise heal.
    world->damage_enemy(moss, -5);
    EXPECT_EQ(moss.hp, 30);
    EXPECT_TRUE(hits.empty());
    world->damage_enemy(moss, 10);
    EXPECT_EQ(moss.hp, 20);
    EXPECT_EQ(moss.body.hurt_at, 0.0) << "a hit before the first step";
    // With false as the third argument the damage counts but no hit is signalled, so hits stays at
    // 1.
    world->damage_enemy(moss, 5, false);
    EXPECT_EQ(moss.hp, 15);
    EXPECT_EQ(hits.size(), 1u);
    world->damage_enemy(moss, 1000);
    // 1000 damage against the 15 left stops at 0 instead of going to -985.
    EXPECT_EQ(moss.hp, 0);
    EXPECT_FALSE(moss.alive);
    EXPECT_EQ(moss.state, EnemyState::dying);
    EXPECT_TRUE(moss.body.dead);
    EXPECT_EQ(session->raid.kills, 1);
    // Neither more damage nor a direct kill may count a dead enemy twice. The two hits are those
    // of 10 and 1000.
    world->damage_enemy(moss, 10);
    world->kill_enemy(moss);
    EXPECT_EQ(session->raid.kills, 1);
    EXPECT_EQ(hits.size(), 2u);
}

// Writes what the world asks of it, in order.
class RecordingWeapon : public PlayerWeapon {
public:
    RecordingWeapon(Kind kind, std::vector<std::string>& log) : kind_(kind), log_(log) {}
    Kind kind() const override { return kind_; }
    // The weapon supplies the body's look and takes the radius from the world's runtime.
    void setup(RaidWorld& world, RaidActor& body) override {
        auto look = std::make_shared<ActorLook>();
        look->texture = "assets/art/weapon_body.png";
        look->display_height = 64;
        body.setup(look, static_cast<double>(world.runtime()->actor_radius()));
        log_.push_back("setup");
    }
    void track_movement(Vector2 displacement) override {
        // The base version still runs besides the log entry; nothing in this class sets the aim
        // that the test checks.
        PlayerWeapon::track_movement(displacement);
        log_.push_back("track");
    }
    void begin_draw(const SkillDef&, RaidWorld&) override { log_.push_back("begin_draw"); }
    // A null skill means that nothing is being drawn, and the log keeps the two cases apart.
    void pose(const SkillDef* skill, double, bool) override { log_.push_back(skill ? "pose drawn" : "pose"); }
    void release(RaidWorld&, const SkillDef&, std::int64_t, double) override { log_.push_back("release"); }
    // std::to_string writes six decimals, so 1/60 becomes 0.016667; the expected strings are built
    // with the same call.
    void advance(RaidWorld&, double delta) override { log_.push_back("advance " + std::to_string(delta)); }
    void clear() override { log_.push_back("clear"); }
    void show_aim(RaidWorld&) override { log_.push_back("show_aim"); }

private:
    Kind kind_;
    // Belongs to the test and must outlive the weapon, so the test declares the log before the
    // world.
    std::vector<std::string>& log_;
};

TEST_F(RaidWorldTest, TheWeaponIsDrivenInTheStepsOrder) {
    // A basic attack with a windup to cut short.
    auto pack = world_pack();
    for (auto& row : pack.rows("skill")) {
        // 300 ms span many steps, so the windup can be stopped just before its end.
        if (row["id"] == "skill_slash") row["windup_ms"] = 300;
    }
    load_pack(pack);
    for (const auto kind : {PlayerWeapon::Kind::archery, PlayerWeapon::Kind::fire_magic}) {
        const bool fire = kind == PlayerWeapon::Kind::fire_magic;
        SCOPED_TRACE(fire ? "fire magic" : "archery");
        std::vector<std::string> log;
        session = departed("map_test");
        auto world = make_world();
        // Set before setup(), which is where the world asks for the weapon and lets it dress the
        // body.
        world->set_weapon_factory(
            [&](std::string_view) { return std::make_unique<RecordingWeapon>(kind, log); });
        ASSERT_TRUE(world->setup(*session, "map_test"));
        EXPECT_EQ(world->player_body().look->texture, "assets/art/weapon_body.png");
        ASSERT_TRUE(world->player_weapon());

        world->set_move_input({1.0, 0.0});
        world->step(STEP);
        EXPECT_EQ(world->player_weapon()->aim, Vector2(1.0, 0.0));
        const std::string full = std::to_string(STEP);
        // Movement is reported first, then time advances, and the pose comes last, when both are
        // known.
        EXPECT_EQ(log, (std::vector<std::string>{"setup", "track", "advance " + full, "pose"}));
        // An attack with 5 ms of windup left releases inside the next step.
        world->set_move_input({});
        world->request_basic_attack();
        world->step(STEP);
        ASSERT_EQ(world->attack().pending_skill.get(), world->basic_skill());
        // One long step leaves exactly 5 ms of windup, whatever the step before has already used.
        world->step(world->attack().windup - 0.005);
        ASSERT_NEAR(world->attack().windup, 0.005, 1e-12);
        log.clear();
        world->step(STEP);
        EXPECT_FALSE(world->attack().pending_skill);
        // The release falls 5 ms into a step of about 16.7 ms. Fire magic gets the step in two
        // parts, 0.005 s before the release and about 0.011667 s after it, then shows its aim.
        // Archery advances by the whole step first and releases afterwards, so what it releases is
        // not advanced in that step.
        if (fire) {
            EXPECT_EQ(log, (std::vector<std::string>{"track", "advance " + std::to_string(0.005), "release",
                                                     "advance " + std::to_string(STEP - 0.005), "show_aim", "pose"}));
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"track", "advance " + full, "release", "pose"}));
        }
        session->raid.hp = 0;
        world->step(STEP);
        // The raid's end clears the weapon, and nothing is asked of it afterwards.
        EXPECT_EQ(log.back(), "clear");
    }
}

}  // namespace
}  // namespace game::raid_test
