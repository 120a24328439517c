/*
 * Checks where ForestScatter::place puts props on small hand-drawn grids. The map tests build a
 * layout, pass it through scatter(), which takes the boundary cells from a MapWorld, and then
 * measure each returned prop's key, foot, rect or tint against the same grid. Cells are 64 units
 * wide, so cell_of leads from a point back to a cell. Picture sizes come from a plain map, which
 * lets a test spoil single entries without image files. The last two tests call static helpers and
 * need no map.
 */
#include "features/raid/views/forest_scatter.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/layout/grid_layout_fixture.h"
#include "features/raid/layout/map_world.h"
#include "features/raid/views/forest_prop_manifest.h"

namespace game {
namespace {

using engine::Vector2;
using Pictures = std::map<std::string, ForestScatter::Picture, std::less<>>;

// Every prop key: 100 x 100 with the foot at the bottom middle; trees twice as tall.
Pictures pictures() {
    Pictures out;
    for (const std::string_view key : ForestPropManifest::KEYS) {
        const bool tree = key.starts_with("tree_");
        out.emplace(std::string(key), ForestScatter::Picture{{100.0, tree ? 200.0 : 100.0}, {0.5, 1.0}});
    }
    return out;
}

// 40 x 30: walls all round a large room, a thick wall band and a second room below it.
std::shared_ptr<MapLayout> forest(const std::string& seed = "scatter") {
    // Rows are indexed rows[y][x], so replace(2, 30, ...) opens columns 2 to 31 of a row. A loop
    // up to y < 13 leaves row 13 as the first wall row below the large room.
    std::vector<std::string> rows(30, std::string(40, '#'));
    for (int y = 2; y < 13; ++y) rows[y].replace(2, 30, std::string(30, '.'));
    for (int y = 20; y < 28; ++y) rows[y].replace(5, 20, std::string(20, '.'));
    for (int y = 13; y < 20; ++y) rows[y][15] = '.';  // a one-cell corridor between them
    auto layout = fixture::grid_layout(rows);
    layout->seed = seed;
    MapRoom room;
    room.id = 0;
    room.center = {16, 7};
    // With half sizes rounded down, 29 x 11 around {16, 7} covers columns 2 to 30 and rows 2 to
    // 12. The open column 31 therefore lies outside the room rectangle.
    room.size = {29, 11};
    room.landmark = "孢灯庭院";
    layout->rooms.push_back(room);
    room.id = 1;
    room.center = {14, 23};
    room.size = {19, 7};
    room.landmark = "";
    layout->rooms.push_back(room);
    layout->start = {6, 6};
    layout->switch_cell = {25, 10};
    layout->spawns = {MapSpawn{"container_00", MapSpawn::Kind::container, "container_supply", {10, 4}, 0},
                      MapSpawn{"enemy_00_1", MapSpawn::Kind::monster, "monster_moss", {20, 24}, 1}};
    layout->exits = {MapExit{"exit_north", {28, 3}, 0, nullptr, false, "北"}};
    return layout;
}

std::vector<ForestProp> scatter(const MapLayout& layout, const Pictures& sizes = pictures()) {
    MapWorld grid;
    // The set-up takes a shared layout while this helper gets a reference, hence the copy. The
    // caller's layout stays untouched.
    auto copy = std::make_shared<MapLayout>(layout);
    // An ASSERT cannot be used in a function that returns a value, so a failed set-up is reported
    // here and the helper still goes on.
    EXPECT_TRUE(grid.setup(copy));
    return ForestScatter::place(layout, grid.boundary_cells, sizes);
}

bool walkable(const MapLayout& layout, Cell cell) { return layout.walkable.contains(cell); }

Cell cell_of(Vector2 point, double size) {
    // Floor and not a bare cast, which rounds towards zero: x = -10 gives -10 / 64 = -0.16, which
    // belongs to cell -1, while the cast alone would give cell 0.
    return {static_cast<int>(std::floor(point.x / size)), static_cast<int>(std::floor(point.y / size))};
}

TEST(ForestScatterTest, OneSeedDressesTheMapOneWayWhateverTheCellOrder) {
    const auto layout = forest();
    const std::vector<ForestProp> first = scatter(*layout);
    // A near-empty result would make the comparisons below pass without proving much.
    ASSERT_GT(first.size(), 100u);
    // The same cells listed in the opposite order.
    MapLayout reversed = *layout;
    reversed.walkable.clear();
    // Read from the original layout, because the copy's cell set has just been emptied.
    for (auto it = layout->walkable.cells().rbegin(); it != layout->walkable.cells().rend(); ++it) {
        reversed.walkable.insert(*it);
    }
    const std::vector<ForestProp> again = scatter(reversed);
    // Fatal on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].key, again[i].key) << i;
        EXPECT_EQ(first[i].foot, again[i].foot) << i;
        EXPECT_EQ(first[i].rect, again[i].rect) << i;
    }
    // The list comes sorted by foot from top to bottom; props with equal foot height are allowed.
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_LE(first[i - 1].foot.y, first[i].foot.y);

