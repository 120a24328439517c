#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/raid/views/raid_capture.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

// The supply crate of the test map searched and its loot burst, and beside the rock at
// (1500, 1000) a larger burst of many stacks, drawn into drop_burst_capture.png in the build
// folder once every stack has landed.
TEST(DropBurstCaptureTest, BurstStacksLandOnFreeSpotsApart) {
    ShippedRaid raid("map_test", false);
    ASSERT_TRUE(raid.error.empty()) << raid.error;
    RaidCapture capture(raid);
    ASSERT_TRUE(capture.node) << capture.error;
    RaidWorldNode* node = capture.node;
    RaidWorld& world = node->world();
    for (EnemyRecord& enemy : world.enemies()) enemy.removed = true;

    world.place_player({700, 940});
    capture.frames(1);
    world.request_interact();
    ASSERT_TRUE(world.is_searching());
    for (int i = 0; i < 61 && world.is_searching(); ++i) capture.frames(1);
    ASSERT_TRUE(world.containers()[0].searched);
    const std::size_t from_crate = world.drops().size();
    ASSERT_GT(from_crate, 0u);

    world.burst_loot(
        {{"item_gel", 250}, {"item_moss_fiber", 150}, {"item_heal_small", 25}, {"item_regen_basic", 2}},
        {1420, 1000});
    EXPECT_GT(world.drops().size(), from_crate + 7);
    world.place_player({1080, 1000});
    capture.frames(45);

    std::vector<Vector2> points;
    for (const DropRecord& drop : world.drops()) {
        EXPECT_TRUE(drop.landed) << drop.uid;
        EXPECT_FALSE(world.space().intersect_circle(drop.position, 18.0, RaidWorld::SOLID_LAYER)) << drop.uid;
        for (const Vector2 other : points) EXPECT_GE(drop.position.distance_to(other), 44.0) << drop.uid;
        points.push_back(drop.position);
        RaidDropView* view = node->drop_view(drop.uid);
        ASSERT_TRUE(view) << drop.uid;
        EXPECT_TRUE(view->is_visible()) << drop.uid;
        EXPECT_EQ(view->get_position(), drop.position);
    }
    // Drops lie 44 px apart but their labels are 120 wide: no two shown labels cover each other,
    // and a hidden one is covered by a shown one.
    std::vector<engine::Rect2> shown;
    std::vector<engine::Rect2> hidden;
    for (const DropRecord& drop : world.drops()) {
        const RaidDropView* view = node->drop_view(drop.uid);
        (view->label->is_visible() ? shown : hidden).push_back(RaidWorldNode::drop_label_box(view->get_position()));
    }
    EXPECT_FALSE(shown.empty());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(shown[i].intersects(shown[j])) << i << " " << j;
    }
    for (const engine::Rect2& box : hidden) {
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&box](const engine::Rect2& s) { return s.intersects(box); }));
    }
    capture.save("drop_burst_capture.png");
}

}  // namespace
}  // namespace game::raid_test
