/*
 * Checks that CellSet works both as a set, looked up by cell, and as a sequence whose positions
 * follow first insertion. Each test builds its own sets; `listed` copies one out in iteration
 * order, so contents and order are compared together against a plain vector.
 */
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/layout/cell_set.h"

namespace game {
namespace {

std::vector<Cell> listed(const CellSet& set) { return {set.begin(), set.end()}; }

TEST(CellSetTest, IteratesInFirstInsertionOrderAndRefusesRepeats) {
    CellSet set;
    EXPECT_TRUE(set.insert({3, 1}));
    EXPECT_TRUE(set.insert({-2, 5}));
    EXPECT_TRUE(set.insert({0, 0}));
    EXPECT_FALSE(set.insert({3, 1}));
    EXPECT_EQ(listed(set), (std::vector<Cell>{{3, 1}, {-2, 5}, {0, 0}}));
    EXPECT_TRUE(set.contains({-2, 5}));
    EXPECT_FALSE(set.contains({5, -2}));
    EXPECT_FALSE(CellSet().contains({0, 0}));
}

TEST(CellSetTest, MembershipHoldsAcrossGrowthForAWholeGrid) {
    CellSet set;
    for (int y = -40; y < 60; ++y) {
        for (int x = -50; x < 100; ++x) ASSERT_TRUE(set.insert({x, y}));
    }
    // x takes 150 values and y takes 100, so this count shows that no two cells were mistaken for
    // each other, negative coordinates included.
    ASSERT_EQ(set.size(), 150u * 100u);
    for (int y = -40; y < 60; ++y) {
        for (int x = -50; x < 100; ++x) ASSERT_TRUE(set.contains({x, y}));
    }
    EXPECT_FALSE(set.contains({100, 0}));
    EXPECT_FALSE(set.contains({0, 60}));
    // Row-major insertion is the iteration order.
    EXPECT_EQ(set[0], (Cell{-50, -40}));
    // Index 151 is one full row of 150 plus one: the second cell of the second row.
    EXPECT_EQ(set[151], (Cell{-49, -39}));
}

TEST(CellSetTest, ErasingKeepsTheOrderOfTheRestAndTheIndexRight) {
    CellSet set;
    for (int x = 0; x < 10; ++x) set.insert({x, 0});
    // Four cells are asked for but two are removed: the repeated {2, 0} and the absent {42, 0} do
    // not count.
    EXPECT_EQ(set.erase_all({{2, 0}, {7, 0}, {2, 0}, {42, 0}}), 2u);
    EXPECT_TRUE(set.erase({0, 0}));
    EXPECT_FALSE(set.erase({0, 0}));
    EXPECT_EQ(listed(set), (std::vector<Cell>{{1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {8, 0}, {9, 0}}));
    EXPECT_FALSE(set.contains({7, 0}));
    EXPECT_TRUE(set.contains({8, 0}));
    // A removed cell comes back at the end.
    EXPECT_TRUE(set.insert({7, 0}));
    EXPECT_EQ(set[set.size() - 1], (Cell{7, 0}));
}

TEST(CellSetTest, EqualityComparesOrderToo) {
    CellSet a;
    CellSet b;
    a.insert({1, 1});
    a.insert({2, 2});
    b.insert({2, 2});
    b.insert({1, 1});
    EXPECT_FALSE(a == b);
    CellSet c = a;
    EXPECT_TRUE(a == c);
}

}  // namespace
}  // namespace game
