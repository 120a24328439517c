#include "features/raid/layout/map_world.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/collision_world.h"
#include "features/raid/layout/grid_layout_fixture.h"
#include "features/raid/layout/layout_text.h"

namespace game {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// 8 x 6: an open room with a pillar block and a wall stub.
const std::vector<std::string> ROOM = {
    "########",
    "#......#",
    "#..##..#",
    "#..#...#",
    "#......#",
    "########",
};

MapWorld make_world(const std::vector<std::string>& rows, int cell_size = 64) {
    MapWorld world;
    EXPECT_TRUE(world.setup(fixture::grid_layout(rows, cell_size)));
    return world;
}

TEST(MapWorldCells, PointsToCellsAndBackFloorNegativesAndRefuseNonFinite) {
    const MapWorld world = make_world(ROOM);
    struct Case {
        engine::Vector2 point;
        std::optional<Cell> cell;
    };
    const Case cases[] = {
        {{-1.0, 0.0}, Cell{-1, 0}},   {{0.0, 0.0}, Cell{0, 0}},       {{63.999, 64.0}, Cell{0, 1}},
        {{-64.0, -64.5}, Cell{-1, -2}}, {{NaN, 10.0}, std::nullopt},  {{10.0, INF}, std::nullopt},
        {{-INF, 0.0}, std::nullopt},   {{1e300, 0.0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Cell> got = world.cell_at(c.point);
        ASSERT_EQ(got.has_value(), c.cell.has_value()) << c.point.x << "," << c.point.y;
        if (got) {
            EXPECT_EQ(*got, *c.cell) << c.point.x << "," << c.point.y;
        }
    }
    EXPECT_EQ(world.world_at({2, 3}), (engine::Vector2{160.0, 224.0}));
    EXPECT_EQ(world.cell_at(world.world_at({5, 4})), (Cell{5, 4}));
}

TEST(MapWorldWalls, RowsBecomeMaximalRunsAndBoundaryCellsAreRowMajor) {
    const MapWorld world = make_world({
        "####",
        "#..#",
        "##.#",
        "####",
    });
    const std::vector<WallRun> runs = {
        {0, 0, 4, 1}, {0, 1, 1, 1}, {3, 1, 1, 1}, {0, 2, 2, 1}, {3, 2, 1, 1}, {0, 3, 4, 1},
    };
    EXPECT_EQ(world.wall_runs, runs);
    // Corners touch walkable ground only diagonally and are not boundary cells.
    const std::vector<Cell> boundary = {{1, 0}, {2, 0}, {0, 1}, {3, 1}, {1, 2}, {3, 2}, {2, 3}};
    EXPECT_EQ(world.boundary_cells, boundary);

    engine::CollisionWorld space;
    MapWorld placed = make_world(ROOM);
    ASSERT_TRUE(placed.add_walls(space, 1));
    EXPECT_EQ(space.shape_count(), placed.wall_runs.size());
    EXPECT_TRUE(space.intersect_point(placed.world_at({3, 2}), 1));   // the pillar
    EXPECT_FALSE(space.intersect_point(placed.world_at({1, 1}), 1));  // the floor
    EXPECT_FALSE(space.intersect_point({-10.0, -10.0}, 1));           // nothing outside the grid
    placed.remove_walls(space);
    EXPECT_EQ(space.body_count(), 0u);
}

TEST(MapWorldLine, SamplesAndCornerProbesStayOnWalkableCells) {
    const MapWorld world = make_world(ROOM);
    const engine::Vector2 a = world.world_at({1, 1});
    const engine::Vector2 b = world.world_at({6, 1});
    EXPECT_TRUE(world.line_clear(a, b));
    // Straight through the pillar.
    EXPECT_FALSE(world.line_clear(world.world_at({1, 2}), world.world_at({6, 2})));
    // Along row 1, 10 px above the pillar's top edge: the centre line is clear but the lower
    // corner probes of radius 18 graze the pillar.
    const engine::Vector2 low_a{a.x, 2 * 64.0 - 10.0};
    const engine::Vector2 low_b{b.x, 2 * 64.0 - 10.0};
    EXPECT_FALSE(world.line_clear(low_a, low_b));
    EXPECT_TRUE(world.line_clear(low_a, low_b, 5.0));
    // Non-finite ends or radius.
    EXPECT_FALSE(world.line_clear({NaN, a.y}, b));
    EXPECT_FALSE(world.line_clear(a, {b.x, INF}));
    EXPECT_FALSE(world.line_clear(a, b, NaN));
}

TEST(MapWorldLine, PointWithItselfTestsTheSquareFootprint) {
    // One walkable row at the top edge of the grid: probes above it leave the grid.
    const MapWorld edge = make_world({
        "....",
        "####",
    });
    const MapWorld world = make_world(ROOM);
    struct Case {
        const MapWorld* grid;
        engine::Vector2 point;
        double radius;
        bool clear;
    };
    const Case cases[] = {
        {&world, world.world_at({1, 1}), 18.0, true},
        {&world, world.world_at({1, 1}), 31.0, true},   // corners still inside the cell
        {&world, world.world_at({1, 1}), 33.0, false},  // corners reach the outer walls
        {&world, world.world_at({2, 3}), 33.0, false},  // a corner reaches the pillar
        {&world, world.world_at({5, 4}), 33.0, false},  // the bottom wall
        {&world, {64.0 * 5 + 2, 64.0 * 3 + 32}, 0.0, true},
        {&edge, {96.0, 10.0}, 18.0, false},  // upper probes fall above the grid
        {&edge, {96.0, 20.0}, 18.0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.grid->line_clear(c.point, c.point, c.radius), c.clear)
            << c.point.x << "," << c.point.y << " r " << c.radius;
    }
}

TEST(MapWorldPath, EndsOnWallsOrOffTheGridGiveNoPath) {
    MapWorld world = make_world(ROOM);
    const engine::Vector2 floor = world.world_at({1, 1});
    EXPECT_TRUE(world.path(world.world_at({3, 2}), floor).empty());  // from inside the pillar
    EXPECT_TRUE(world.path(floor, world.world_at({0, 0})).empty());  // to the outer wall
    EXPECT_TRUE(world.path(floor, {-500.0, 100.0}).empty());         // off the grid
    EXPECT_TRUE(world.path(floor, {1e9, 1e9}).empty());
    EXPECT_TRUE(world.path({NaN, 0.0}, floor).empty());
    // Two points of one cell: its centre alone.
    const std::vector<engine::Vector2> one = world.path({70.0, 70.0}, {120.0, 100.0});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front(), floor);

    // Walled-off pocket: walkable but unreachable.
    MapWorld split = make_world({
        "#####",
        "#.#.#",
        "#####",
    });
    EXPECT_TRUE(split.path(split.world_at({1, 1}), split.world_at({3, 1})).empty());
}

TEST(MapWorldPath, NeverCutsAWallCornerAndPrefersDiagonalsInTheOpen) {
    MapWorld world = make_world({
        "#####",
        "#...#",
        "#.#.#",
        "#...#",
        "#####",
    });
    // From (1, 1) to (2, 3)... around the block at (2, 2): the diagonal (1,2)->(2,3) passes
    // between (2,2) wall and (1,3) open, so it is refused; the path goes straight.
    const std::vector<engine::Vector2> path = world.path(world.world_at({1, 1}), world.world_at({2, 3}));
    const std::vector<engine::Vector2> expected = {world.world_at({1, 1}), world.world_at({1, 2}),
                                                   world.world_at({1, 3}), world.world_at({2, 3})};
    EXPECT_EQ(path, expected);

    MapWorld open = make_world({
        "#####",
        "#...#",
        "#...#",
        "#...#",
        "#####",
    });
    const std::vector<engine::Vector2> diagonal = open.path(open.world_at({1, 1}), open.world_at({3, 3}));
    const std::vector<engine::Vector2> straight_across = {open.world_at({1, 1}), open.world_at({2, 2}),
                                                          open.world_at({3, 3})};
    EXPECT_EQ(diagonal, straight_across);
    // Repeated searches on the kept scratch give the same answer.
    EXPECT_EQ(open.path(open.world_at({1, 1}), open.world_at({3, 3})), straight_across);
}

TEST(MapWorldExploration, RoomsAreEnteredFromTheRingAroundThem) {
    auto layout = fixture::grid_layout(std::vector<std::string>(20, std::string(20, '.')));
    const auto room = [](int id, Cell center, Cell size) {
        MapRoom out;
        out.id = id;
        out.center = center;
        out.size = size;
        return out;
    };
    layout->rooms.push_back(room(0, {10, 10}, {5, 3}));
    layout->rooms.push_back(room(1, {3, 3}, {3, 3}));
    MapWorld world;
    ASSERT_TRUE(world.setup(layout));
    EXPECT_EQ(world.player_cell(), MapWorld::NO_CELL);

    // Room 0 spans rows 9..11; the row just above it (8) already counts, two above does not.
    EXPECT_TRUE(world.update_player(world.world_at({10, 7})));
    EXPECT_EQ(world.explored_count(), 0u);
    EXPECT_TRUE(world.update_player(world.world_at({13, 8})));
    EXPECT_EQ(world.visited, (std::set<int>{0}));
    EXPECT_TRUE(layout->rooms[0].explored);
    EXPECT_FALSE(layout->rooms[1].explored);
    // The same cell again changes nothing; exploration only grows.
    EXPECT_FALSE(world.update_player(world.world_at({13, 8}) + engine::Vector2{5.0, 5.0}));
    EXPECT_TRUE(world.update_player(world.world_at({19, 19})));
    EXPECT_EQ(world.explored_count(), 1u);
    EXPECT_FALSE(world.update_player({NaN, NaN}));
    EXPECT_EQ(world.player_cell(), (Cell{19, 19}));
}

TEST(MapWorldArt, TheLayoutKindIsWrittenInTheLayoutsText) {
    const std::pair<MapLayout::Kind, std::string> cases[] = {{MapLayout::Kind::forest, "kind=\n"},
                                                             {MapLayout::Kind::tower, "kind=tower\n"},
                                                             {MapLayout::Kind::rift, "kind=rift\n"}};
    for (const auto& [kind, line] : cases) {
        auto layout = fixture::grid_layout(ROOM);
        layout->kind = kind;
        MapWorld world;
        ASSERT_TRUE(world.setup(layout));
        EXPECT_EQ(world.layout->kind, kind);
        EXPECT_NE(LayoutText::render(*layout).find(line), std::string::npos) << line;
    }
    MapWorld none;
    EXPECT_FALSE(none.setup(nullptr));
}

}  // namespace
}  // namespace game
