/*
 * Tests what lies on the ground and what the interact button does with it: container searches,
 * loot bursts, pickups, drops from the bag, fading, exits, hints and loot seeds. The tests start a
 * fresh world from the fixture, put the player somewhere with place() and run a counted number of
 * steps of 1/60 s, so that times are checked to the very step. Loot goes from a searched container
 * through a burst into drop records, which must land before a pickup can move them into the bag.
 * The drop index serves the spacing of bursts and is emptied when a picked-up drop leaves.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/layout/map_layout.h"
#include "features/raid/layout/seeded_draws.h"
#include "features/raid/loot_world_fixture.h"
#include "features/raid/map/map_generator.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// Where the test map has its crate. The search tests stand at (500, 400), which is 50 px away and
// in reach; 61 px is out of reach.
constexpr Vector2 CRATE{500, 450};

// Every stack a burst placed: at least 44 px apart, 28 px inside the map, clear of solids by
// 18 px and in sight of the origin.
void expect_free_landings(const RaidWorld& world, Vector2 origin) {
    std::vector<Vector2> points;
    for (const DropRecord& drop : world.drops()) {
        if (drop.removed) continue;
        // points holds the landings already seen, so each pair of drops is compared once.
        for (const Vector2 other : points) EXPECT_GE(drop.position.distance_to(other), 44.0) << drop.uid;
        EXPECT_GE(drop.position.x, 28.0);
        EXPECT_GE(drop.position.y, 28.0);
        EXPECT_LE(drop.position.x, world.world_size().x - 28.0);
        EXPECT_LE(drop.position.y, world.world_size().y - 28.0);
        EXPECT_FALSE(world.space().intersect_circle(drop.position, 18.0, RaidWorld::SOLID_LAYER)) << drop.uid;
        EXPECT_TRUE(world.attack_path_clear(origin, drop.position)) << drop.uid;
        points.push_back(drop.position);
    }
}

TEST_F(LootWorldTest, ASearchedCrateBurstsItsLootInStacksAroundIt) {
    auto world = started_world();
    Listener log(*world);
    place(*world, {500, 400});
    world->request_interact();
    EXPECT_TRUE(world->is_searching());
    EXPECT_EQ(log.notices.back(), "正在搜索补给箱，移动离开或受伤将中断");
    EXPECT_EQ(world->interact_hint(), "") << "no hint while a search runs";
    world->request_interact();
    EXPECT_TRUE(world->is_searching()) << "a second press does not cancel";

    // The crate takes 1 s, which is 60 steps. The 59th leaves the progress at 59/60; the next one
    // completes the search, resets the progress and bursts the loot, all in the same step.
    run(*world, 59);
    EXPECT_TRUE(world->is_searching());
    EXPECT_NEAR(world->search_progress(), 59.0 / 60.0, 1e-9);
    EXPECT_TRUE(world->containers()[0].being_searched);
    EXPECT_GT(world->containers()[0].wobble_phase, 0.0);
    run(*world, 1);
    EXPECT_FALSE(world->is_searching());
    EXPECT_DOUBLE_EQ(world->search_progress(), 0.0);
    const ContainerRecord& crate = world->containers()[0];
    EXPECT_TRUE(crate.searched);
    EXPECT_TRUE(crate.opened);
    EXPECT_EQ(log.notices.back(), "搜索完成，靠近战利品后点击拾取");

    // 25 herbs in stacks of 10, then the 2 ores, each launched from the crate.
    ASSERT_EQ(world->drops().size(), 4u);
    const std::vector<std::int64_t> counts{10, 10, 5, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        const DropRecord& drop = world->drops()[i];
        EXPECT_EQ(drop.item_id, i < 3 ? "item_herb" : "item_ore");
        EXPECT_EQ(drop.count, counts[i]);
        EXPECT_TRUE(drop.launched);
        EXPECT_FALSE(drop.landed);
        EXPECT_EQ(drop.launch_origin, CRATE);
        // Room all round: stack I lands on the inner ring at I x 2.399963 radians.
        EXPECT_NEAR(drop.position.distance_to(CRATE), 54.0, 1e-9) << i;
        // For i = 1 the angle of 2.399963 gives about (460.2, 486.5). The closest pair is stacks 0
        // and 3: three turns less a full circle leave about 0.917 radians, a chord of about 47.8
        // px, just over the 44 px that stacks must keep. That is why all four still fit on the
        // inner ring.
        const Vector2 expected = CRATE + Vector2::from_angle(static_cast<double>(i) * 2.399963) * 54.0;
        EXPECT_NEAR(drop.position.distance_to(expected), 0.0, 1e-9) << i;
    }
    expect_free_landings(*world, CRATE);
    EXPECT_EQ(world->drop_index().count(), 4);
    EXPECT_EQ(world->drops()[0].label, "普通 ×10");
    EXPECT_EQ(world->drops()[3].label, "稀有 ×2");

    // In flight nothing can be picked up; landed, the nearest is.
    place(*world, world->drops()[0].position);
    world->request_interact();
    EXPECT_EQ(carried("item_herb"), 0);
    // 0.48 s is 28.8 steps, so the drops are still in the air after 28 steps and land in the 29th.
    run(*world, 28);
    EXPECT_FALSE(world->drops()[0].landed);
    run(*world, 1);
    EXPECT_TRUE(world->drops()[0].landed) << "a flight of 0.48 s";
    EXPECT_EQ(world->interact_hint(), "拾取 · 普通\n草药 ×10");
    world->request_interact();
    EXPECT_EQ(carried("item_herb"), 10);
    EXPECT_EQ(log.notices.back(), "拾取 草药 ×10");
    EXPECT_EQ(world->drops().size(), 3u) << "a drop picked up whole leaves";
    EXPECT_EQ(world->drop_index().count(), 0) << "and clears the index";
}

TEST_F(LootWorldTest, DamageLeavingReachLosingSightOrABlockingWindowEndTheSearch) {
    auto world = started_world();
    place(*world, {500, 400});
    world->request_interact();
    run(*world, 30);
    session->damage_player(10);
    run(*world, 1);
    EXPECT_FALSE(world->is_searching()) << "damage ends it in that step";
    EXPECT_DOUBLE_EQ(world->search_progress(), 0.0);
    EXPECT_FALSE(world->containers()[0].searched);

    // Moving within reach goes on; leaving reach ends it.
    world->request_interact();
    // Eight steps of walking bring the progress to 8 / 60 = 0.133, so the search runs on while the
    // player moves.
    world->set_move_input({1.0, 0.0});
    run(*world, 8);
    EXPECT_TRUE(world->is_searching());
    EXPECT_GT(world->search_progress(), 0.1);
    world->set_move_input({});
    place(*world, {500, 389});
    run(*world, 1);
    EXPECT_FALSE(world->is_searching()) << "61 px from the crate";

    // A window blocks input: the search ends; a pausing window stops every step, so it waits.
    place(*world, {500, 400});
    world->request_interact();
    run(*world, 6);
    world->set_paused(true);
    run(*world, 30);
    world->set_paused(false);
    EXPECT_TRUE(world->is_searching());
    // Six steps ran before the pause and none during it: 6 / 60 = 0.1.
    EXPECT_NEAR(world->search_progress(), 0.1, 1e-9);
    world->set_input_blocked(true);
    world->step(STEP);
    EXPECT_FALSE(world->is_searching());
    world->set_input_blocked(false);

    // A container behind the small solid (x 30..50, y 490..510) cannot be searched from behind
    // it, and a search ends when the line to it is lost.
    ContainerRecord* hidden = world->spawn_container("container_crate", {62, 500}, "hidden");
    ASSERT_TRUE(hidden);
    // (18, 500) is 44 px from the container, nearer than the 50 px that suffices for the other
    // crate, so it is the solid alone that refuses the search. (40, 460) is about 46 px away with
    // a line that passes to the right of the solid. Going back afterwards therefore breaks the
    // line of sight and not the reach.
    place(*world, {18, 500});
    world->request_interact();
    EXPECT_FALSE(world->is_searching());
    place(*world, {40, 460});
    world->request_interact();
    ASSERT_TRUE(world->is_searching());
    EXPECT_EQ(world->searched_container(), "hidden");
    place(*world, {18, 500});
    run(*world, 1);
    EXPECT_FALSE(world->is_searching());
}

TEST_F(LootWorldTest, OfTwoContainersAtOneDistanceTheLaterIsSearched) {
    auto world = started_world();
    // Both crates are 50 px from the player, one above and one below. Drops settle such a tie the
    // other way: there the earlier one wins.
    ASSERT_TRUE(world->spawn_container("container_crate", {500, 350}, "upper"));
    place(*world, {500, 400});
    world->request_interact();
    EXPECT_EQ(world->searched_container(), "upper");
}

TEST_F(LootWorldTest, ASearchOfNoTimeCompletesInItsFirstStep) {
    auto pack = loot_world_pack();
    for (auto& row : pack.rows("loot_container")) row["search_time_ms"] = 0;
    load_pack(pack);
    auto world = started_world();
    place(*world, {500, 400});
    world->request_interact();
    // The press starts the search and a single step is enough to end it; the burst is the same
    // four stacks as after a timed search.
    run(*world, 1);
    EXPECT_TRUE(world->containers()[0].searched);
    EXPECT_EQ(world->drops().size(), 4u);
}

TEST_F(LootWorldTest, APickupTakesWhatTheBagHoldsAndLeavesTheRest) {
    auto world = started_world();
    Listener log(*world);
    ASSERT_EQ(session->add_loot("item_potion", 10), 10);  // two of the bag's three slots
    place(*world, {200, 500});
    // spawn_drop makes one record of all 25, where a burst would split them into stacks of 10. The
    // bag has one slot left and that slot takes 10 herbs, so 25 - 10 = 15 stay on the ground in
    // the same record.
    ASSERT_TRUE(world->spawn_drop("item_herb", 25, {220, 500}));
    world->update_hint();
    EXPECT_EQ(world->interact_hint(), "拾取 · 普通\n草药 ×25");

    world->request_interact();
    EXPECT_EQ(carried("item_herb"), 10);
    ASSERT_EQ(world->drops().size(), 1u);
    EXPECT_EQ(world->drops()[0].count, 15);
    EXPECT_EQ(world->drops()[0].label, "普通 ×15");
    EXPECT_EQ(world->interact_hint(), "拾取 · 普通\n草药 ×15");
    EXPECT_EQ(log.notices.back(), "拾取 草药 ×10");
    EXPECT_EQ(log.changes, 1);

    run(*world, 21);  // the notice spacing of 0.35 s
    // Counted after the wait, so that a change sent during those steps is not put down to the
    // refused pickup.
    const int changes = log.changes;
    world->request_interact();
    EXPECT_EQ(log.notices.back(), "背包已满，可丢弃物品后再拾取");
    EXPECT_EQ(world->drops()[0].count, 15) << "a full bag leaves the drop as it was";
    EXPECT_EQ(carried("item_herb"), 10);
    EXPECT_EQ(log.changes, changes) << "a refused pickup changes nothing";
}

TEST_F(LootWorldTest, PickedUpLootIsSettledOnceAcrossAFailedSave) {
    auto world = started_world();
    // This point is within reach of where the player starts, so no place() is needed.
    ASSERT_TRUE(world->spawn_drop("item_herb", 7, {110, 300}));
    world->request_interact();
    ASSERT_EQ(carried("item_herb"), 7);
    // The save fails when it opens its file, so finish() cannot settle the raid. It leaves a
    // pending settlement, and the interact button then serves as the retry.
    files->fail_step(SaveFsStep::open);
    world->finish(true, "成功撤离");
    ASSERT_TRUE(world->pending_settlement());
    EXPECT_EQ(world->interact_hint(), "结算保存失败 · 点击重试");
    world->request_interact();
    EXPECT_FALSE(session->raid.active);
    const engine::Json& profile = session->profile();
    // The sum over both lists shows that the seven herbs are neither lost nor paid out twice,
    // whichever of the two holds them.
    EXPECT_EQ(GameSession::item_count(profile["stash"], "item_herb") +
                  GameSession::item_count(profile["pending_loot"], "item_herb"),
              7);
}

TEST_F(LootWorldTest, OfTwoDropsAtOneDistanceTheEarlierIsPickedUp) {
    auto world = started_world();
    place(*world, {200, 500});
    // Both drops are 30 px away, one on each side, so the order of spawning decides.
    ASSERT_TRUE(world->spawn_drop("item_herb", 1, {230, 500}));
    ASSERT_TRUE(world->spawn_drop("item_potion", 1, {170, 500}));
    world->request_interact();
    EXPECT_EQ(carried("item_herb"), 1);
    EXPECT_EQ(carried("item_potion"), 0);
}

TEST_F(LootWorldTest, ADropFromTheBagLandsAtTheFeetAndJoinsALandedStack) {
    auto world = started_world();
    Listener log(*world);
    ASSERT_EQ(session->add_loot("item_herb", 6), 6);
    place(*world, {200, 500});
    // A count of zero, or one above the six herbs carried, is refused whole: nothing leaves the
    // bag and no drop appears.
    EXPECT_FALSE(world->drop_item("item_herb", 0));
    EXPECT_FALSE(world->drop_item("item_herb", 9)) << "more than the bag holds";
    EXPECT_TRUE(world->drops().empty());

    world->set_input_blocked(true);  // the bag window is open
    // drop_item must work while input is blocked, because the bag window blocks it for as long as
    // it is open.
    ASSERT_TRUE(world->drop_item("item_herb", 2));
    EXPECT_EQ(log.changes, 1);
    EXPECT_EQ(carried("item_herb"), 4);
    ASSERT_EQ(world->drops().size(), 1u);
    const DropRecord& drop = world->drops()[0];
    EXPECT_EQ(drop.position, Vector2(200, 500));
    EXPECT_TRUE(drop.landed) << "placed without a flight";
    EXPECT_FALSE(drop.launched);
    world->set_input_blocked(false);
    run(*world, 60);

    // A second drop a few pixels away joins it and keeps its age; so does one while paused.
    place(*world, {210, 500});
    // 10 px from the pile, this herb joins it, and so does the one dropped during the pause: 2 + 1
    // + 1 = 4. The age stays at the 60 steps already run, so topping up a pile does not make it
    // young again.
    ASSERT_TRUE(world->drop_item("item_herb", 1));
    world->set_paused(true);
    ASSERT_TRUE(world->drop_item("item_herb", 1));
    world->set_paused(false);
    ASSERT_EQ(world->drops().size(), 1u);
    EXPECT_EQ(world->drops()[0].count, 4);
    EXPECT_EQ(world->drops()[0].label, "普通 ×4");
    EXPECT_NEAR(world->drops()[0].age, 1.0, 1e-9);
    // Beyond the body's radius a new drop is made.
    place(*world, {240, 500});
    ASSERT_TRUE(world->drop_item("item_herb", 1));
    EXPECT_EQ(world->drops().size(), 2u);
    EXPECT_EQ(carried("item_herb"), 1);

    // Pick the pile up again.
    place(*world, {200, 500});
    // The pile of four lies at the player's feet and the single herb 40 px away. The nearer one is
    // taken, so the bag holds 1 + 4 = 5.
    world->request_interact();
    EXPECT_EQ(carried("item_herb"), 5);
}

TEST_F(LootWorldTest, ALaunchedDropNeverJoinsAnother) {
    auto world = started_world();
    ASSERT_TRUE(world->spawn_drop("item_herb", 1, {200, 500}));
    // Same item and same point as the first, but the extra argument is a launch origin. A drop in
    // flight has to stay a record of its own, whatever already lies where it will land.
    ASSERT_TRUE(world->spawn_drop("item_herb", 1, {200, 500}, Vector2{150, 500}));
    EXPECT_EQ(world->drops().size(), 2u);
}

TEST_F(LootWorldTest, DropsFadeOutAndVanishAtTheEndOfTheirLifetime) {
    auto world = started_world();
    ASSERT_TRUE(world->spawn_drop("item_ore", 1, {200, 500}));  // 2 s, fading over 0.5 s
    // 90 steps are 1.5 s, the last moment of full opacity. After 105 steps 0.25 s of the 0.5 s
    // fade are left, hence 0.5. The drop still exists after 119 steps and goes in the 120th.
    run(*world, 90);
    EXPECT_DOUBLE_EQ(world->drops()[0].opacity, 1.0);
    run(*world, 15);
    EXPECT_NEAR(world->drops()[0].opacity, 0.5, 1e-6);
    EXPECT_TRUE(world->drops()[0].shown);
    run(*world, 14);
    ASSERT_EQ(world->drops().size(), 1u);
    run(*world, 1);
    EXPECT_TRUE(world->drops().empty()) << "gone at 2 s though on screen";
}

TEST_F(LootWorldTest, ADropOffScreenVanishesUnlessItComesBackInTime) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    // The player at (200, 200): the page shows x 0..960, y 0..540.
    ASSERT_TRUE(world->spawn_drop("item_ore", 1, {1400, 900}));  // 1 s off screen
    ASSERT_TRUE(world->spawn_drop("item_ore", 1, {1450, 900}));
    run(*world, 1);
    EXPECT_FALSE(world->drops()[0].shown);
    // Read after the first step, which has marked the drop as not shown. From here view_age must
    // stand still while offscreen_age goes on growing, 30 steps in all giving 0.5 s.
    const double frozen = world->drops()[0].view_age;
    run(*world, 29);
    EXPECT_DOUBLE_EQ(world->drops()[0].view_age, frozen) << "a landed drop off screen is not advanced";
    EXPECT_NEAR(world->drops()[0].offscreen_age, 0.5, 1e-9);

    // The camera comes over the drops: the off-screen time starts again, the age does not.
    place(*world, {1300, 800});
    run(*world, 1);
    EXPECT_TRUE(world->drops()[0].shown);
    EXPECT_DOUBLE_EQ(world->drops()[0].offscreen_age, 0.0);
    place(*world, {200, 200});
    // The drops are still there after 59 steps off screen and go in the 60th. By then they are 1 +
    // 29 + 1 + 60 = 91 steps old, about 1.52 s. That is short of the ore's lifetime of 2 s, so it
    // is the off-screen limit that ends them.
    run(*world, 59);
    EXPECT_EQ(world->drops().size(), 2u);
    run(*world, 1);
    EXPECT_TRUE(world->drops().empty()) << "a full second off screen without a break";
}

TEST_F(LootWorldTest, BurstsAvoidSolidsAndFallBackToTheOrigin) {
    auto world = started_world();
    // Beside the tall solid x 280..320, y 200..400: half of the spiral lies behind it.
    const Vector2 beside{336, 300};
    // 60 herbs make six stacks. The origin is only 16 px from the solid's face, less than the 18
    // px of clearance, so the check below also shows that no stack fell back to the origin.
    world->burst_loot({{"item_herb", 60}}, beside);
    EXPECT_EQ(world->drops().size(), 6u);
    expect_free_landings(*world, beside);

    // Inside the solid no ray gets out: every stack lands on the origin itself.
    world->clear_ground_drops();
    EXPECT_TRUE(world->drops().empty());
    EXPECT_EQ(world->drop_index().count(), 0);
    // When no landing can be found the stack is kept at the origin instead of being lost, even
    // though that point lies in the solid.
    world->burst_loot({{"item_herb", 2}}, {300, 300});
    ASSERT_EQ(world->drops().size(), 1u);
    EXPECT_EQ(world->drops()[0].position, Vector2(300, 300));

    // In a corner every landing keeps 28 px from the edges.
    world->clear_ground_drops();
    // The origin is itself too close to the left and bottom edges, so a landing cannot simply take
    // it. 40 herbs and 3 ores make 4 + 1 = 5 stacks.
    world->burst_loot({{"item_herb", 40}, {"item_ore", 3}}, {4, 596});
    EXPECT_EQ(world->drops().size(), 5u);
    for (const DropRecord& drop : world->drops()) {
        EXPECT_GE(drop.position.x, 28.0);
        EXPECT_LE(drop.position.y, 600.0 - 28.0);
    }
}

TEST_F(LootWorldTest, TheDropIndexIsRebuiltAfterADropLeaves) {
    auto world = started_world();
    for (const Vector2 p : {Vector2{450, 520}, Vector2{604, 430}, Vector2{700, 520}}) {
        ASSERT_TRUE(world->spawn_drop("item_herb", 1, p));
    }
    EXPECT_EQ(world->drop_index().count(), 3);
    place(*world, {450, 520});
    world->request_interact();
    ASSERT_EQ(world->drops().size(), 2u);
    // The index is emptied as a whole although two drops remain, so a count of 0 does not mean
    // that the ground is bare. The next burst has to fill it again before it can judge distances.
    EXPECT_EQ(world->drop_index().count(), 0);
    // The first two spiral points lie within 44 px of the drop at (604, 430): the index, rebuilt
    // from the two drops left, turns them down.
    const Vector2 origin{550, 420};
    world->burst_loot({{"item_potion", 1}}, origin);
    EXPECT_EQ(world->drop_index().count(), 3);
    // The first try, at angle 0, is (604, 420), 10 px from the drop. The second, at 0.55 radians,
    // is about (596, 448), 20 px from it. The third, at 1.1 radians, is about (574.5, 468) and 48
    // px away, which is enough.
    const Vector2 expected = origin + Vector2::from_angle(2 * 0.55) * 54.0;
    EXPECT_NEAR(world->drops().back().position.distance_to(expected), 0.0, 1e-9);
}

TEST_F(LootWorldTest, AnAbsurdCountLandsInABoundedNumberOfStacks) {
    auto world = started_world();
    // In stacks of ten this would be 214,748,365 records, so the limit is what keeps the burst
    // affordable.
    world->burst_loot({{"item_herb", 2147483647}}, {400, 300});
    EXPECT_EQ(static_cast<std::int64_t>(world->drops().size()), RaidWorld::BURST_STACK_LIMIT);
    std::int64_t total = 0;
    for (const DropRecord& drop : world->drops()) total += drop.count;
    EXPECT_EQ(total, 2147483647) << "nothing is lost: the rest rides on the last stack";
}

TEST_F(LootWorldTest, TheStaticExitChannelsKeepsItsTimeOutsideAndResetsOnDamage) {
    auto world = started_world();
    Listener log(*world);
    place(*world, {690, 300});
    run(*world, 30);
    EXPECT_TRUE(world->extraction().inside);
    EXPECT_TRUE(world->extraction().open);
    EXPECT_NEAR(world->extraction().progress, 0.5, 1e-9);
    // Stepping out keeps the time gathered; stepping back in continues from it.
    place(*world, {600, 300});
    run(*world, 20);
    EXPECT_FALSE(world->extraction().inside);
    EXPECT_NEAR(world->extraction().progress, 0.5, 1e-9);
    place(*world, {700, 330});
    // 12 steps add 0.2 to the 0.5 kept from before; (700, 330) is another point inside the exit.
    run(*world, 12);
    EXPECT_NEAR(world->extraction().progress, 0.7, 1e-9);
    // A hit resets it, wherever the player stands.
    session->damage_player(10);
    run(*world, 1);
    EXPECT_DOUBLE_EQ(world->extraction().progress, 0.0);
    EXPECT_EQ(log.notices.back(), "受到攻击，撤离倒计时重置");
    // The step that saw the hit gathers nothing, so the full second is needed again: the raid is
    // still active after 59 steps and ends in the 60th.
    run(*world, 59);
    EXPECT_TRUE(session->raid.active);
    run(*world, 1);
    ASSERT_FALSE(session->raid.active);
    EXPECT_EQ(session->raid.result->reason, "成功撤离");
    EXPECT_TRUE(session->raid.result->success);
}

TEST_F(LootWorldTest, AnExitOpensOnlyAtItsTime) {
    auto pack = loot_world_pack();
    for (auto& row : pack.rows("extraction_point")) {
        if (row["id"] == "exit_test") {
            row["open_after_ms"] = 500;
            row["reset_on_leave"] = true;
        }
    }
    load_pack(pack);
    auto world = started_world();
    place(*world, {700, 300});
    run(*world, 29);
    EXPECT_FALSE(world->extraction().open);
    EXPECT_DOUBLE_EQ(world->extraction().progress, 0.0);
    // 500 ms are 30 steps. The 30th step opens the exit and already counts, so steps 30 to 35 give
    // 6 / 60 of progress.
    run(*world, 6);
    EXPECT_TRUE(world->extraction().open);
    EXPECT_NEAR(world->extraction().progress, 6.0 / 60.0, 1e-6);
    place(*world, {600, 300});
    run(*world, 1);
    EXPECT_DOUBLE_EQ(world->extraction().progress, 0.0) << "this exit resets on leaving";
}

// A controller whose beacon or portal is always in reach, with a layout of its own.
class ReachableController : public FakeController {
public:
    bool can_unlock(RaidWorld&) override { return true; }
    bool unlock(RaidWorld&) override {
        ++unlocks;
        return true;
    }
    std::string interaction_hint(RaidWorld&) override { return "进入传送门"; }
    // An empty seed stands for having no layout, so one class covers controllers with a layout and
    // without.
    const MapLayout* map_layout() const override { return layout.seed.empty() ? nullptr : &layout; }
    MapLayout layout;
    int unlocks = 0;
};

TEST_F(LootWorldTest, TheHintNamesTheFirstThingTheButtonWouldDo) {
    auto world = started_world();
    world->update_hint();
    EXPECT_EQ(world->interact_hint(), "");
    place(*world, {500, 400});
    // No step has run since the player was placed, so the test refreshes the hint itself.
    world->update_hint();
    EXPECT_EQ(world->interact_hint(), "搜索补给箱");
    ASSERT_TRUE(world->spawn_drop("item_ore", 3, {520, 400}));
    world->update_hint();
    EXPECT_EQ(world->interact_hint(), "拾取 · 稀有\n矿石 ×3") << "a drop before a container";

}

TEST_F(LootWorldTest, OnTheForestTheBeaconIsTheLastUseOfTheButton) {
    auto world = started_world("map_forest", std::make_unique<ReachableController>());
    // fake points to the controller that the world now owns. The cast holds because this test
    // passed in a ReachableController.
    auto* beacon = static_cast<ReachableController*>(fake);
    EXPECT_EQ(world->interact_hint(), "点亮林心撤离信标");
    world->request_interact();
    EXPECT_EQ(beacon->unlocks, 1);
    ASSERT_TRUE(world->spawn_drop("item_herb", 1, world->player_position()));
    world->request_interact();
    EXPECT_EQ(beacon->unlocks, 1) << "a pickup comes first";
}

TEST_F(LootWorldTest, OnAFloorTheControllerNamesItsOwnUse) {
    // The controller offers the same text on the forest, but there the hint is the world's own
    // wording for the beacon. Here it comes from interaction_hint().
    auto world = started_world("map_tower", std::make_unique<ReachableController>());
    EXPECT_EQ(world->interact_hint(), "进入传送门");
}

TEST_F(LootWorldTest, ContainersOfGeneratedMapsDrawFromTheLayoutsSeed) {
    auto controller = std::make_unique<ReachableController>();
    // Set before the controller is moved into the world, since the pointer is empty afterwards. A
    // seed that is not empty makes map_layout() return the layout.
    controller->layout.seed = "seed-after-retry";
    auto world = started_world("map_forest", std::move(controller));
    ContainerRecord* crate = world->spawn_container("container_crate", {300, 300}, "forest_crate_3");
    ASSERT_TRUE(crate && crate->loot_rng);
    // The stream's name is the container's uid followed by :loot. Both sides compare their first
    // draw, so a number taken from the crate's stream earlier would make them differ.
    EXPECT_EQ(crate->loot_rng->next_u32(),
              SeededDraws::stream("seed-after-retry", "forest_crate_3:loot").next_u32());
}

TEST_F(LootWorldTest, WithoutALayoutContainersDrawFromTheRaidsSeed) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    ContainerRecord* crate = world->spawn_container("container_crate", {300, 300}, "c");
    ASSERT_TRUE(crate && crate->loot_rng);
    // The stream is named in the same way as with a layout; only the seed changes, to the world's
    // seed_text().
    EXPECT_EQ(crate->loot_rng->next_u32(), SeededDraws::stream(world->seed_text(), "c:loot").next_u32());
}

TEST_F(LootWorldTest, StaticMapsDrawLootFromTheWorldsOwnStream) {
    auto world = started_world();
    // An empty loot_rng marks a container without a stream of its own, so code that reads it has
    // to check it first.
    EXPECT_FALSE(world->containers()[0].loot_rng);
}

}  // namespace
}  // namespace game::raid_test
