/*
 * Tests how the pictures of the rift's auto-skills reach the screen. The fixture part advances the
 * skills, calls sync_views() and compares each picture record with the view found under its uid,
 * including hiding and removal. The EffectView part needs no raid: it syncs a hand-made picture
 * into a view, draws the tree into a RecordingCanvas and counts the calls by kind.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/recording_canvas.h"
#include "engine/core/scene_tree.h"
#include "features/raid/rift/rift_skills_fixture.h"
#include "features/raid/views/effect_view.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/rift_skills_view.h"
#include "support/fake_textures.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class RiftSkillsViewTest : public RiftSkillsTest {
protected:
    // The order matters: prepare_rift() works on the world before setup() starts the map, and
    // take_skills() can only fetch the skills once that has succeeded.
    RaidWorldNode* rift_node() {
        auto owned = std::make_unique<RaidWorldNode>(resources, textures);
        RaidWorldNode* node = owned.get();
        prepare_rift(node->world());
        tree.get_root()->add_child(std::move(owned));
        EXPECT_TRUE(node->setup(*session, "map_rift")) << node->world().last_error();
        EXPECT_TRUE(take_skills(node->world()));
        return node;
    }

    fixture::FakeTextures textures;
    engine::SceneTree tree;
};

TEST_F(RiftSkillsViewTest, EveryPictureHasOneViewByUidUnderOrOverTheActors) {
    RaidWorldNode* node = rift_node();
    RaidWorld& world = node->world();
    RiftSkillsView* view = node->rift_skills_view();
    ASSERT_TRUE(view);
    EXPECT_EQ(tree.get_root()->get_node("RaidWorld/RiftSkills"), view);
    // An enemy for the aimed skills, so that the dart and the chain have a target.
    place(world, {300, 200});
    for (const char* card : {"rift_bolt", "rift_chain", "rift_blade", "rift_acid", "rift_frost", "rift_pulse"}) {
        hold(card);
    }
    // The shield is set on the session directly, without its card; it is the seventh picture
    // beside those of the six cards.
    session->rift_shield = 30;
    session->rift_shield_remaining = 5.0;
    skills->reset_cooldowns();
    skills->advance(world, 0.01);
    // Syncs the views without a tree frame, so the world does not step and the records stay as the
    // skills left them.
    node->sync_views();

    const std::vector<const RiftPicture*> pictures = skills->pictures();
    ASSERT_EQ(pictures.size(), 7u) << "dart, chain, blades, pool, frost, pulse, shield";
    EXPECT_EQ(view->view_count(), pictures.size());
    for (const RiftPicture* picture : pictures) {
        EffectView* shown = view->view(picture->uid);
        ASSERT_TRUE(shown) << picture->uid;
        EXPECT_EQ(shown->get_name(), "Effect_" + picture->uid);
        EXPECT_EQ(shown->kind, picture->kind);
        EXPECT_EQ(shown->get_position(), picture->position);
        const bool over = picture->kind == RiftPictureKind::bolt || picture->kind == RiftPictureKind::chain ||
                          picture->kind == RiftPictureKind::shield;
        EXPECT_EQ(shown->get_z_index(), over ? RiftSkillsView::OVER_ACTORS_Z : RiftSkillsView::GROUND_Z)
            << to_string(picture->kind);
    }

    // The dart's view follows its flight; the shield's hides with the shield.
    const std::string dart = skills->shots.at(0).picture.uid;
    skills->advance(world, 0.05);
    // An empty shield keeps its record and its view, which is only made invisible; that is why the
    // lookup below must still succeed.
    session->rift_shield = 0;
    skills->advance(world, 0.01);
    node->sync_views();
    ASSERT_TRUE(view->view(dart));
    EXPECT_EQ(view->view(dart)->get_position(), skills->shots.at(0).picture.position);
    ASSERT_TRUE(view->view(std::string(RiftSkills::SHIELD_UID)));
    EXPECT_FALSE(view->view(std::string(RiftSkills::SHIELD_UID))->is_visible());

    // Cleared records take their views with them by the end of the frame.
    skills->clear(world);
    node->sync_views();
    // The view is forgotten at once, but its node is still waiting to be freed.
    EXPECT_EQ(view->view_count(), 0u);
    // A frame of no length: it lets the queued nodes go without moving time on.
    tree.iteration(0.0);
    EXPECT_TRUE(view->get_children().empty());
}

TEST_F(RiftSkillsViewTest, OffTheRiftThereIsNoSkillView) {
    // Replaces the session with one on a plain map, where setup() must not create the skill view.
    session = departed("map_test");
    auto owned = std::make_unique<RaidWorldNode>(resources, textures);
    RaidWorldNode* node = owned.get();
    tree.get_root()->add_child(std::move(owned));
    ASSERT_TRUE(node->setup(*session, "map_test")) << node->world().last_error();
    EXPECT_FALSE(node->rift_skills_view());
    EXPECT_FALSE(tree.get_root()->get_node("RaidWorld/RiftSkills"));
}

int count(const engine::test::RecordingCanvas& canvas, const std::string& kind) {
    int n = 0;
    for (const auto& call : canvas.calls) n += call.kind == kind ? 1 : 0;
    return n;
}

TEST(EffectViewTest, APoolCutByAWallDrawsNothingBeyondIt) {
    // Bubbles stand 0.45 x 60 = 27 px out at 0, 72, 144, 216 and 288 degrees; spokes reach 55 px.
    struct Case {
        const char* kind;
        double cut_at;  // the wall's distance to the right of the centre; 0: no wall
        int circles;    // bubbles drawn (acid)
        int lines;      // spokes drawn (frost)
    };
    // A wall at 20 px removes only the bubble at 0 degrees, whose centre is 27 px to the right;
    // the next ones are about 8 px to the right. A wall at 30 px removes three of the eight
    // spokes: the one at 0 degrees and the two at 45 degrees, which reach about 39 px to the
    // right.
    for (const Case& c : {Case{"acid", 0, 5, 0}, Case{"acid", 20, 4, 0}, Case{"frost", 0, 0, 8},
                          Case{"frost", 30, 0, 5}}) {
        RiftPicture picture;
        picture.kind = *rift_picture_kind(c.kind);
        picture.radius = 60;
        if (c.cut_at > 0) {
            for (int i = 0; i < 48; ++i) {
                const Vector2 ray = Vector2::from_angle(2.0 * 3.14159265358979323846 * i / 48) * 60.0;
                // Shortens the whole ray so that it ends on the wall: at 60 degrees (30, 52)
                // becomes (20, 34.6) for a wall at 20. The divisor is above cut_at, so it is never
                // zero.
                picture.boundary.push_back(ray.x > c.cut_at ? ray * (c.cut_at / ray.x) : ray);
            }
        }
        engine::SceneTree tree;
        engine::test::RecordingCanvas canvas;
        tree.get_root()->add<EffectView>("Pool")->sync(picture);
        tree.draw(canvas);
        const int ring_polygons = count(canvas, "polygon");
        EXPECT_EQ(ring_polygons, c.cut_at > 0 ? 1 : 0) << c.kind << ": the cut outline, not the disc";
        // Without a boundary the pool itself is a disc and counts as one more circle: six for
        // uncut acid, four for acid cut at 20 px.
        EXPECT_EQ(count(canvas, "circle"), c.circles + (c.cut_at > 0 ? 0 : 1)) << c.kind << " " << c.cut_at;
        EXPECT_EQ(count(canvas, "line"), c.lines) << c.kind << " " << c.cut_at;
    }
}

TEST(EffectViewTest, WithReducedMotionTheMeteorShowsOnlyNearItsImpact) {
    struct Case {
        bool reduced;
        double age;
        bool rock;
    };
    // With a duration of 1 s, 0.84 and 0.86 enclose the moment the rock appears under reduced
    // motion. Age 5 checks that a picture past its duration still draws the rock.
    for (const Case& c : {Case{false, 0.0, true}, Case{false, 0.5, true}, Case{true, 0.5, false},
                          Case{true, 0.84, false}, Case{true, 0.86, true}, Case{true, 5.0, true}}) {
        RiftPicture picture;
        picture.kind = RiftPictureKind::meteor;
        picture.radius = 90;
        picture.duration = 1.0;
        picture.age = c.age;
        picture.reduced = c.reduced;
        engine::SceneTree tree;
        engine::test::RecordingCanvas canvas;
        tree.get_root()->add<EffectView>("Meteor")->sync(picture);
        tree.draw(canvas);
        // The rock is the only polygon and the ring the only circle, so the counts tell them
        // apart.
        EXPECT_EQ(count(canvas, "polygon"), c.rock ? 1 : 0) << "reduced " << c.reduced << " at " << c.age;
        EXPECT_EQ(count(canvas, "circle"), 1) << "the ring always shows";
    }
}

}  // namespace
}  // namespace game::raid_test
