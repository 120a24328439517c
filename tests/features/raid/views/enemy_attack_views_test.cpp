/*
 * Checks how enemy attacks are shown, first with single views and then through the whole world
 * node. The single-view tests fill an EnemyAttackView record by hand, sync a view with it and
 * count redraws or the shapes recorded by a canvas. The node tests start real attacks, run frames
 * of the scene tree and look views up by a prefix and the uid of their record. In both, a view
 * follows its record at a sync or a frame, so a change to a record is checked after the next one.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/core/recording_canvas.h"
#include "engine/core/scene_tree.h"
#include "features/raid/enemy_fixture.h"
#include "features/raid/views/enemy_themed_view.h"
#include "features/raid/views/raid_world_node.h"
#include "support/fake_textures.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// Draws one view on its own.
class DrawnView : public EnemyThemedView {
public:
    using EnemyThemedView::EnemyThemedView;
    // Calls the drawing hook directly on a fresh canvas, so the counts cover a single drawing.
    // What is drawn comes from the last sync, which has to come first.
    engine::test::RecordingCanvas draw() {
        engine::test::RecordingCanvas canvas;
        _draw(canvas);
        return canvas;
    }
};

// Counts the recorded calls of one kind, such as "arc" or "polygon", whatever their colour or
// place.
int count(const engine::test::RecordingCanvas& canvas, const std::string& kind) {
    int n = 0;
    for (const auto& call : canvas.calls) n += call.kind == kind ? 1 : 0;
    return n;
}

// Adds fake pictures and a scene tree to the enemy world. Tests of a single view use forest(),
// while tests of the node's upkeep of its views use started_node().
class EnemyAttackViewsTest : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        for (const char* path : {"assets/art/forest.png", "assets/art/rock.png", "assets/art/exit.png",
                                 "assets/art/slime.png", "assets/art/moss.png", "assets/art/moss_left.png",
                                 "assets/art/moss_down.png", "assets/art/moss_attack_left.png",
                                 "assets/art/fx_charge.png", "assets/art/fx_release.png", "assets/art/fx_impact.png"}) {
            textures.add(path, {64, 64});
        }
    }

    // The forest through a fake controller: 1600 x 1000, the camera over 0..960 x 0..540.
    std::unique_ptr<RaidWorld> forest() { return started_world("map_forest", std::make_unique<FakeController>()); }

    // A node on the static map in the tree; null when its set-up fails.
    RaidWorldNode* started_node() {
        // The departure comes first because the node's set-up reads the session.
        session = departed("map_test");
        auto owned = std::make_unique<RaidWorldNode>(resources, textures);
        // The plain pointer is taken before ownership moves to the tree, which then keeps the node
        // alive for the test.
        RaidWorldNode* node = owned.get();
        // Fixed digits, two for each byte, replace the random ones; they are put in before the
        // set-up so that it already runs with them.
        node->world().set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, 'a'); });
        tree.get_root()->add_child(std::move(owned));
        return node->setup(*session, "map_test") ? node : nullptr;
    }

    // Declared before the tree and so destroyed after it: the nodes in the tree were handed these
    // textures by the fixture.
    fixture::FakeTextures textures;
    engine::SceneTree tree;
};

TEST_F(EnemyAttackViewsTest, AFlyingShotIsRedrawnOnlyWhenItComesBackIntoViewOrChangesItsLook) {
    auto world = forest();
    DrawnView view("Shot", textures);
    EnemyAttackView shot;
    shot.kind = EnemyAttackKind::projectile;
    shot.phase = EnemyAttackView::Phase::projectile;
    shot.radius = 8;
    // With animation off, a redraw can come from a return into view or a changed look, not from
    // the passing of time.
    shot.animated = false;
    shot.position = {300, 300};
    view.sync(shot, *world);
    EXPECT_TRUE(view.is_visible());
    EXPECT_EQ(view.redraws(), 1);
    // 30 moves of 5 px take the shot from x 300 to 450, well inside the 960 px view.
    for (int i = 0; i < 30; ++i) {
        shot.position.x += 5;
        view.sync(shot, *world);
    }
    EXPECT_EQ(view.redraws(), 1) << "moving across the screen needs no redraw";
    EXPECT_EQ(view.get_position(), Vector2(450, 300));
    // Out past the viewport and its margin, and back.
    shot.position.x = 1100;
    // 1100 is 140 px past the right edge. Going out of view costs no redraw; the second one is
    // counted at the return to 900.
    view.sync(shot, *world);
    EXPECT_FALSE(view.is_visible());
    shot.position.x = 900;
    view.sync(shot, *world);
    EXPECT_TRUE(view.is_visible());
    EXPECT_EQ(view.redraws(), 2);
    shot.direction = {0, 1};
    view.sync(shot, *world);
    EXPECT_EQ(view.redraws(), 3) << "a new look is drawn";

    // Warnings redraw at every refresh while shown.
    DrawnView warning("Warning", textures);
    EnemyAttackView windup;
    windup.kind = EnemyAttackKind::melee_sector;
    windup.position = {300, 300};
    // The record stays the same over the five syncs, so each redraw is due to the refresh itself.
    for (int i = 0; i < 5; ++i) warning.sync(windup, *world);
    EXPECT_EQ(warning.redraws(), 5);
}

TEST_F(EnemyAttackViewsTest, AZoneWarningIsDrawnAtItsTargetAndShownWhileThatIsInView) {
    auto world = forest();
    EnemyAttackView look;
    look.kind = EnemyAttackKind::ground_zone;
    look.reach = 300;
    look.area_radius = 50;
    look.position = {1500, 900};
    // The offset is relative to the caster: (400, 300) - (1500, 900) = (-1100, -600). The view
    // draws in its own coordinates, so the disc and the picture are expected around this offset
    // and not around the world point.
    look.target_offset = Vector2{400, 300} - look.position;
    look.charge_texture = "assets/art/fx_charge.png";
    DrawnView zone("Zone", textures);
    zone.sync(look, *world);
    EXPECT_TRUE(zone.is_visible()) << "its caster is off screen, its target on it";

    const auto canvas = zone.draw();
    // Stops the test unless exactly one disc was drawn; without it the loop below could pass by
    // finding nothing to check.
    ASSERT_EQ(count(canvas, "circle"), 1);
    for (const auto& call : canvas.calls) {
        if (call.kind == "circle") EXPECT_EQ(call.rect.center(), look.target_offset);
        if (call.kind == "texture") EXPECT_EQ(call.rect.center(), look.target_offset);
    }
    EXPECT_EQ(count(canvas, "arc"), 2) << "the red outline and the yellow progress ring";
    EXPECT_EQ(count(canvas, "texture"), 1) << "the charge picture";

    // Same caster, now with a fan of reach 50: it gets no further left than x 1450, far from the
    // view's edge at 960, so there is nothing to show.
    look.kind = EnemyAttackKind::melee_sector;
    look.reach = 50;
    look.target_offset = {};
    DrawnView fan("Fan", textures);
    fan.sync(look, *world);
    EXPECT_FALSE(fan.is_visible());
}

// Runs one record through every kind in the table at progress 0, the moment when a shape scaled by
// progress could vanish.
TEST_F(EnemyAttackViewsTest, EveryKindDrawsItsWarningEvenAtZeroProgress) {
    auto world = forest();
    struct Case {
        const char* kind;
        int polygons;
        int arcs;
    };
    // Polygons and arcs expected for each kind: fans have a filled area and an outline arc, lanes
    // a polygon for each shot, so a spread of five has five. The round warnings have two arcs, the
    // progress ring included though nothing has elapsed.
    const Case cases[] = {{"melee_sector", 1, 1}, {"hammer_sector", 1, 1}, {"crystal_bolt", 1, 0},
                          {"projectile", 1, 0},   {"projectile_spread", 5, 0}, {"charge", 1, 0},
                          {"radial", 0, 2},       {"ground_zone", 0, 2}};
    for (const Case& c : cases) {
        // Names the kind in a failure message, since all the cases share the same checks.
        SCOPED_TRACE(c.kind);
        EnemyAttackView look;
        look.kind = enemy_attack_kind(c.kind);
        look.reach = 120;
        look.arc_degrees = 90;
        look.radius = 10;
        look.area_radius = 60;
        look.spread_degrees = 40;
        // The count is raised for the spread alone, so the single projectile must stay at one
        // lane.
        look.projectile_count = std::string(c.kind) == "projectile_spread" ? 5 : 1;
        look.position = {400, 300};
        look.progress = 0.0;
        DrawnView view("Warning", textures);
        view.sync(look, *world);
        const auto canvas = view.draw();
        EXPECT_EQ(count(canvas, "polygon"), c.polygons);
        EXPECT_EQ(count(canvas, "arc"), c.arcs);
        EXPECT_EQ(count(canvas, "texture"), 0) << "no effect pictures, nothing stamped";
        EXPECT_FALSE(canvas.calls.empty());
    }
}

TEST_F(EnemyAttackViewsTest, FlashesFadeOutOverTheirLife) {
    auto world = forest();
    EnemyAttackView look;
    look.kind = EnemyAttackKind::melee_sector;
    look.phase = EnemyAttackView::Phase::impact;
    look.area_radius = 20;
    look.impact_texture = "assets/art/fx_impact.png";
    look.position = {400, 300};
    DrawnView flash("Flash", textures);
    look.progress = 0.25;
    flash.sync(look, *world);
    const auto canvas = flash.draw();
    ASSERT_EQ(count(canvas, "texture"), 1);
    // Opacity is what remains of the life: 1 - 0.25 = 0.75. Reading the first call relies on the
    // picture being drawn before anything else.
    EXPECT_FLOAT_EQ(canvas.calls[0].color.a, 0.75f);
    // The picture spans the diameter of the area, 2 * 20 = 40 on each side.
    EXPECT_EQ(canvas.calls[0].rect.size, Vector2(40, 40));
}

// Follows two attacks from warning to release and checks that the node swaps their views to match
// the records, each kind in its own layer. Then it checks the body pictures and the clearing.
TEST_F(EnemyAttackViewsTest, TheWorldNodeKeepsAViewForEveryWarningShotZoneAndFlash) {
    RaidWorldNode* node = started_node();
    ASSERT_TRUE(node);
    RaidWorld& world = node->world();
    place_player(world, {650, 300});
    EnemyRecord& moss = spawn(world, "monster_moss", {700, 300});
    EnemyRecord& shooter = spawn(world, "monster_shot", {450, 500});
    EnemyRecord& caster = spawn(world, "monster_zone", {450, 100});
    begin_attack(world, shooter);
    begin_attack(world, caster);
    tree.iteration(1.0 / 60.0);
    ASSERT_TRUE(node->attack_view("warning:" + shooter.uid));
    ASSERT_TRUE(node->attack_view("warning:" + caster.uid));
    EXPECT_EQ(node->attack_view("warning:" + shooter.uid)->get_parent(), node->enemy_attacks());
    EXPECT_EQ(node->attack_view("warning:" + caster.uid)->get_z_index(), EnemyAttackView::WARNING_LAYER);
    // 18 frames are 0.3 s: long enough for both windups to end, short enough that the shot, the
    // zone and a flash are still there to be looked up.
    for (int i = 0; i < 18; ++i) tree.iteration(1.0 / 60.0);
    // These two stop the test when a list is empty, as calling front() on it would be undefined.
    ASSERT_EQ(world.projectiles().size(), 1u);
    ASSERT_EQ(world.enemy_combat().zones.size(), 1u);
    EnemyThemedView* shot = node->attack_view("shot:" + world.projectiles().front().uid);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->get_z_index(), EnemyAttackView::SHOT_LAYER);
    EXPECT_EQ(shot->get_position(), world.projectiles().front().view.position);
    EXPECT_EQ(node->attack_view("zone:" + world.enemy_combat().zones.front().uid)->get_z_index(),
              EnemyAttackView::ZONE_LAYER);
    EXPECT_EQ(node->attack_view("flash:" + world.enemy_combat().effects.front().uid)->get_z_index(),
              EnemyAttackView::FLASH_LAYER);
    EXPECT_EQ(node->attack_view("warning:" + shooter.uid), nullptr) << "the warning went at the release";

    // The moss faces left with its own picture, and shows its attack picture in the windup.
    moss.body.set_facing({-1, 0});
    for (int i = 0; i < 2; ++i) tree.iteration(1.0 / 60.0);
    EXPECT_EQ(node->enemy_view(moss.uid)->sprite()->texture, textures.get("assets/art/moss_left.png"));
    begin_attack(world, moss);
    tree.iteration(1.0 / 60.0);
    // The attack picture wins over the walking one for the same facing as soon as the windup has
    // had a frame.
    EXPECT_EQ(node->enemy_view(moss.uid)->sprite()->texture, textures.get("assets/art/moss_attack_left.png"));

    // Everything goes with a clear, and so do the views.
    world.enemy_combat().clear(world);
    // Clearing removes the records; the views are freed when the next frame finds no record for
    // them, the moss's warning included.
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(node->enemy_attacks()->get_child_count(), 0);
}

TEST_F(EnemyAttackViewsTest, AnEliteCarriesItsMark) {
    RaidWorldNode* node = started_node();
    ASSERT_TRUE(node);
    EnemyRecord& elite = spawn(node->world(), "monster_melee", {600, 500});
    elite.rift_elite = true;
    // A plain enemy of the same kind for comparison. It is spawned last, so the check at the end
    // finds it at the back of the list.
    spawn(node->world(), "monster_melee", {600, 400});
    tree.iteration(1.0 / 60.0);
    auto* mark = node->enemy_view(elite.uid)->get_node_as<WorldLabel>("EliteMark");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->text, "◆");
    // The position is relative to the enemy's view, with y pointing down, so the mark sits 64 px
    // above the enemy's own point.
    EXPECT_EQ(mark->get_position(), Vector2(-8, -64));
    EXPECT_EQ(mark->style.color, engine::Color::from_hex("ffd34e"));
    EXPECT_FALSE(node->enemy_view(node->world().enemies().back().uid)->get_node("EliteMark"));
}

}  // namespace
}  // namespace game::raid_test
