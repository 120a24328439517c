/*
 * Checks the index that tells whether a point is too close to a drop already on the ground. Drops
 * enter one at a time through add or all together through rebuild, and occupied then has to find
 * neighbours across cell borders as well as inside one cell.
 */
#include <deque>
#include <limits>

#include <gtest/gtest.h>

#include "features/raid/rules/drop_spatial_index.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

TEST(DropIndexTest, APointIsOccupiedOnlyStrictlyWithinFortyFourPixels) {
    DropIndex index;
    index.add({100, 100});
    index.add({-1, -1});
    EXPECT_EQ(index.count(), 2);
    struct Case {
        Vector2 point;
        bool occupied;
        const char* why;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The drop at (-1, -1) lies in cell (-1, -1), so cell numbers must round down; rounding toward
    // zero would put it in cell 0. NaN needs its own answer, because a plain "distance < 44" is
    // false for it and would call the point free.
    for (const Case& c : {Case{{144, 100}, false, "exactly 44 px away"},
                          Case{{143.9, 100}, true, "43.9 px away in the next cell"},
                          Case{{56.1, 100}, true, "43.9 px away in the cell before"},
                          Case{{131, 131}, true, "a diagonal neighbour 43.8 px away"},
                          Case{{189, 100}, false, "two cells away"},
                          Case{{-44.5, -1}, true, "left of the negative cell (-1, -1), 43.5 px away"},
                          Case{{-1, 42.9}, true, "below it, 43.9 px away"},
                          Case{{-45.5, -45.5}, false, "in the diagonal negative cell, 62.9 px away"},
                          Case{{nan, 0}, true, "a point that is not finite never lands"}}) {
        EXPECT_EQ(index.occupied(c.point), c.occupied) << c.why;
    }
    index.clear();
    EXPECT_EQ(index.count(), 0);
    EXPECT_FALSE(index.occupied({100, 100}));
}

TEST(DropIndexTest, ARebuildFilesTheDropsStillOnTheGround) {
    std::deque<DropRecord> drops(3);
    drops[0].position = {0, 0};
    drops[1].position = {200, 0};
    drops[1].removed = true;
    drops[2].position = {400, 0};
    DropIndex index;
    // This drop is not in the list, so its absence afterwards shows that rebuild replaces the old
    // contents instead of adding to them.
    index.add({1000, 1000});
    index.rebuild(drops);
    EXPECT_EQ(index.count(), 2);
    EXPECT_TRUE(index.occupied({10, 0}));
    EXPECT_FALSE(index.occupied({210, 0})) << "a removed drop is left out";
    EXPECT_TRUE(index.occupied({390, 0}));
    EXPECT_FALSE(index.occupied({1000, 1000}));
}

}  // namespace
}  // namespace game::raid_test
