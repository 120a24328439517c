/*
 * Checks what setup leaves behind: positions, solids, records, camera and seed when it succeeds, a
 * message and a world that does not step when it fails. A case departs a session, makes a world
 * and then calls setup, which started_world does in one go. A fake controller has to be installed
 * before setup, because setup uses it to build the map. The last cases work on a ready world and
 * pin how uids are claimed, as enemies and containers draw on one set of names.
 */
#include <cmath>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "features/raid/modes/raid_modes.h"
#include "features/raid/raid_world_fixture.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

TEST_F(RaidWorldTest, StaticMapTakesItsMarkersSolidsAndSpawnPoints) {
    auto world = started_world();
    ASSERT_TRUE(world->is_ready());
    EXPECT_TRUE(world->last_error().empty());
    EXPECT_EQ(world->world_size(), Vector2(800, 600));
    EXPECT_EQ(world->player_position(), Vector2(100, 300));
    EXPECT_EQ(world->player_body().position, Vector2(100, 300));
    EXPECT_EQ(world->exit_position(), Vector2(700, 300));
    EXPECT_DOUBLE_EQ(world->remaining_seconds(), 30.0);
    EXPECT_FALSE(world->random_map());
    EXPECT_FALSE(world->is_tower());

    // Solids are centred on their nodes, nested ones offset by their ancestors, all on layer 1.
    ASSERT_EQ(world->static_map().solids().size(), 2u);
    EXPECT_TRUE(world->static_map().solids()[0].direct_child);
    EXPECT_FALSE(world->static_map().solids()[1].direct_child);
    EXPECT_TRUE(world->space().intersect_point({300, 300}, RaidWorld::SOLID_LAYER));
    EXPECT_TRUE(world->space().intersect_point({281, 201}, RaidWorld::SOLID_LAYER));
    // One unit past the right edge: the wall covers (300, 300) and (281, 201) but ends before x =
    // 321.
    EXPECT_FALSE(world->space().intersect_point({321, 300}, RaidWorld::SOLID_LAYER));
    EXPECT_TRUE(world->space().intersect_point({40, 500}, RaidWorld::SOLID_LAYER));
    // The last argument is a layer mask: the same point that hits on the solid layer finds nothing
    // when asked for 2.
    EXPECT_FALSE(world->space().intersect_point({40, 500}, 2));
    // The straight line at y = 300 runs through the wall at (300, 300); the one at y = 100 passes
    // clear of it.
    EXPECT_FALSE(world->attack_path_clear({100, 300}, {700, 300}));
    EXPECT_TRUE(world->attack_path_clear({100, 100}, {700, 100}));

    // Spawn points become records with uids of their own.
    ASSERT_EQ(world->enemies().size(), 1u);
    const EnemyRecord& moss = world->enemies().front();
    EXPECT_EQ(moss.uid, "enemy_00000001");
    EXPECT_EQ(moss.id, "monster_moss");
    EXPECT_EQ(moss.position, Vector2(500, 150));
    EXPECT_EQ(moss.home, Vector2(500, 150));
    EXPECT_EQ(moss.hp, 30);
    EXPECT_EQ(moss.max_hp, 30);
    EXPECT_TRUE(moss.alive);
    EXPECT_EQ(moss.state, EnemyState::idle);
    // Each spawn starts its coarse clock its serial number of steps below zero, so that far
    // enemies do not fall due in the same step. The first one starts at -1/60.
    EXPECT_DOUBLE_EQ(moss.far_elapsed, -1.0 / 60.0);
    ASSERT_TRUE(moss.skill);
    EXPECT_EQ(moss.skill->id(), "skill_bump");
    ASSERT_TRUE(moss.body.look);
    EXPECT_EQ(moss.body.look->texture, "assets/art/moss.png");
    EXPECT_DOUBLE_EQ(moss.body.radius, 16.0);
    ASSERT_EQ(world->containers().size(), 1u);
    EXPECT_EQ(world->containers().front().uid, "container_00000001");
    EXPECT_EQ(world->containers().front().id, "container_crate");
    EXPECT_EQ(world->containers().front().position, Vector2(500, 450));
    EXPECT_FALSE(world->containers().front().searched);
}