    const std::vector<ForestProp> other = scatter(*forest("another seed"));
    // Different lengths already settle the question, and the loop is then skipped, so other[i] is
    // read only when both lists are equally long.
    bool differs = other.size() != first.size();
    for (std::size_t i = 0; !differs && i < first.size(); ++i) differs = !(other[i].foot == first[i].foot);
    EXPECT_TRUE(differs);
}

TEST(ForestScatterTest, TreesAndLandmarkPiecesStandOnlyOverWalls) {
    const auto layout = forest();
    int trees = 0;
    for (const ForestProp& prop : scatter(*layout)) {
        const bool tall = prop.key.starts_with("tree_") || prop.key == "arch";
        if (!tall) continue;
        trees += prop.key.starts_with("tree_") ? 1 : 0;
        const Cell a = cell_of(prop.rect.position, 64.0);
        // The far corner counts too: a rect ending exactly at 128 gives 128 / 64 = 2, so cell 2
        // must be wall as well.
        const Cell b = cell_of(prop.rect.end(), 64.0);
        for (int y = a.y; y <= b.y; ++y) {
            for (int x = a.x; x <= b.x; ++x) {
                EXPECT_FALSE(walkable(*layout, {x, y})) << prop.key << " over walkable " << x << "," << y;
            }
        }
    }
    // Without a minimum the loop above would also pass on a map with no trees.
    EXPECT_GT(trees, 20);
}

TEST(ForestScatterTest, EdgeAndFloorPropsKeepClearOfSpawnsExitsStartAndSwitch) {
    const auto layout = forest();
    const std::vector<Vector2> reserved = ForestScatter::reserved_points(*layout);
    // One container, one monster, one exit, the start and the switch make five.
    ASSERT_EQ(reserved.size(), 5u);
    // The middle of the container's cell {10, 4}, which is (672, 288).
    const Vector2 container{10.5 * 64, 4.5 * 64};
    int foliage = 0;
    for (const ForestProp& prop : scatter(*layout)) {
        if (!walkable(*layout, cell_of(prop.foot, 64.0))) continue;  // wall edges, trees, landmarks
        for (const Vector2& point : reserved) {
            // A prop inside the clearance of any reserved point must also be within 70 of the
            // container; one close to the start or an exit fails the check below.
            if (prop.foot.distance_to(point) >= ForestScatter::CLEARANCE) continue;
            // Only the container's own foliage stands that close.
            EXPECT_LT(prop.foot.distance_to(container), 70.0) << prop.key << " at " << prop.foot.x << "," << prop.foot.y;
            ++foliage;
        }
    }
    EXPECT_GE(foliage, 3);
}

TEST(ForestScatterTest, AOneCellCorridorAcrossGetsNoEdgeProp) {
    const auto layout = forest();
    // The corridor is column 15 from row 13 to row 19. Its two end rows, which touch the rooms,
    // are left out of the check.
    for (const ForestProp& prop : scatter(*layout)) {
        const Cell c = cell_of(prop.foot, 64.0);
        // Rows 14..18 of the corridor have walls left and right only.
        EXPECT_FALSE(c.x == 15 && c.y >= 14 && c.y <= 18) << prop.key << " in the corridor at row " << c.y;
    }
}

TEST(ForestScatterTest, FloorPropsStayOffTheCrossAndTheOuterRing) {
    const auto layout = forest();
    int floor = 0;
    for (const ForestProp& prop : scatter(*layout)) {
        // The tint is what tells floor props from the other kinds here.
        if (!(prop.tint == ForestScatter::FLOOR_TINT)) continue;
        ++floor;
        const Cell c = cell_of(prop.foot, 64.0);
        bool inside_one = false;
        for (const MapRoom& room : layout->rooms) {
            const int dx = std::abs(c.x - room.center.x);
            const int dy = std::abs(c.y - room.center.y);
            // For the room of 29 x 11 this allows dx from 2 to 13 and dy from 2 to 4. Cell {18, 9}
            // passes, {17, 9} is on the cross with dx = 1, and dx = 14 is the outer ring. In the
            // 19 x 7 room only dy = 2 is left.
            if (dx >= 2 && dy >= 2 && dx <= room.size.x / 2 - 1 && dy <= room.size.y / 2 - 1) inside_one = true;
        }
        EXPECT_TRUE(inside_one) << prop.key << " at cell " << c.x << "," << c.y;
    }
    EXPECT_GT(floor, 10);
}

TEST(ForestScatterTest, ALandmarkWithoutRoomAboveShowsOnlyItsSidePieces) {
    // Open rows 0..2, a wall band of two rows, the landmark room below: the 130 px middle piece
    // finds no all-wall rectangle, the 60 px side pieces do.
    std::vector<std::string> rows(14, std::string(20, '.'));
    // Two rows are 2 x 64 = 128 px of wall, 2 px less than the middle piece needs.
    rows[3] = rows[4] = std::string(20, '#');
    auto layout = fixture::grid_layout(rows);
    MapRoom room;
    room.center = {10, 8};
    room.size = {9, 7};
    room.landmark = "旧营地";
    layout->rooms = {room};
    layout->start = {2, 12};
    layout->switch_cell = {3, 12};
    // A multiset, so that a piece placed twice would show as a count of 2.
    std::multiset<std::string> keys;
    for (const ForestProp& prop : scatter(*layout)) keys.insert(prop.key);
    EXPECT_EQ(keys.count("supplies"), 1u);
    EXPECT_EQ(keys.count("log"), 1u);
    EXPECT_EQ(keys.count("tent"), 0u);

    // With the band three rows deeper the middle piece finds its place.
    rows[0] = rows[1] = rows[2] = std::string(20, '#');
    auto deep = fixture::grid_layout(rows);
    // Rooms, start and switch are carried over, so the depth of the wall is the only thing that
    // differs between the two runs.
    deep->rooms = layout->rooms;
    deep->start = layout->start;
    deep->switch_cell = layout->switch_cell;
    keys.clear();
    for (const ForestProp& prop : scatter(*deep)) keys.insert(prop.key);
    EXPECT_EQ(keys.count("tent"), 1u);
}

TEST(ForestScatterTest, AKeyWithoutAUsablePictureIsLeftOut) {
    const auto layout = forest();
    Pictures sizes = pictures();
    // A missing entry and the unusable sizes and anchor below must have the same result: no prop
    // with that key.
    sizes.erase("stump");
    sizes["fern"].size = {100.0, 0.0};    // zero height
    sizes["shrub"].size = {0.0, 100.0};   // zero width
    sizes["mushroom_red"].size = {1e12, 1.0};  // drawn by height: wider than any map
    sizes["rocks"].anchor = {1e9, 1.0};   // a foot far outside its picture
    int kept = 0;
    for (const ForestProp& prop : scatter(*layout, sizes)) {
        for (const char* gone : {"stump", "fern", "shrub", "mushroom_red", "rocks"}) EXPECT_NE(prop.key, gone);
        // A scale worked out from a zero width or height would show up here as an infinite or
        // undefined rect.
        EXPECT_TRUE(prop.rect.position.is_finite() && prop.rect.size.is_finite());
        ++kept;
    }
    EXPECT_GT(kept, 50);
}

TEST(ForestScatterTest, TheGroundMirrorsEveryEightCells) {
    struct Case {
        int cell;
        int tile;
        bool mirrored;
    };
    // The tiles run 0 to 7 and then back 7 to 0, repeating every 16 cells. Cell 15 gives tile 0
    // mirrored; -1 wraps to 15 and gives the same; -9 wraps to 7 and is not mirrored.
    const Case cases[] = {{0, 0, false}, {7, 7, false}, {8, 7, true},  {15, 0, true},
                          {16, 0, false}, {-1, 0, true}, {-8, 7, true},  {-9, 7, false}};
    for (const Case& c : cases) {
        const ForestScatter::Tile tile = ForestScatter::ground_tile(c.cell);
        EXPECT_EQ(tile.index, c.tile) << c.cell;
        EXPECT_EQ(tile.mirrored, c.mirrored) << c.cell;
    }
}

TEST(ForestScatterTest, VariationNumbersAreFixedAndBelowTwoToThe31) {
    const std::uint32_t n = ForestScatter::variation("scatter", {3, 4});
    EXPECT_EQ(n, ForestScatter::variation("scatter", {3, 4}));
    // Swapped coordinates must give another number, so x and y cannot simply be added together.
    EXPECT_NE(n, ForestScatter::variation("scatter", {4, 3}));
    EXPECT_NE(n, ForestScatter::variation("scatter2", {3, 4}));
    // Negative cells are covered as well: y runs from -140 to 133. Staying below 2^31 means the
    // number also fits a signed 32-bit integer.
    for (int x = -20; x < 20; ++x) EXPECT_LT(ForestScatter::variation("s", {x, x * 7}), 2147483648u);
}

}  // namespace
}  // namespace game
