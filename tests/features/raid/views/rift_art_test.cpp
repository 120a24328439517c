/*
 * Tests the rift's room art in two ways: one test reads the list of shapes that setup() makes from
 * a small hand-written floor, the other draws the first floor of a shipped raid into a picture for
 * people to look at. The shape list is kept in drawing order, so its order is the layering.
 */
#include <gtest/gtest.h>

#include "features/raid/rift/rift_map.h"
#include "features/raid/views/raid_capture.h"
#include "features/raid/views/rift_art.h"

namespace game::raid_test {
namespace {

TEST(RiftArtTest, CracksRunAlongTheTopWallAndEveryBlockIsLayeredShadowFirstOutlineLast) {
    TowerFloor floor;
    floor.cell_size = 40;
    // In cells of 40 px the first block covers x 200, y 160, 120 wide and 80 high; the second has
    // no width.
    floor.obstacles = {{{5, 4, 3, 2}, "", "block"}, {{9, 9, 0, 2}, "", "empty"}};
    RiftArt art;
    art.setup(floor);
    std::vector<double> cracks;
    std::vector<const RiftArt::Shape*> blocks;
    for (const RiftArt::Shape& shape : art.shapes()) {
        if (shape.polyline && shape.points.size() == 4 && shape.color == RiftArt::CYAN) cracks.push_back(shape.points[0].x);
        // Picks the block's layers by width: the full 120 px and those inset by up to 6 px.
        if (!shape.polyline && shape.rect.size.x >= 114.0 && shape.rect.size.x <= 120.0) blocks.push_back(&shape);
    }
    EXPECT_EQ(cracks, (std::vector<double>{140, 380, 620, 860, 1100, 1340}));
    ASSERT_EQ(blocks.size(), 5u) << "one block drawn; a block of no width is left out";
    EXPECT_EQ(blocks[0]->color, RiftArt::INK);
    // The shadow lies 6 px right of and 10 px below the block's corner at (200, 160).
    EXPECT_EQ(blocks[0]->rect.position.x, 206.0);
    EXPECT_EQ(blocks[0]->rect.position.y, 170.0);
    EXPECT_EQ(blocks[1]->color, RiftArt::STONE);
    EXPECT_EQ(blocks[4]->color, RiftArt::INK);
    EXPECT_FALSE(blocks[4]->filled);
    const RiftArt::Shape& room = art.shapes().front();
    EXPECT_EQ(room.rect.size.x, 1600.0);
    EXPECT_EQ(room.color, RiftArt::INK);
}

// The whole room of floor 1 of a shipped rift raid, scaled to fit the capture, to be looked at.
TEST(RiftArtCapture, TheRoomOfTheFirstFloor) {
    ShippedRaid raid("map_rift", false);
    ASSERT_EQ(raid.error, "");
    RaidCapture capture(raid, "map_rift");
    ASSERT_TRUE(capture.node) << capture.error;
    capture.frames(1);
    const auto* map = dynamic_cast<const RiftMap*>(capture.node->world().random_map());
    ASSERT_NE(map, nullptr);
    EXPECT_NE(capture.node->rift_art(), nullptr) << "the world view dresses a rift floor with the rift's art";
    EXPECT_EQ(capture.node->tower_art(), nullptr);
    // Hides the world view, so only the separately added art is in the picture.
    capture.node->set_visible(false);
    auto* art = capture.tree.get_root()->add<RiftArt>();
    // 1600 px of room become 864, which from x 48 reach to 912.
    art->set_scale({0.54, 0.54});
    art->set_position({48.0, 0.0});
    art->setup(*map->floor_layout);
    capture.frames(1);
    capture.save("rift_room_capture.png");
}

}  // namespace
}  // namespace game::raid_test