TEST_F(RaidWorldTest, ThePlainSlimeIsDressedAndTheCameraHoldsInsideTheMap) {
    auto world = started_world();
    const RaidActor& body = world->player_body();
    EXPECT_FALSE(world->player_weapon());
    ASSERT_TRUE(body.look);
    const ActorLook& look = *body.look;
    EXPECT_EQ(look.texture, RaidWorld::SLIME_TEXTURE);
    EXPECT_TRUE(look.hit_texture.empty());
    EXPECT_DOUBLE_EQ(look.display_height, 75.0);
    EXPECT_DOUBLE_EQ(body.radius, 16.0);
    EXPECT_EQ(look.walk[Facing::left], RaidWorld::SLIME_LEFT_TEXTURE);
    EXPECT_EQ(look.walk[Facing::right], RaidWorld::SLIME_RIGHT_TEXTURE);
    EXPECT_EQ(look.walk[Facing::up], RaidWorld::SLIME_BACK_TEXTURE);
    EXPECT_TRUE(look.walk[Facing::down].empty()) << "facing down it shows its plain picture";
    EXPECT_EQ(body.facing, Facing::down);
    // An 800 x 600 map is smaller than the 960 x 540 page across: the view centres on it.
    EXPECT_EQ(world->camera().page_size(), Vector2(960, 540));
    // Half a page is 480 x 270, more than half the map's 400 x 300 across, so no horizontal
    // position keeps the view inside the map.
    EXPECT_EQ(world->camera().center(), Vector2(400, 300));
    ASSERT_TRUE(world->basic_skill());
    EXPECT_EQ(world->basic_skill()->id(), "skill_slash");
    ASSERT_TRUE(world->performance_rule());
}

