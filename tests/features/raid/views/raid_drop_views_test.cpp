/*
 * Checks the views of ground drops and chests at two levels. RaidDropViewsTest runs a whole
 * RaidWorldNode on a session: the test changes the world, one tree iteration carries the change to
 * the views, and the pool of 96 views is counted. DropViewTest and ChestViewTest hold a single
 * view and a hand-edited record, where ages and phases are set directly and sync() applies them.
 * What is painted is judged by the number of recorded calls of a kind.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/core/recording_canvas.h"
#include "engine/core/scene_tree.h"
#include "features/raid/loot_world_fixture.h"
#include "features/raid/views/raid_chest_view.h"
#include "features/raid/views/raid_drop_view.h"
#include "features/raid/views/raid_world_node.h"
#include "support/fake_textures.h"

namespace game::raid_test {
namespace {

using engine::Vector2;
using Call = engine::test::RecordingCanvas::Call;

// Draws a subtree that is already in a tree and keeps the calls of one kind.
std::vector<Call> calls_of(engine::SceneTree& tree, const std::string& kind) {
    // Drawing does not sync anything: the caller syncs first and can then read several kinds of
    // call from the same state.
    engine::test::RecordingCanvas canvas;
    tree.draw(canvas);
    std::vector<Call> out;
    for (const Call& call : canvas.calls) {
        if (call.kind == kind) out.push_back(call);
    }
    return out;
}

class RaidDropViewsTest : public LootWorldTest {
protected:
    void SetUp() override {
        LootWorldTest::SetUp();
        textures.add("assets/icons/herb.png", {48, 72});
        textures.add("assets/icons/ore.png", {64, 64});
        textures.add("assets/icons/potion.png", {32, 32});
        textures.add("assets/art/container.png", {192, 128});
    }

    // Returns a node that is already set up and owned by the tree, so the raw pointer lives as
    // long as the fixture's tree keeps the node.
    RaidWorldNode* started_node() {
        session = departed("map_test");
        auto node = std::make_unique<RaidWorldNode>(resources, textures);
        // Installed before the set-up so that anything drawn from it there is fixed too. A byte is
        // two hex digits, hence bytes * 2 characters.
        node->world().set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, 'a'); });
        RaidWorldNode* raw = node.get();
        tree.get_root()->add_child(std::move(node));
        EXPECT_TRUE(raw->setup(*session, "map_test")) << raw->world().last_error();
        return raw;
    }

    fixture::FakeTextures textures;
    engine::SceneTree tree;
};

TEST_F(RaidDropViewsTest, NinetySixViewsWaitHiddenFromTheStart) {
    RaidWorldNode* node = started_node();
    engine::Node2D* dormant = node->dormant_drop_views();
    ASSERT_TRUE(dormant);
    EXPECT_EQ(dormant->get_name(), "DormantDropViews");
    EXPECT_EQ(dormant->get_parent(), node);
    EXPECT_FALSE(dormant->is_visible());
    EXPECT_EQ(node->pooled_drop_views(), 96u);
    ASSERT_EQ(dormant->get_child_count(), 96);
    auto* first = dynamic_cast<RaidDropView*>(dormant->get_child(0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->is_visible());
    ASSERT_TRUE(first->label);
    EXPECT_EQ(first->label->get_position(), Vector2(-60, 10));
    EXPECT_TRUE(first->label->text.empty());
    EXPECT_EQ(first->label->style.align, engine::HorizontalAlignment::center);
    // Set up with the first icon any loot pool can drop (the crate's herbs).
    EXPECT_EQ(first->sprite()->texture, textures.get("assets/icons/herb.png"));
    // The list of requests shows which pictures were asked for; both icons must be in it before
    // any drop has been spawned.
    for (const char* icon : {"assets/icons/herb.png", "assets/icons/ore.png"}) {
        EXPECT_NE(std::find(textures.requests.begin(), textures.requests.end(), icon), textures.requests.end())
            << icon << " is loaded at set-up";
    }
}

// Labels 120 wide of drops a few dozen pixels apart would print over each other: only the
// label of the drop nearer the player shows; a drop with room around it keeps its own.
TEST_F(RaidDropViewsTest, OverlappingLabelsShowOnlyTheNearerDrop) {
    RaidWorldNode* node = started_node();
    RaidWorld& world = node->world();
    const Vector2 player = world.player_position();
    // The farther drop is spawned first, so the nearer one cannot win merely by being older.
    ASSERT_TRUE(world.spawn_drop("item_herb", 1, player + Vector2{144, 0}));
    // The uid is copied at once, because back() names another drop after the next spawn.
    const std::string far = world.drops().back().uid;
    ASSERT_TRUE(world.spawn_drop("item_herb", 2, player + Vector2{100, 0}));
    const std::string near = world.drops().back().uid;
    // Same x as the near drop but 200 px lower, so sharing a column alone must not hide a label.
    ASSERT_TRUE(world.spawn_drop("item_herb", 3, player + Vector2{100, 200}));
    const std::string apart = world.drops().back().uid;
    // Views are handed to new drops during an iteration; before it, drop_view() would have nothing
    // to return for these uids.
    tree.iteration(1.0 / 60.0);
    // Confirms the set-up really overlaps: the two are 144 - 100 = 44 px apart, less than a
    // label's width of 120.
    ASSERT_LT(std::abs(node->drop_view(far)->get_position().x - node->drop_view(near)->get_position().x), 120.0);
    EXPECT_TRUE(node->drop_view(near)->label->is_visible());
    EXPECT_FALSE(node->drop_view(far)->label->is_visible());
    EXPECT_TRUE(node->drop_view(apart)->label->is_visible());
}

TEST_F(RaidDropViewsTest, ADropTakesAPooledViewByUidAndGivesItBack) {
    RaidWorldNode* node = started_node();
    RaidWorld& world = node->world();
    ASSERT_TRUE(world.spawn_drop("item_herb", 3, {200, 500}));
    const std::string first_uid = world.drops().back().uid;
    tree.iteration(1.0 / 60.0);
    RaidDropView* view = node->drop_view(first_uid);
    ASSERT_TRUE(view);
    // Taking a view moves it from the dormant parent to the depth layer, where it is drawn among
    // the other things of the world.
    EXPECT_EQ(view->get_parent(), node->depth_layer());
    EXPECT_EQ(view->get_name(), "Drop_" + first_uid);
    EXPECT_EQ(view->uid(), first_uid);
    EXPECT_TRUE(view->is_visible());
    EXPECT_EQ(view->get_position(), Vector2(200, 500));
    EXPECT_EQ(view->label->text, "普通 ×3");
    EXPECT_TRUE(view->label->is_visible()) << "placed without a flight, it has landed";
    EXPECT_EQ(node->pooled_drop_views(), 95u);
    // The herb is common, ranked 2 in this pack: cream, two rings.
    EXPECT_EQ(view->quality_color, engine::Color::from_hex("fff2d5"));
    EXPECT_EQ(view->quality_rank, 2);
    EXPECT_EQ(view->label->style.color, engine::Color::from_hex("fff2d5"));

    // Picked up: the view goes back to the pool, emptied, and the next drop gets it.
    place(world, {200, 500});
    // The request is carried out by the iteration that follows, with the player already placed on
    // the drop.
    world.request_interact();
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(node->drop_view(first_uid), nullptr);
    // The view is moved and not destroyed, which is why the pointer taken earlier can still be
    // used here.
    EXPECT_EQ(view->get_parent(), node->dormant_drop_views());
    EXPECT_TRUE(view->uid().empty());
    EXPECT_TRUE(view->label->text.empty());
    EXPECT_EQ(node->pooled_drop_views(), 96u);
    // The last argument is where the flight begins, 40 px to the left of the landing point. One
    // frame later the drop is still in the air.
    ASSERT_TRUE(world.spawn_drop("item_ore", 2, {300, 520}, Vector2{260, 520}));
    tree.iteration(1.0 / 60.0);
    // The other 95 views are waiting too, yet the one just given back is the one taken.
    EXPECT_EQ(node->drop_view(world.drops().back().uid), view) << "re-bound by uid";
    EXPECT_EQ(view->sprite()->texture, textures.get("assets/icons/ore.png"));
    EXPECT_FALSE(view->label->is_visible()) << "in flight";
    EXPECT_EQ(view->quality_color, engine::Color::from_hex("ff5c68")) << "the rare ore";
    EXPECT_EQ(view->quality_rank, 1);
}

TEST_F(RaidDropViewsTest, BeyondThePoolViewsAreMadeAndFreedWhenThePoolIsFull) {
    RaidWorldNode* node = started_node();
    RaidWorld& world = node->world();
    for (int i = 0; i < 97; ++i) {
        // Rows of twelve, 60 px apart. The division i / 12 is done in integers, so the last drop,
        // i = 96, lands in column 0 of row 8, at (40, 520).
        ASSERT_TRUE(world.spawn_drop("item_herb", 1, {40.0 + (i % 12) * 60.0, 40.0 + (i / 12) * 60.0}));
    }
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(node->pooled_drop_views(), 0u);
    // A NodeRef turns empty when its node is freed. A raw pointer would dangle and could not be
    // tested afterwards.
    engine::NodeRef<RaidDropView> extra(node->drop_view(world.drops().back().uid));
    ASSERT_TRUE(extra);
    world.clear_ground_drops();
    // 97 views come back to a pool that keeps 96, so one of them has to go.
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(node->pooled_drop_views(), 96u);
    EXPECT_EQ(node->dormant_drop_views()->get_child_count(), 96);
    EXPECT_FALSE(extra) << "the 97th view is freed once the pool holds 96";
}

// One drop view on its own in a tree, synced from a record.
class DropViewTest : public ::testing::Test {
protected:
    // The record starts as a drop that lies still: landed, with its launch origin at its own
    // position. Tests that need a flight change these fields before binding.
    void SetUp() override {
        textures.add("icon.png", {40, 80});
        auto owned = std::make_unique<RaidDropView>("Drop");
        view = owned.get();
        tree.get_root()->add_child(std::move(owned));
        drop.uid = "d1";
        drop.position = {300, 200};
        drop.launch_origin = {300, 200};
        drop.landed = true;
        drop.label = "稀有 ×2";
    }

    fixture::FakeTextures textures;
    engine::SceneTree tree;
    RaidDropView* view = nullptr;
    DropRecord drop;
};

TEST_F(DropViewTest, ALandedDropDrawsItsBeamRingsAndDiamondInTheRaritysColour) {
    view->bind(drop, textures.get("icon.png"));
    view->sync(drop);
    EXPECT_TRUE(view->landed);
    // The 80-px icon shown 36 high, 16 px above the origin, without a bounce.
    EXPECT_EQ(view->sprite()->get_position(), Vector2(0, -16));
    // Both axes take their scale from the height, 36 / 80 = 0.45, so the 40 px wide icon keeps its
    // proportions and is shown 18 px wide.
    EXPECT_NEAR(view->sprite()->get_scale().x, 36.0 / 80.0, 1e-12);
    EXPECT_NEAR(view->sprite()->get_scale().y, 36.0 / 80.0, 1e-12);
    EXPECT_EQ(view->quality_color, RaidDropView::DEFAULT_COLOR) << "no rarity row: the default cream";
    EXPECT_EQ(view->quality_rank, 1);
    EXPECT_EQ(calls_of(tree, "polyline").size(), 1u) << "rank 1: one ring";
    EXPECT_EQ(calls_of(tree, "polygon").size(), 3u) << "shadow, beam and diamond";
    EXPECT_EQ(calls_of(tree, "line").size(), 1u);

    EXPECT_EQ(RaidDropView::palette("珊瑚红"), engine::Color::from_hex("ff5c68"));
    EXPECT_EQ(RaidDropView::palette("墨紫"), engine::Color::from_hex("171629"));
    // A colour name that is not in the palette falls back to the default and does not fail.
    EXPECT_EQ(RaidDropView::palette("unknown"), RaidDropView::DEFAULT_COLOR);
}

TEST_F(DropViewTest, ALaunchedDropArcsOverItsPathAndSquashesOnceAsItLands) {
    drop.launched = true;
    drop.landed = false;
    // 100 px to the left of the landing point, which makes positions along the path easy to read.
    drop.launch_origin = {200, 200};
    view->bind(drop, textures.get("icon.png"));
    drop.view_age = 0.24;  // half way
    view->sync(drop);
    // Half of the way from x = 200 to 300. With 0.24 s as the half, the whole flight takes 0.48 s.
    EXPECT_EQ(view->get_position(), Vector2(250, 200));
    // The icon rests 16 px above the origin, and at its middle the arc adds 45 px. Only the sprite
    // rises; the view itself stays on the ground line with the shadow.
    EXPECT_NEAR(view->sprite()->get_position().y, -(16.0 + 45.0), 1e-9);
    EXPECT_NEAR(view->sprite()->get_rotation(), 0.0, 1e-9);
    EXPECT_EQ(calls_of(tree, "polygon").size(), 1u) << "only the shadow while in flight";
    EXPECT_TRUE(calls_of(tree, "polyline").empty());

    // 0.56 - 0.48 = 0.08 s after landing. As this is half of the bounce, it lasts 0.16 s and ends
    // at 0.64, before the age of 0.7 checked further down.
    drop.view_age = 0.56;  // landed, half through the bounce
    drop.landed = true;
    view->sync(drop);
    const double base = 36.0 / 80.0;
    // At the middle of the bounce the icon is 14 % wider and 14 % flatter.
    EXPECT_NEAR(view->sprite()->get_scale().x, base * 1.14, 1e-9);
    EXPECT_NEAR(view->sprite()->get_scale().y, base * 0.86, 1e-9);
    drop.view_age = 0.7;
    view->sync(drop);
    EXPECT_NEAR(view->sprite()->get_scale().x, base, 1e-9);

    // With reduced motion the flight slides flat, nothing bounces and the beam holds still.
    drop.reduced_motion = true;
    drop.landed = false;
    // Bound again so that the second flight starts from this record and not from the landed drop
    // above.
    view->bind(drop, textures.get("icon.png"));
    drop.view_age = 0.24;
    view->sync(drop);
    EXPECT_EQ(view->sprite()->get_position(), Vector2(0, -16));
    EXPECT_DOUBLE_EQ(view->sprite()->get_rotation(), 0.0);
    drop.landed = true;
    // The same age at which the icon was squashed by 14 % before; now the scale must be exactly
    // the base.
    drop.view_age = 0.56;
    view->sync(drop);
    EXPECT_NEAR(view->sprite()->get_scale().x, base, 1e-12);
    EXPECT_DOUBLE_EQ(view->drawn_pulse, 1.0);
}

TEST_F(DropViewTest, ALandedBeamIsRenewedAtMostFifteenTimesASecond) {
    view->bind(drop, textures.get("icon.png"));
    drop.view_age = 1.0;
    view->sync(drop);
    const double pulse = view->drawn_pulse;
    // At an age of 1 s the sine is taken at 2.8 x 1.0, which gives a pulse of about 0.92.
    EXPECT_NEAR(pulse, 0.88 + 0.12 * std::sin(2.8), 1e-12);
    // Only 1/30 s after the last renewal, less than the step of 1/15 s, so the old pulse is kept.
    // At a full 1/15 s a new one is worked out.
    drop.view_age = 1.0 + 1.0 / 30.0;
    view->sync(drop);
    EXPECT_DOUBLE_EQ(view->drawn_pulse, pulse);
    drop.view_age = 1.0 + 1.0 / 15.0;
    view->sync(drop);
    EXPECT_NE(view->drawn_pulse, pulse);
}

TEST_F(DropViewTest, OffScreenOrFadingTheRecordDecides) {
    view->bind(drop, textures.get("icon.png"));
    // Visibility and opacity are copied from the record; the view does not work them out from the
    // screen itself.
    drop.shown = false;
    drop.opacity = 0.25;
    view->sync(drop);
    EXPECT_FALSE(view->is_visible());
    EXPECT_FLOAT_EQ(view->get_modulate().a, 0.25f);
}

class ChestViewTest : public ::testing::Test {
protected:
    // The picture of 192 x 128 is shown at half size, 96 x 64. The expected points below lie
    // between x -48 and 48 and between y -54 and 10.
    void SetUp() override {
        textures.add("chest.png", {192, 128});
        auto owned = std::make_unique<RaidChestView>("Chest");
        view = owned.get();
        tree.get_root()->add_child(std::move(owned));
        view->setup(textures.get("chest.png"));
        container.position = {400, 300};
    }
    fixture::FakeTextures textures;
    engine::SceneTree tree;
    RaidChestView* view = nullptr;
    ContainerRecord container;
};

TEST_F(ChestViewTest, TheChestIsCutIntoALidAndABodyAlongItsSeam) {
    view->sync(container);
    EXPECT_EQ(view->get_position(), Vector2(400, 300));
    // Each point is a fraction of 96 x 64 moved by (-48, -54). For example {0.31, 0.66} becomes
    // 29.76 - 48 = -18.24 and 42.24 - 54 = -11.76.
    const std::vector<Vector2> lid{{-48, -54}, {48, -54}, {48, 0.48 * 64 - 54}, {0.84 * 96 - 48, 0.48 * 64 - 54},
                                   {0.31 * 96 - 48, 0.66 * 64 - 54}, {0.16 * 96 - 48, 0.38 * 64 - 54},
                                   {-48, 0.38 * 64 - 54}};
    ASSERT_EQ(view->lid()->points.size(), lid.size());
    for (std::size_t i = 0; i < lid.size(); ++i) {
        EXPECT_NEAR(view->lid()->points[i].distance_to(lid[i]), 0.0, 1e-9) << i;
    }
    // Point 1 is the top right corner, so it maps to the picture's full width and not to the 96 px
    // it is shown at.
    EXPECT_EQ(view->lid()->uvs[1], Vector2(192, 0)) << "texture coordinates in texture pixels";
    ASSERT_EQ(view->body()->points.size(), 7u);
    EXPECT_EQ(view->body()->points[5], Vector2(48, 10)) << "the bottom edge 10 px below the origin";
    EXPECT_EQ(calls_of(tree, "textured_polygon").size(), 2u);
    EXPECT_EQ(calls_of(tree, "polygon").size(), 1u) << "the shadow only while closed";

    // Searched, the lid wobbles; opened, it lifts over the open inside and a burst of rays.
    container.being_searched = true;
    // The sine is 1 at this phase, so the rotation equals the full swing of 0.018.
    container.wobble_phase = std::numbers::pi / 2;
    view->sync(container);
    EXPECT_NEAR(view->lid()->get_rotation(), 0.018, 1e-12);
    container.being_searched = false;
    container.opened = true;
    // The lid's pose follows the opening, where 1 is fully open, while the rays follow open_age.
    // The two are set separately.
    container.opening = 1.0;
    container.open_age = 0.32;
    view->sync(container);
    EXPECT_EQ(view->lid()->get_position(), Vector2(-3, -20));
    EXPECT_NEAR(view->lid()->get_rotation(), -0.12, 1e-12);
    EXPECT_NEAR(view->lid()->get_scale().y, 0.78, 1e-12);
    // Lid and body are textured polygons and do not count here.
    EXPECT_EQ(calls_of(tree, "polygon").size(), 2u) << "shadow and the inside";
    EXPECT_EQ(calls_of(tree, "polyline").size(), 1u) << "the inside's rim";
    EXPECT_EQ(calls_of(tree, "line").size(), 5u) << "five rays";
    container.open_age = 0.5;
    view->sync(container);
    EXPECT_TRUE(calls_of(tree, "line").empty()) << "the rays last 0.45 s";
}

TEST_F(ChestViewTest, WithReducedMotionTheLidLiftsAtOnceWithoutRays) {
    container.reduced_motion = true;
    container.being_searched = true;
    // Not a multiple of pi, so a wobble would turn the lid by a visible amount and the zero below
    // means something.
    container.wobble_phase = 1.0;
    view->sync(container);
    EXPECT_DOUBLE_EQ(view->lid()->get_rotation(), 0.0) << "no wobble";
    // The search flag is still set, so this also shows that an opened chest takes the open pose
    // even then.
    container.opened = true;
    container.opening = 1.0;
    view->sync(container);
    EXPECT_EQ(view->lid()->get_position(), Vector2(-3, -20));
    EXPECT_TRUE(calls_of(tree, "line").empty());
}

TEST_F(ChestViewTest, WithoutItsPictureTheChestIsDrawnFlat) {
    // A second set-up replaces the picture given by the fixture with none.
    view->setup(nullptr);
    view->sync(container);
    EXPECT_TRUE(calls_of(tree, "textured_polygon").empty());
    // With the picture a closed chest has one plain polygon, the shadow, and two textured ones.
    // Here lid and body become plain polygons too, which makes three.
    EXPECT_EQ(calls_of(tree, "polygon").size(), 3u) << "shadow, body and lid";
}

}  // namespace
}  // namespace game::raid_test
