/*
 * Checks how a tower floor is drawn, from single pictures up to a running raid node. The first two
 * tests set up a TowerArt on a floor with hand-picked obstacles and read back its piece list,
 * whose order is the draw order from back to front. The portal test changes a TowerPortal by hand
 * and looks at its view after each sync. The last test runs a RaidWorldNode in a scene tree,
 * clears a floor and moves on, so art and portal views have to follow the world.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "features/raid/shipped_raid.h"
#include "features/raid/tower/tower_generator.h"
#include "features/raid/tower/tower_map.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/tower_art.h"
#include "features/raid/views/tower_portal_view.h"
#include "support/fake_textures.h"

namespace game {
namespace {

using engine::Rect2;
using engine::Vector2;

// The generated obstacles are replaced by the given list, so the pieces a test counts come from
// that list and the room picture alone.
TowerFloor floor_with(const std::vector<TowerObstacle>& obstacles) {
    TowerFloor floor = TowerGenerator()._geometry("none");
    floor.obstacles = obstacles;
    return floor;
}

// Keeps the order of the pieces, so the expected lists below also fix which sprite of a stack is
// drawn first.
std::vector<Rect2> rects_of(const TowerArt& art, const std::string& obstacle_id) {
    std::vector<Rect2> out;
    for (const TowerArt::Piece& piece : art.pieces()) {
        if (piece.obstacle_id == obstacle_id) out.push_back(piece.rect);
    }
    return out;
}

TEST(TowerArtTest, TheRoomPictureCoversTheRoom) {
    struct Case {
        Vector2 picture;
        Rect2 drawn;
    };
    // The picture is scaled by the larger of 1600 / width and 1000 / height and then centred. For
    // 1000 x 500 the factors are 1.6 and 2, so it becomes 2000 x 1000 and starts at x = (1600 -
    // 2000) / 2 = -200.
    const std::vector<Case> cases = {
        {{800, 500}, Rect2(0, 0, 1600, 1000)},
        {{1000, 500}, Rect2(-200, 0, 2000, 1000)},  // the height decides
        {{1600, 400}, Rect2(-1200, 0, 4000, 1000)},
        {{400, 1000}, Rect2(0, -1500, 1600, 4000)},  // the width decides
    };
    for (const Case& c : cases) {
        fixture::FakeTextures textures;
        textures.add(std::string(TowerArt::ROOM_TEXTURE), c.picture);
        TowerArt art(textures);
        art.setup(floor_with({}));
        ASSERT_EQ(art.pieces().size(), 1u);
        EXPECT_EQ(art.pieces()[0].rect, c.drawn) << c.picture.x << "x" << c.picture.y;
    }
    // Without its picture the room draws nothing, and the obstacles still stand.
    fixture::FakeTextures bare;
    bare.add("rock.png", {40, 40});
    TowerArt art(bare);
    art.setup(floor_with({{{5, 4, 1, 1}, "rock.png", "a"}}));
    ASSERT_EQ(art.pieces().size(), 1u);
    EXPECT_EQ(art.pieces()[0].obstacle_id, "a");
    EXPECT_EQ(art.get_z_index(), TowerArt::Z_INDEX);
}

TEST(TowerArtTest, ObstaclesStandOnTheirBottomEdgeAndStackUpwards) {
    fixture::FakeTextures textures;
    textures.add(std::string(TowerArt::ROOM_TEXTURE), {800, 500});
    textures.add("crate.png", {80, 40});   // 2 : 1
    textures.add("pillar.png", {80, 50});  // a stack that does not fit evenly
    textures.add("tall.png", {40, 200});
    TowerArt art(textures);
    // Obstacle rectangles count in cells of 40 px. A sprite takes the obstacle's width and keeps
    // its picture's proportions, and the stack is built from the bottom edge up.
    art.setup(floor_with({
        {{5, 4, 2, 3}, "crate.png", "crate"},      // 80 x 120 px at (200, 160): three sprites of 40
        {{10, 4, 2, 3}, "pillar.png", "pillar"},   // 80 x 120 px: sprites of 50, the last held at the top
        {{20, 4, 1, 2}, "tall.png", "tall"},       // 40 x 80 px: one sprite of 200 rising above
        {{25, 4, 2, 2}, "missing.png", "missing"}, // no picture: nothing
        {{30, 4, 2, 2}, "crate.png", "flat"},      // 80 px high, 40 px sprites: exactly two
    }));
    EXPECT_EQ(rects_of(art, "crate"), (std::vector<Rect2>{Rect2(200, 160, 80, 40), Rect2(200, 200, 80, 40), Rect2(200, 240, 80, 40)}));
    // The bottom edge is at 160 + 120 = 280, so two sprites start at 230 and 180. A third would
    // start at 130, above the obstacle, so it is held at 160 and overlaps the one below.
    EXPECT_EQ(rects_of(art, "pillar"), (std::vector<Rect2>{Rect2(400, 160, 80, 50), Rect2(400, 180, 80, 50), Rect2(400, 230, 80, 50)}));
    // The bottom sprite is not held at the obstacle's top: 240 - 200 = 40, well above 160.
    EXPECT_EQ(rects_of(art, "tall"), (std::vector<Rect2>{Rect2(800, 40, 40, 200)}));
    EXPECT_TRUE(rects_of(art, "missing").empty());
    EXPECT_EQ(rects_of(art, "flat").size(), 2u);

    // Back to front: the room, the copies (each behind everything placed before it), then the
    // bottom sprites in obstacle order.
    std::vector<std::string> order;
    for (const TowerArt::Piece& piece : art.pieces()) order.push_back(piece.obstacle_id + "@" + std::to_string(static_cast<int>(piece.rect.position.y)));
    // The room has an empty id, hence "@0". Each copy goes in right after the room, so those of
    // later obstacles end up further back: crate, pillar, then flat leaves flat@160 first.
    EXPECT_EQ(order, (std::vector<std::string>{"@0", "flat@160", "pillar@160", "pillar@180", "crate@160", "crate@200",
                                               "crate@240", "pillar@230", "tall@40", "flat@200"}));
}

TEST(TowerPortalViewTest, TheSwirlFollowsItsPortal) {
    TowerPortal portal;
    portal.setup(nullptr, TowerPortal::Kind::next, {1020, 820}, 150.0);
    TowerPortalView view("Portal_next");
    EXPECT_FALSE(view.is_visible());
    EXPECT_EQ(view.get_z_index(), -1) << "behind the actors";
    view.sync(portal);
    EXPECT_FALSE(view.is_visible());
    // The position is taken over even while the portal is hidden.
    EXPECT_EQ(view.get_position(), Vector2(1020, 820));
    EXPECT_EQ(view.region_left, 800.0);
    portal.visible = true;
    portal.advance(1.0, false);
    view.sync(portal);
    EXPECT_TRUE(view.is_visible());
    EXPECT_DOUBLE_EQ(view.get_rotation(), -1.2);
    EXPECT_DOUBLE_EQ(view.get_scale().x, portal.scale);
}

TEST(TowerViewsTest, TheWorldNodeDressesEachFloorAndShowsItsPortals) {
    raid_test::ShippedRaid raid("map_tower", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    fixture::FakeTextures textures;
    textures.add(std::string(TowerArt::ROOM_TEXTURE), {800, 500});
    textures.add(std::string(TowerPortal::ATLAS), {1536, 880});
    engine::SceneTree tree;
    auto owned = std::make_unique<RaidWorldNode>(raid.inspector, textures);
    // The tree takes ownership below, so the test keeps a plain pointer.
    RaidWorldNode* node = owned.get();
    node->world().set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, '7'); });
    tree.get_root()->add_child(std::move(owned));
    ASSERT_TRUE(node->setup(*raid.session, "map_tower", "views")) << node->world().last_error();
    auto* tower = dynamic_cast<TowerMap*>(node->world().random_map());
    ASSERT_TRUE(tower);

    TowerArt* first_art = node->tower_art();
    ASSERT_TRUE(first_art);
    // The reference turns null when the node is freed, while first_art would dangle; after the
    // floor change that pointer is only compared.
    const engine::NodeRef<TowerArt> first_ref(first_art);
    EXPECT_EQ(first_art->get_parent(), node);
    EXPECT_EQ(first_art->pieces().front().rect, Rect2(0, 0, 1600, 1000));
    ASSERT_TRUE(node->portal_view(0) && node->portal_view(1));
    EXPECT_EQ(node->portal_view(0)->get_name(), "Portal_return");
    EXPECT_EQ(node->portal_view(1)->get_name(), "Portal_next");
    EXPECT_FALSE(node->portal_view(0)->is_visible() || node->portal_view(1)->is_visible());

    RaidWorld& world = node->world();
    // Enemies can arrive over several frames, so the living ones are killed before each step. The
    // cap of 3000 frames is 50 s of game time and keeps a stuck floor from looping forever.
    for (int i = 0; i < 3000 && tower->floor_state == FloorState::battle; ++i) {
        for (EnemyRecord& enemy : world.enemies()) {
            if (enemy.alive) world.kill_enemy(enemy);
        }
        tree.iteration(1.0 / 60.0);
    }
    ASSERT_EQ(tower->floor_state, FloorState::cleared);
    tree.iteration(1.0 / 60.0);
    EXPECT_TRUE(node->portal_view(0)->is_visible() && node->portal_view(1)->is_visible());

    ASSERT_TRUE(tower->advance_floor(world));
    // Two frames cover both the swap to the new art and the freeing of the old.
    tree.iteration(1.0 / 60.0);
    tree.iteration(1.0 / 60.0);
    ASSERT_TRUE(node->tower_art());
    EXPECT_NE(node->tower_art(), first_art);
    EXPECT_EQ(first_ref.get(), nullptr) << "the old floor's art is freed";
    EXPECT_FALSE(node->portal_view(1)->is_visible());
}

}  // namespace
}  // namespace game