TEST_F(RaidWorldTest, SetUpEndsWithChangedAndTheHint) {
    session = departed("map_test");
    auto world = make_world();
    int changes = 0;
    // Connected before setup runs, since the signal is sent during it; a world from started_world
    // would already have sent it.
    world->changed.connect([&] { ++changes; });
    ASSERT_TRUE(world->setup(*session, "map_test"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(world->interact_hint().empty());
}

TEST_F(RaidWorldTest, FailedSetUpsSayWhyAndNeverStep) {
    struct Case {
        std::string what;
        // Runs after the fixture is rebuilt and before the session departs, so that the session
        // and the world meet the same altered pack or scene.
        std::function<void()> change;
        std::string map_id;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unknown map", [] {}, "map_nowhere", "缺少地图或地图运行配置"},
        {"no runtime row", [this] { load_pack_without("map_runtime", "map_test"); }, "map_test",
         "缺少地图或地图运行配置"},
        {"no exit", [this] { load_pack_without("extraction_point", "map_test"); }, "map_test", "地图未配置撤离点"},
        {"scene missing", [this] { resources.remove("assets/scenes/test_map.scene.json"); },
         "map_test", "无法加载地图场景"},
        {"solid without a size",
         [this] {
             // The node has a type, a name and a position but no size. One bad solid makes the
             // whole scene fail to load instead of being left out.
             engine::Json scene = test_map_scene();
             scene["children"].push_back({{"type", "wall_rect"}, {"name", "broken"}, {"position", {1, 1}}});
             resources.add_scene("assets/scenes/test_map.scene.json", fixture::ValidationFixture::scene(scene));
         },
         "map_test", "无法加载地图场景"},
        // The fixture pack has no forest generation rows: the controller refuses and says so.
        {"forest without its generation rule", [] {}, "map_forest", "地图生成失败：缺少地图生成参数"},
        // The tower is built in; this pack has no tower rule for it.
        {"tower without its rule", [] {}, "map_tower", "地图生成失败：无尽之塔缺少规则或尺寸配置"},
        // The rift is built in; this pack has no tower rule for its rooms.
        {"rift without its rule", [] {}, "map_rift", "地图生成失败：无尽之塔缺少规则或尺寸配置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case begins on a rebuilt fixture; a row or scene taken away by one case would
        // otherwise still be missing in the next and could bring up the wrong message.
        session.reset();
        files = std::make_shared<MemorySaveFileSystem>();
        SetUp();
        c.change();
        // The unknown map is given to setup alone. The session departs for a known one, so the
        // refusal comes from the world and not from the departure.
        session = departed(c.map_id == "map_nowhere" ? "map_test" : c.map_id.c_str());
        auto world = make_world();
        EXPECT_FALSE(world->setup(*session, c.map_id));
        EXPECT_FALSE(world->is_ready());
        EXPECT_EQ(world->last_error(), c.message);
        EXPECT_FALSE(world->can_step());
        // Elapsed time is the trace a step would leave, so an unchanged value shows that the step
        // did nothing.
        const double elapsed = session->raid.elapsed;
        world->step(STEP);
        EXPECT_EQ(session->raid.elapsed, elapsed);
    }
}

TEST_F(RaidWorldTest, AControllerThatFailsNamesItsReason) {
    auto controller = std::make_unique<FakeController>();
    controller->succeed = false;
    session = departed("map_forest");
    auto world = make_world();
    use_controller(*world, std::move(controller));
    EXPECT_FALSE(world->setup(*session, "map_forest"));
    // The world puts its own prefix before the reason the controller gives, so the player reads
    // both.
    EXPECT_EQ(world->last_error(), "地图生成失败：测试地图无法生成");
    EXPECT_FALSE(world->can_step());
}

TEST_F(RaidWorldTest, GeneratedMapsGoThroughTheController) {
    auto world = started_world("map_forest", std::make_unique<FakeController>());
    ASSERT_TRUE(world->is_ready());
    EXPECT_EQ(world->player_position(), Vector2(200, 200));
    EXPECT_EQ(world->player_body().position, Vector2(200, 200));
    EXPECT_EQ(fake->spawn_calls, 1);
    EXPECT_EQ(fake->prepare_calls, 0);
    EXPECT_FALSE(world->is_tower());
    EXPECT_TRUE(world->enemies().empty());
    // Centring on the player at (200, 200) would show space beyond the left and top edges. The
    // view is held at half a page from them, 480 and 270.
    EXPECT_EQ(world->camera().center(), Vector2(480, 270));
}

TEST_F(RaidWorldTest, SeedTextIsKeptOrDrawnFreshFromRandomBytes) {
    // A given seed reaches the controller unchanged.
    session = departed("map_forest");
    {
        // Built by hand and not through started_world, so that the seed can be passed to setup.
        auto world = std::make_unique<RaidWorld>(resources);
        RaidModes::install(*world);
        use_controller(*world, std::make_unique<FakeController>());
        ASSERT_TRUE(world->setup(*session, "map_forest", "铁杉-7"));
        EXPECT_EQ(fake->seed_seen, "铁杉-7");
        EXPECT_EQ(world->seed_text(), "铁杉-7");
    }
    // An empty one becomes 16 lower-case hexadecimal digits of fresh random bytes, new each raid.
    std::vector<std::string> drawn;
    for (int i = 0; i < 2; ++i) {
        auto world = std::make_unique<RaidWorld>(resources);
        RaidModes::install(*world);
        use_controller(*world, std::make_unique<FakeController>());
        ASSERT_TRUE(world->setup(*session, "map_forest"));
        EXPECT_TRUE(std::regex_match(fake->seed_seen, std::regex("[0-9a-f]{16}"))) << fake->seed_seen;
        drawn.push_back(fake->seed_seen);
    }
    // 16 hexadecimal digits are 64 bits, so two fresh draws being equal by chance is out of the
    // question in practice.
    EXPECT_NE(drawn[0], drawn[1]);
    // With no random bytes to be had the raid does not start on a made-up seed.
    auto world = std::make_unique<RaidWorld>(resources);
    RaidModes::install(*world);
    world->set_random_hex([](std::size_t) { return std::string(); });
    // A working controller is in place, so what stops this raid is the lack of random bytes and
    // not the map.
    world->set_controller_factory([](std::string_view) { return std::make_unique<FakeController>(); });
    EXPECT_FALSE(world->setup(*session, "map_forest"));
    EXPECT_EQ(world->last_error(), RaidWorld::NO_RANDOMNESS);
}

TEST_F(RaidWorldTest, RiftSetUpPreparesTheEntryAndTowersSkipTheSpawnDirector) {
    auto rift = started_world("map_rift", std::make_unique<FakeController>());
    ASSERT_TRUE(rift->is_ready());
    EXPECT_TRUE(rift->is_rift());
    // A rift counts as a tower as well, while a tower is not a rift. Code that means the endless
    // tower alone has to ask both questions.
    EXPECT_TRUE(rift->is_tower());
    EXPECT_EQ(fake->prepare_calls, 1);
    EXPECT_EQ(fake->spawn_calls, 1);
    EXPECT_DOUBLE_EQ(rift->remaining_seconds(), 0.0);

    auto tower = started_world("map_tower", std::make_unique<FakeController>());
    ASSERT_TRUE(tower->is_ready());
    EXPECT_TRUE(tower->is_tower());
    EXPECT_FALSE(tower->is_rift());
    // fake now points at the second controller, whose counts start from zero; the rift's single
    // prepare call is not seen here.
    EXPECT_EQ(fake->prepare_calls, 0);
}

TEST_F(RaidWorldTest, MarkersAreFoundByNameBelowTheRoot) {
    // A second exit_a is put in front of the scene's own, inside a parent at (1000, 1000).
    engine::Json scene = test_map_scene();
    // The first node by name wins, depth first; its position is relative to its parent.
    const engine::Json deep = {{"type", "node2d"},
                               {"name", "Deep"},
                               {"position", {1000, 1000}},
                               {"children", {marker("exit_a", 650, 320)}}};
    scene["children"].insert(scene["children"].begin(), deep);
    resources.add_scene("assets/scenes/test_map.scene.json", fixture::ValidationFixture::scene(scene));
    auto world = started_world();
    // The nested marker wins over the one at (700, 300) and gives (650, 320), not (1650, 1320).
    // Markers ignore their parents' offsets, unlike solids, which add them up.
    EXPECT_EQ(world->exit_position(), Vector2(650, 320));
    // A missing marker reads as the origin, which is also a valid place, so has_marker is the way
    // to tell them apart. The root's own name is not found, because the search begins with its
    // children.
    EXPECT_EQ(world->static_map().marker("nowhere"), Vector2(0, 0));
    EXPECT_FALSE(world->static_map().has_marker("nowhere"));
    EXPECT_FALSE(world->static_map().has_marker("TestMap"));
}

TEST_F(RaidWorldTest, UidsAreNeverUsedTwiceInARaid) {
    auto world = started_world();
    // The map's own moss took serial 1. The two wolves use up 2 and 3 although they have names, so
    // the next unnamed enemy is number 4.
    EXPECT_EQ(world->spawn_enemy("monster_moss", {400, 400}, "wolf_1"), "wolf_1");
    EXPECT_EQ(world->spawn_enemy("monster_moss", {410, 400}, "wolf_1"), "wolf_1#2");
    EXPECT_EQ(world->spawn_enemy("monster_moss", {420, 400}), "enemy_00000004");
    EXPECT_EQ(world->find_enemy("wolf_1#2"), &world->enemies()[2]);
    // The serial counts every spawn, given uid or not, and staggers the coarse updates.
    EXPECT_DOUBLE_EQ(world->enemies().back().far_elapsed, -4.0 / 60.0);
    // An unknown monster or a position that is not a number gives an empty uid, an unknown
    // container a null pointer. None of them adds a record, so the count stays at four.
    EXPECT_EQ(world->spawn_enemy("monster_nowhere", {420, 400}), "");
    EXPECT_EQ(world->spawn_container("container_nowhere", {420, 400}), nullptr);
    EXPECT_EQ(world->spawn_enemy("monster_moss", {NAN, 400}), "");
    EXPECT_EQ(world->enemies().size(), 4u);
    // Containers share the names of enemies: a uid held by an enemy is taken for a container too,
    // and gets the same "#2" ending.
    EXPECT_EQ(world->spawn_container("container_crate", {1, 1}, "enemy_00000004")->uid, "enemy_00000004#2");
}

// Serial uids are not recorded one by one (an endless tower shoots arrows for hours), yet no
// claim may get a uid handed out before, whichever order names and serials come in.
TEST_F(RaidWorldTest, SerialUidsAreNeverReusedAndNamedUidsStepAroundThem) {
    auto world = started_world();
    struct Claim {
        const char* wanted;
        const char* prefix;
        // The serial the caller would like. It is a lower bound for its prefix: a number not above
        // the last one handed out is replaced by the next free one.
        std::int64_t serial;
        const char* expected;
    };
    // The order of the rows matters, as each claim meets the names left by those before it. After
    // serial 3, asking for 3 gives 4 and asking for 2 gives 5. The name arrow_00000009 is still
    // free then and is kept as it stands, so serial 9 later has to become arrow_00000009#2.
    // Claiming that text by name adds one more "#2", and serial 10 is untouched.
    const Claim claims[] = {
        {"", "arrow", 1, "arrow_00000001"},
        {"", "arrow_impact", 2, "arrow_impact_00000002"},
        {"", "arrow", 3, "arrow_00000003"},
        {"", "arrow", 3, "arrow_00000004"},  // a serial given again moves past the last one
        {"", "arrow", 2, "arrow_00000005"},
        {"arrow_00000001", "", 0, "arrow_00000001#2"},
        {"arrow_impact_00000002", "", 0, "arrow_impact_00000002#2"},
        {"arrow_0000001", "", 0, "arrow_0000001"},  // not the text of a serial
        {"arrow_00000009", "", 0, "arrow_00000009"},  // a serial not handed out yet
        {"", "arrow", 9, "arrow_00000009#2"},
        {"arrow_00000009#2", "", 0, "arrow_00000009#2#2"},
        {"", "arrow", 10, "arrow_00000010"},
    };
    // One world serves every row; a new one for each would forget the earlier claims and test
    // nothing but first uses.
    for (const Claim& c : claims) {
        EXPECT_EQ(world->claim_uid(c.wanted, c.prefix, c.serial), c.expected) << c.wanted << c.prefix << c.serial;
    }
}

}  // namespace
}  // namespace game::raid_test
