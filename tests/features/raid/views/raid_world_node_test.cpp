/*
 * Checks a RaidWorldNode from the outside: a session departs, the node joins a scene tree, setup()
 * loads the map, and tree.iteration() then steps the world and brings the views into line with its
 * records. The tests change the world or the session directly, run some frames, and read back
 * positions, scales, children or elapsed time. Frames can free views and even the node itself, so
 * a test that asks about one afterwards holds it through a NodeRef, which turns false once its
 * node is gone.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "features/raid/raid_world_fixture.h"
#include "features/raid/views/fading_sprite.h"
#include "features/raid/views/raid_world_node.h"
#include "support/fake_textures.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// The picture sizes below feed the scale checks: a sprite's scale is the wanted size divided by
// the texture's, so a changed size here changes the expected ratios in the tests.
class RaidWorldNodeTest : public RaidWorldTest {
protected:
    void SetUp() override {
        RaidWorldTest::SetUp();
        textures.add("assets/art/forest.png", {512, 512});
        textures.add("assets/art/rock.png", {120, 168});
        textures.add("assets/art/exit.png", {100, 50});
        textures.add("assets/art/slime.png", {80, 100});
        textures.add("assets/art/slime_right.svg", {80, 100});
        textures.add("assets/art/moss.png", {64, 64});
        textures.add("assets/art/slash.png", {200, 100});
    }

    // A node on a departed session, in a tree; fails the test when set-up fails.
    RaidWorldNode* started_node(const char* map_id = "map_test") {
        session = departed(map_id);
        auto node = std::make_unique<RaidWorldNode>(resources, textures);
        // Two characters per byte, as hex has, and the same ones every time: 4 bytes give
        // "aaaaaaaa". Ids drawn from it are repeatable.
        node->world().set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, 'a'); });
        // Taken before the move, after which the tree owns the node and the unique_ptr is empty.
        RaidWorldNode* raw = node.get();
        tree.get_root()->add_child(std::move(node));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(raw->setup(*session, map_id)) << raw->world().last_error();
        return raw;
    }

    // Declared before the tree on purpose: members are destroyed in reverse order, so the nodes,
    // which were given these textures, go first.
    fixture::FakeTextures textures;
    engine::SceneTree tree;
};

TEST_F(RaidWorldNodeTest, TheNodeBuildsTheBodiesAndTheStaticArt) {
    RaidWorldNode* node = started_node();
    EXPECT_EQ(node->get_name(), "RaidWorld");
    ASSERT_TRUE(tree.get_root()->get_node("RaidWorld/DepthLayer/Player"));
    EXPECT_EQ(node->player_view(), tree.get_root()->get_node("RaidWorld/DepthLayer/Player"));
    ASSERT_TRUE(node->enemy_view("enemy_00000001"));
    EXPECT_EQ(node->enemy_view("enemy_00000001")->get_name(), "Enemy_enemy_00000001");

    auto* background = node->get_node_as<WorldSprite>("Background");
    ASSERT_TRUE(background);
    // Below the default z of 0, so the ground is drawn under the actors.
    EXPECT_EQ(background->get_z_index(), -10);
    EXPECT_FALSE(background->centered);
    EXPECT_EQ(background->drawn_size(), Vector2(800, 600));
    auto* rock = node->get_node_as<WorldSprite>("Rock_wall_0");
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->get_position(), Vector2(300, 300));
    // The rock picture is 168 high and is wanted 84 high, which gives a scale of 0.5.
    EXPECT_DOUBLE_EQ(rock->get_scale().y, 84.0 / 168.0);
    EXPECT_FALSE(node->get_node("Rock_wall_1")) << "only solids directly under the scene carry rocks";
    auto* exit = node->get_node_as<WorldSprite>("Exit");
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->get_position(), Vector2(700, 300));
    // The exit is scaled by its height: 80 over 50 gives 1.6, and the same factor is expected on x
    // although the picture is 100 wide.
    EXPECT_DOUBLE_EQ(exit->get_scale().x, 80.0 / 50.0);

    const RaidActorView* player = node->player_view();
    EXPECT_EQ(player->get_position(), Vector2(100, 300));
    EXPECT_DOUBLE_EQ(player->sprite()->get_scale().y, 75.0 / 100.0);
    // The sprite is shifted up from the view's position, so the position marks the feet and not
    // the middle of the picture.
    EXPECT_EQ(player->sprite()->offset, Vector2(0, -35));
}

TEST_F(RaidWorldNodeTest, TheTreeStepsTheWorldAtItsFixedRateUnderTheRunGuard) {
    RaidWorldNode* node = started_node();
    for (int i = 0; i < 60; ++i) tree.iteration(1.0 / 60.0);
    // Sixty frames of 1/60 s make one second; the tolerance takes up the rounding of the repeated
    // sum.
    EXPECT_NEAR(session->raid.elapsed, 1.0, 1e-9);
    node->world().set_paused(true);
    for (int i = 0; i < 30; ++i) tree.iteration(1.0 / 60.0);
    // Half a second of paused frames adds nothing to the clock.
    EXPECT_NEAR(session->raid.elapsed, 1.0, 1e-9);
    node->world().set_paused(false);
    // With no hit points left, the next step ends the raid.
    session->raid.hp = 0;
    tree.iteration(1.0 / 60.0);
    EXPECT_FALSE(session->raid.active);
    const double ended = session->raid.elapsed;
    for (int i = 0; i < 10; ++i) tree.iteration(1.0 / 60.0);
    // Exact comparison is right here: once the raid has ended, the clock must not be touched at
    // all.
    EXPECT_EQ(session->raid.elapsed, ended);
}

TEST_F(RaidWorldNodeTest, ViewsFollowTheRecordsByUidInDepthOrder) {
    RaidWorldNode* node = started_node();
    RaidWorld& world = node->world();
    world.set_move_input({1.0, 0.0});
    for (int i = 0; i < 10; ++i) tree.iteration(1.0 / 60.0);
    EXPECT_EQ(node->player_view()->get_position(), world.player_body().position);
    EXPECT_EQ(node->player_view()->sprite()->texture, textures.get("assets/art/slime_right.svg"));

    // The record is added between frames; its view is looked up only after the next frame has run.
    world.spawn_enemy("monster_moss", {400, 590}, "late");
    tree.iteration(1.0 / 60.0);
    RaidActorView* late = node->enemy_view("late");
    ASSERT_TRUE(late);
    // Drawn by height: the moss at y 150, the player at 300, the crate at 450, the late moss at
    // 590.
    DepthSortedLayer* layer = node->depth_layer();
    // ASSERT, since the indexed reads below need all four children to be there.
    ASSERT_EQ(layer->get_child_count(), 4);
    EXPECT_EQ(layer->get_child(0), node->enemy_view("enemy_00000001"));
    EXPECT_EQ(layer->get_child(1), node->player_view());
    EXPECT_EQ(layer->get_child(2), node->chest_view("container_00000001"));
    EXPECT_EQ(layer->get_child(3), late);

    // The raw pointer dangles once the view is freed, so the check after the frame goes through
    // this handle.
    engine::NodeRef<RaidActorView> handle(late);
    // Only marks the record; the following frame drops the view that belongs to it.
    world.find_enemy("late")->removed = true;
    tree.iteration(1.0 / 60.0);
    EXPECT_FALSE(handle) << "the view of a record that left is freed";
    EXPECT_EQ(node->enemy_view("late"), nullptr);
}

TEST_F(RaidWorldNodeTest, TheCameraPlacesTheWorldOnThePage) {
    // This test builds its node by hand instead of calling started_node(), because the page size
    // and the controller must be in place before setup().
    tree.set_viewport_size({1200, 540});
    session = departed("map_forest");
    auto owned = std::make_unique<RaidWorldNode>(resources, textures);
    RaidWorldNode* node = owned.get();
    use_controller(node->world(), std::make_unique<FakeController>());
    tree.get_root()->add_child(std::move(owned));
    ASSERT_TRUE(node->setup(*session, "map_forest"));
    EXPECT_EQ(node->world().camera().page_size(), Vector2(1200, 540)) << "the page is the tree's";
    EXPECT_FALSE(node->get_node("Background")) << "generated maps bring their own views";
    node->world().set_move_input({1.0, 1.0});
    // Three seconds of diagonal walking, enough to scroll the view away from the left edge; at an
    // origin of zero the sign check below would prove nothing.
    for (int i = 0; i < 180; ++i) tree.iteration(1.0 / 60.0);
    const engine::Rect2 view = node->world().camera().view_rect();
    EXPECT_GT(view.position.x, 0.0);
    // The world moves against the camera: with a view starting at (200, 150) the node stands at
    // (-200, -150).
    EXPECT_EQ(node->get_position(), view.position * -1.0);
    EXPECT_EQ(node->get_global_transform().xform(node->world().player_position()),
              node->world().camera().world_to_screen(node->world().player_position()));
}

TEST_F(RaidWorldNodeTest, ServicesGivePicturesSpritesAndLabels) {
    RaidWorldNode* node = started_node();
    // An unknown path and an empty one both give null, not an error.
    EXPECT_EQ(node->_texture("assets/art/nowhere.png"), nullptr);
    EXPECT_EQ(node->_texture(""), nullptr);
    EXPECT_EQ(node->_texture("assets/art/rock.png"), textures.get("assets/art/rock.png"));
    EXPECT_EQ(node->_asset_texture("asset_moss"), textures.get("assets/art/moss.png"));
    EXPECT_EQ(node->_asset_texture(""), nullptr);
    EXPECT_EQ(node->_asset_texture("asset_nowhere"), nullptr);

    WorldSprite* sprite = node->_add_sprite(node, "assets/art/moss.png", 32);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->get_parent(), node);
    // Width 32 asked of a picture 64 wide gives 0.5, applied to both axes.
    EXPECT_EQ(sprite->get_scale(), Vector2(0.5, 0.5));
    // A missing picture still yields a sprite, without a texture and at scale 1, since there is no
    // width to divide by; callers get a node either way.
    WorldSprite* missing = node->_add_sprite(node, "assets/art/nowhere.png", 32);
    EXPECT_EQ(missing->get_scale(), Vector2(1, 1));
    EXPECT_EQ(missing->texture, nullptr);

    WorldLabel* label = node->_world_label(sprite, "◆", {-8, -64});
    ASSERT_TRUE(label);
    EXPECT_EQ(label->get_parent(), sprite);
    // The position is relative to the parent sprite, so the label moves along with it.
    EXPECT_EQ(label->get_position(), Vector2(-8, -64));
    EXPECT_EQ(label->text, "◆");
    EXPECT_DOUBLE_EQ(label->style.font.size, 16.0);
    EXPECT_EQ(label->style.font.weight, 650);
    EXPECT_TRUE(label->style.font.file.empty()) << "the packaged font is not in this package";
    EXPECT_EQ(label->style.font.families.front(), "Microsoft YaHei");
    EXPECT_EQ(label->style.color, engine::Color::from_hex("fff2d5"));
    EXPECT_EQ(label->style.outline_color, engine::Color::from_hex("171629"));
    EXPECT_DOUBLE_EQ(label->style.outline_size, 2.0);
}

TEST_F(RaidWorldNodeTest, LabelsUseThePackagedFontWhenItExists) {
    // Added before the node is built. The bytes are no real font: the label only has to carry the
    // path of a file that exists.
    resources.add_file("assets/fonts/NotoSansSC.ttf", "font bytes");
    RaidWorldNode* node = started_node();
    EXPECT_EQ(node->_world_label(node, "x", {})->style.font.file, "assets/fonts/NotoSansSC.ttf");
}

TEST_F(RaidWorldNodeTest, OneShotVisualsShowFadeAndGo) {
    RaidWorldNode* node = started_node();
    // Also the index of the next child to be added, which is how the new sprite is found below.
    const int before = node->get_child_count();
    OneShotVisual slash;
    slash.texture = "assets/art/slash.png";
    slash.position = {120, 300};
    slash.width = 144;
    slash.lifetime = 0.18;
    slash.z_index = 5;
    node->world().presentation().show(slash);
    // The sprite is there as soon as show() returns, with no frame in between.
    ASSERT_EQ(node->get_child_count(), before + 1);
    auto* shown = dynamic_cast<FadingSprite*>(node->get_child(before));
    ASSERT_TRUE(shown);
    EXPECT_DOUBLE_EQ(shown->get_scale().x, 144.0 / 200.0);
    EXPECT_EQ(shown->get_z_index(), 5);
    engine::NodeRef<FadingSprite> handle(shown);
    tree.iteration(0.09);
    ASSERT_TRUE(handle);
    // 0.09 s is half of the 0.18 s lifetime, so half of the opacity is left.
    EXPECT_NEAR(handle->get_modulate().a, 0.5, 1e-6);
    // Another 0.1 s brings the total to 0.19 s, just past the lifetime, and the sprite is freed.
    for (int i = 0; i < 6; ++i) tree.iteration(1.0 / 60.0);
    EXPECT_FALSE(handle);

    slash.texture = "assets/art/nowhere.png";
    node->world().presentation().show(slash);
    // Back to the first count: the old sprite is gone and a visual without a picture adds none.
    EXPECT_EQ(node->get_child_count(), before);
}

TEST_F(RaidWorldNodeTest, FreeingTheWorldFromTheSignalsOfItsOwnEndIsSafe) {
    // The settlement announced inside a step, or the notice of its failed save, frees the node;
    // the step runs to its end and the node goes at the end of the frame.
    for (const bool save_fails : {false, true}) {
        SCOPED_TRACE(save_fails ? "notice of a failed save" : "settlement");
        RaidWorldNode* node = started_node();
        engine::NodeRef<RaidWorldNode> handle(node);
        // Either signal may call this, possibly both in one step, so it checks the handle first.
        // queue_free() defers the deletion, which lets the emitting code finish.
        const auto free_it = [&] {
            if (handle) handle->queue_free();
        };
        sigc::connection settled = session->settled.connect([&](const RaidResult&) { free_it(); });
        node->world().notice.connect([&](const std::string&) { free_it(); });
        // Armed only after the raid has started, so that it meets the save made when the raid
        // ends.
        if (save_fails) files->fail_step(SaveFsStep::open);
        session->raid.hp = 0;
        tree.iteration(1.0 / 60.0);
        EXPECT_FALSE(handle);
        // A failed save leaves the raid still settling; a successful one clears the flag.
        EXPECT_EQ(session->raid.settling, save_fails);
        // The slot refers to locals of this pass, while the signal belongs to the session, which
        // outlives them.
        settled.disconnect();
    }
}

TEST_F(RaidWorldNodeTest, LosingFocusReleasesTheInputs) {
    RaidWorldNode* node = started_node();
    node->world().set_move_input({1, 0});
    node->world().set_attack_held(true);
    tree.notify_focus_out();
    // Checked without running a frame: the release happens in the notification itself.
    EXPECT_EQ(node->world().move_input(), Vector2());
    EXPECT_FALSE(node->world().attack_held());
}

TEST_F(RaidWorldNodeTest, AFailedSetUpBuildsNothing) {
    // Removed before the node is set up, so setup() finds no scene to load. started_node() cannot
    // be used, as it expects success.
    resources.remove("assets/scenes/test_map.scene.json");
    session = departed("map_test");
    auto owned = std::make_unique<RaidWorldNode>(resources, textures);
    RaidWorldNode* node = owned.get();
    tree.get_root()->add_child(std::move(owned));
    EXPECT_FALSE(node->setup(*session, "map_test"));
    EXPECT_EQ(node->world().last_error(), "无法加载地图场景");
    EXPECT_EQ(node->get_child_count(), 0);
    // The node stays in the tree after the failure, so a frame must pass over it without stepping
    // the raid.
    tree.iteration(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(session->raid.elapsed, 0.0);
}

}  // namespace
}  // namespace game::raid_test
