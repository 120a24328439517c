/*
 * Checks that the weapon views mirror the records kept by the player's weapon. Each scene test
 * departs with one player, puts a RaidWorldNode into the tree and fires by calling the weapon
 * directly; a tree iteration then brings the views up to date, and child nodes are looked up by
 * the record's uid. The last test needs no scene and checks the geometry of one lightning hop by
 * itself.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "features/raid/views/archery_view.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/storm_magic_view.h"
#include "features/raid/weapon_fixture.h"
#include "features/raid/weapons/player_archery.h"
#include "features/raid/weapons/player_storm_magic.h"
#include "support/fake_textures.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// The textures are declared before the tree, so the tree and the nodes it owns are destroyed
// first, while the textures handed to them still exist.
class WeaponViewsTest : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        // Each picture is 64 x 32, so a drawn size that differs from this, such as the 84 x 84
        // emblem, has to come from the view and not from the picture.
        for (std::string_view path : {PlayerArchery::ARROW_TEXTURE, PlayerArchery::GIANT_ARROW_TEXTURE,
                                      PlayerArchery::IMPACT_TEXTURE, PlayerArchery::BOW_TEXTURE,
                                      PlayerStormMagic::BOLT_TEXTURE, PlayerStormMagic::SIGIL_TEXTURE,
                                      PlayerStormMagic::IMPACT_TEXTURE, PlayerStormMagic::STAFF_TEXTURE}) {
            textures.add(std::string(path), {64, 32});
        }
    }

    // The session must have departed before the node is set up on it. The tree owns the returned
    // node. Setup is checked with EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value.
    RaidWorldNode* node_for(const char* player_id) {
        depart_as(player_id);
        auto node = std::make_unique<RaidWorldNode>(resources, textures);
        node->world().set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, 'a'); });
        RaidWorldNode* raw = node.get();
        tree.get_root()->add_child(std::move(node));
        EXPECT_TRUE(raw->setup(*session, "map_test")) << raw->world().last_error();
        return raw;
    }

    fixture::FakeTextures textures;
    engine::SceneTree tree;
};

TEST_F(WeaponViewsTest, ArrowsAndFlashesAreDrawnFromTheRecordsAndFreedWithThem) {
    RaidWorldNode* node = node_for("player_riftwind");
    RaidWorld& world = node->world();
    auto* view = dynamic_cast<ArcheryView*>(node->weapon_view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->get_parent(), node);
    ASSERT_NE(view->rig_view(), nullptr);
    // The bow hangs under the player's node and not under the weapon view, which only keeps a
    // pointer to it.
    EXPECT_EQ(view->rig_view(), tree.get_root()->get_node("RaidWorld/DepthLayer/Player/RiftwindBow"));

    // A cast to a reference throws on the wrong weapon type, so no null check follows.
    auto& bow = dynamic_cast<PlayerArchery&>(*world.player_weapon());
    put_player(world, {60, 100});
    bow.aim = {1, 0};
    bow.begin_draw(*world.active_skill(), world);
    bow.release(world, *world.active_skill(), 40, 0.0);
    tree.iteration(STEP);
    ASSERT_EQ(bow.shots.size(), 1u);
    // This refers into bow.shots and must not be used once the arrow is gone; the checks after the
    // long run read the counts instead.
    const ArcheryArrow& arrow = bow.shots[0];
    auto* sprite = dynamic_cast<WorldSprite*>(view->find_child("Arrow_" + arrow.uid, false));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_position(), arrow.position - Vector2(0, 21));
    EXPECT_EQ(sprite->get_z_index(), PlayerWeaponView::OVER_ACTORS_Z);
    EXPECT_EQ(sprite->drawn_size(), Vector2(arrow.length, 32));
    EXPECT_EQ(sprite->offset, Vector2(-arrow.length, -16)) << "anchored at its tip";
    auto* trail = dynamic_cast<WorldSprite*>(sprite->find_child(ArcheryView::TRAIL_NAME, false));
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->is_visible()) << "not before the arrow has flown its own length";
    tree.iteration(STEP);
    EXPECT_TRUE(trail->is_visible());
    // The arrow's tip is the origin, so the trail's left edge lies 94 px behind it.
    EXPECT_EQ(trail->offset, Vector2(-84 - 10, -16));

    // An enemy on its way: a flash where it is hit, gone 0.14 s later, like the arrow at the wall.
    const std::string uid = place(world, {200, 100});
    for (int i = 0; i < 2; ++i) tree.iteration(STEP);
    ASSERT_EQ(bow.impacts.size(), 1u);
    auto* flash = dynamic_cast<WorldSprite*>(view->find_child("Impact_" + bow.impacts[0].uid, false));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->drawn_size(), Vector2(26, 26));
    EXPECT_EQ(flash->get_z_index(), PlayerWeaponView::OVER_EVERYTHING_Z);
    for (int i = 0; i < 60; ++i) tree.iteration(STEP);
    EXPECT_TRUE(bow.shots.empty());
    EXPECT_EQ(view->arrow_count(), 0u);
    EXPECT_EQ(view->impact_count(), 0u);
    // The piercing arrow flies on through the enemy but hurts it once, for the 40 passed to
    // release; -1 would mean the enemy is gone.
    EXPECT_EQ(lost(world, uid), 40);
}

TEST_F(WeaponViewsTest, TheSigilLiesUnderTheActorsAndItsLightningFollowsTheEnemies) {
    RaidWorldNode* node = node_for("player_leiming");
    RaidWorld& world = node->world();
    auto* view = dynamic_cast<StormMagicView*>(node->weapon_view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->staff_view(), tree.get_root()->get_node("RaidWorld/DepthLayer/Player/LeimingStaff"));
    auto& staff = dynamic_cast<PlayerStormMagic&>(*world.player_weapon());
    EXPECT_EQ(view->staff_view()->get_position(), staff.staff.position);

    put_player(world, {100, 100});
    // Both are within reach: the first is 100 px from the sigil, inside its range of 340, and the
    // second about 78 px from the first, inside the jump range of 190.
    const std::string a = place(world, {200, 100});
    const std::string b = place(world, {250, 160});
    staff.release(world, *world.active_skill(), 90, 0.0);
    tree.iteration(STEP);
    ASSERT_TRUE(staff.field);
    EXPECT_EQ(view->emblem_count(), 1u);
    auto* emblem = dynamic_cast<WorldSprite*>(view->find_child("Sigil_" + staff.field->uid, false));
    ASSERT_NE(emblem, nullptr);
    EXPECT_EQ(emblem->get_z_index(), PlayerWeaponView::GROUND_Z);
    EXPECT_EQ(emblem->drawn_size(), Vector2(84, 84));

    // Copied because the lightning is still looked up after the field has ended.
    const std::string sigil = staff.field->uid;
    EXPECT_EQ(staff.field->links.endpoints.size(), 0u) << "no pulse yet";
    staff.advance(world, 0.4);
    tree.iteration(STEP);
    LeimingLightning* lightning = view->lightning(sigil);
    ASSERT_NE(lightning, nullptr);
    ASSERT_EQ(lightning->points().size(), 3u);
    // Points are relative to the sigil's centre and raised by 17 px: (200, 100) - (100, 100) - (0,
    // 17) = (100, -17).
    EXPECT_EQ(lightning->points()[1], Vector2(100, -17));
    // The enemy moves: the bolt follows; the enemy leaves the raid: skipped.
    EnemyRecord* moved = world.find_enemy(a);
    // The record and its body each hold a position, so both are moved together.
    moved->position = moved->body.position = {180, 140};
    tree.iteration(STEP);
    EXPECT_EQ(lightning->points()[1], Vector2(80, 23));
    world.find_enemy(a)->removed = true;
    tree.iteration(STEP);
    ASSERT_EQ(lightning->points().size(), 2u);
    // The link record still names both enemies; the missing one is skipped only when the points
    // are built.
    EXPECT_EQ(lightning->links().endpoints, (std::vector<std::string>{a, b}));
    EXPECT_EQ(lightning->points()[1], Vector2(150, 43)) << "straight from the centre to the second";

    // After the last pulse the emblem goes and the lightning lingers, then goes too.
    for (int i = 0; i < 4; ++i) staff.advance(world, 0.4);
    tree.iteration(STEP);
    EXPECT_EQ(view->emblem_count(), 0u);
    staff.advance(world, 0.2);
    tree.iteration(STEP);
    EXPECT_EQ(view->lightning(sigil), nullptr);
}

TEST_F(WeaponViewsTest, TheLightningZigZagsSidewaysAndStillsWithReducedMotion) {
    LightningLinks links;
    links.reduced_motion = true;
    // The inner points swing sideways by 1, -0.65 and 0.48 times z, where z is 0.09 of the length
    // but at most 8. Here 9 is cut to 8; the 50 px hop below gives 4.5, towards negative x because
    // it runs downwards.
    const auto hop = LeimingLightning::hop({0, 0}, {100, 0}, links, 0);
    ASSERT_EQ(hop.size(), 5u);
    EXPECT_EQ(hop[0], Vector2(0, 0));
    EXPECT_EQ(hop[4], Vector2(100, 0));
    EXPECT_NEAR(hop[1].x, 30, 1e-9);
    EXPECT_NEAR(hop[1].y, 8, 1e-9);
    EXPECT_NEAR(hop[2].y, -0.65 * 8, 1e-9);
    EXPECT_NEAR(hop[3].y, 0.48 * 8, 1e-9);
    const auto short_hop = LeimingLightning::hop({0, 0}, {0, 50}, links, 1);
    EXPECT_NEAR(short_hop[1].x, -4.5, 1e-9) << "z = 0.09 × the hop's length below 8";
    links.reduced_motion = false;
    links.age = 0.05;
    links.pulse = 2;
    const auto jittered = LeimingLightning::hop({0, 0}, {100, 0}, links, 0);
    // Without reduced motion the swing varies by up to 32% with age and pulse: sin(1.75 + 2) is
    // about -0.57, so 8 shrinks to about 6.54.
    EXPECT_NEAR(jittered[1].y, 8 * (1 + 0.32 * std::sin(35 * 0.05 + 2)), 1e-9);
}

}  // namespace
}  // namespace game::raid_test
