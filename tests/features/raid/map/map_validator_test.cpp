/*
 * Tests MapValidator::validate by breaking a layout that is known to pass and comparing the reason
 * it returns, where an empty string means playable. small_layout builds that baseline, and the
 * rows of a Case table each alter a fresh copy of it. One table pairs single faults with their
 * reasons, and a second breaks several rules at once to fix which one is reported first. The
 * remaining tests cover unusual layouts that still pass, and call the two walks, graph_reachable
 * and reachable, directly to pin their visiting order.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/map/map_validator.h"

namespace game {
namespace {

// A small playable layout: 30 one-cell rooms on a 16 by 14 grid whose inner rectangle is all
// walkable, the full grid-neighbour room graph (no bridge), three exits, a container in the start
// room and in the landmark room, and one encounter.
MapLayout small_layout() {
    MapLayout layout;
    layout.seed = "hand";
    layout.version = "hand";
    layout.grid_size = {16, 14};
    layout.cell_size = 64;
    // Leaves a ring of wall at x 0 and 15 and y 0 and 13. The cases below pick cells from that
    // ring when they need a wall.
    for (int y = 1; y <= 12; ++y) {
        for (int x = 1; x <= 14; ++x) layout.walkable.insert({x, y});
    }
    for (int id = 0; id < 30; ++id) {
        MapRoom room;
        room.id = id;
        // Six columns by five rows, two cells apart: id 27 is column 3, row 4, so its centre is
        // {8, 10}.
        room.center = {2 + 2 * (id % 6), 2 + 2 * (id / 6)};
        room.size = {1, 1};
        layout.rooms.push_back(room);
        // The conditions stop the links at the last column and the last row. The smaller id comes
        // first, the form in which the cases below name the link they erase.
        if (id % 6 < 5) layout.edges.push_back({id, id + 1});
        if (id / 6 < 4) layout.edges.push_back({id, id + 6});
    }
    layout.start_room = 0;
    layout.start = layout.rooms[0].center;
    // The order counts: the open exits come first and the locked one last. Swapping the first and
    // last entries gives EXIT_CONTRACT.
    layout.exits = {{"exit_north", layout.rooms[3].center, 3, nullptr, false, "北"},
                    {"exit_south", layout.rooms[27].center, 27, nullptr, false, "南"},
                    {"exit_shortcut", layout.rooms[14].center, 14, nullptr, true, "信标"}};
    layout.rooms[8].landmark = "旧营地";
    layout.spawns = {{"container_00", MapSpawn::Kind::container, "heal", {3, 3}, 0},
                     {"container_08", MapSpawn::Kind::container, "rare", {9, 3}, 8},
                     {"enemy_20_2", MapSpawn::Kind::monster, "monster_moss", {6, 7}, 20}};
    // Both counts must agree with the spawns above: two containers, and one room that holds
    // monsters.
    layout.container_count = 2;
    layout.encounter_count = 1;
    layout.switch_room = 8;
    layout.switch_cell = layout.rooms[8].center;
    return layout;
}

TEST(MapValidatorTest, TheHandBuiltLayoutIsPlayable) { EXPECT_EQ(MapValidator::validate(small_layout()), ""); }

struct Case {
    const char* name;
    // Receives its own copy of the baseline, so it may replace the whole record or leave it
    // inconsistent.
    std::function<void(MapLayout&)> change;
    std::string_view reason;
};

TEST(MapValidatorTest, EachRuleReportsItsReason) {
    const std::vector<Case> cases = {
        {"empty record", [](MapLayout& l) { l = MapLayout{}; }, MapValidator::REQUIRES_ROOMS},
        {"29 rooms", [](MapLayout& l) { l.rooms.pop_back(); }, MapValidator::REQUIRES_ROOMS},
        {"start on a wall", [](MapLayout& l) { l.start = {0, 0}; }, MapValidator::DISCONNECTED},
        {"island cell", [](MapLayout& l) { l.walkable.insert({14, 14}); l.grid_size = {16, 16}; },
         MapValidator::DISCONNECTED},
        {"two exits", [](MapLayout& l) { l.exits.pop_back(); }, MapValidator::EXIT_COUNT},
        {"a bridge", [](MapLayout& l) {
             // Room 5 hangs on the single link 4-5.
             std::erase(l.edges, RoomLink{5, 11});
         }, MapValidator::SINGLE_APPROACH},
        {"graph misses a room", [](MapLayout& l) {
             // Room 29 loses both its links, to 28 and to 23. No remaining link is a bridge, so
             // what fails here is that the graph no longer covers all rooms.
             std::erase_if(l.edges, [](const RoomLink& e) { return e.a == 29 || e.b == 29; });
         }, MapValidator::SINGLE_APPROACH},
        {"walkable column 0", [](MapLayout& l) { l.walkable.insert({0, 5}); }, MapValidator::OUTSIDE_MARGIN},
        {"walkable last row", [](MapLayout& l) { l.walkable.insert({5, 13}); }, MapValidator::OUTSIDE_MARGIN},
        {"room centre in wall", [](MapLayout& l) { l.rooms[29].center = {15, 13}; }, MapValidator::UNREACHABLE_ROOM},
        {"spawn uid of an exit", [](MapLayout& l) { l.spawns[2].uid = "exit_south"; }, MapValidator::DUPLICATE_UID},
        {"repeated uid in a wall", [](MapLayout& l) {
             // This spawn breaks two rules, and its repeated uid is reported ahead of its cell in
             // a wall.
             l.spawns[2].uid = "container_08";
             l.spawns[2].cell = {0, 0};
         }, MapValidator::DUPLICATE_UID},
        {"monster in a wall", [](MapLayout& l) { l.spawns[2].cell = {15, 7}; }, MapValidator::ENTITY_IN_WALL},
        {"exit in a wall", [](MapLayout& l) { l.exits[1].cell = {0, 7}; }, MapValidator::ENTITY_IN_WALL},
        {"wall to the left", [](MapLayout& l) { l.spawns[2].cell = {1, 7}; }, MapValidator::ENTITY_CLEARANCE},
        {"wall below", [](MapLayout& l) { l.spawns[2].cell = {6, 12}; }, MapValidator::ENTITY_CLEARANCE},
        {"monster in the start room with a wrong budget too", [](MapLayout& l) {
             // The cell stays at {6, 7}, so the start-room rule goes by the spawn's room field and
             // not by its position.
             l.spawns[2].room = 0;
             l.container_count = 9;
         }, MapValidator::ENEMY_IN_START},
        {"container budget", [](MapLayout& l) { l.container_count = 3; }, MapValidator::BUDGET_MISMATCH},
        {"encounter budget", [](MapLayout& l) { l.encounter_count = 2; }, MapValidator::BUDGET_MISMATCH},
        {"landmark with only monsters", [](MapLayout& l) {
             // Room 20 holds just enemy_20_2, and a monster does not count as supplies. Room 8
             // passes because container_08 belongs to it.
             l.rooms[20].landmark = "石环空地";
         }, MapValidator::LANDMARK_SUPPLIES},
        {"switch in a wall", [](MapLayout& l) { l.switch_cell = {15, 0}; }, MapValidator::UNREACHABLE_SWITCH},
        {"locked exit first", [](MapLayout& l) { std::swap(l.exits[0], l.exits[2]); }, MapValidator::EXIT_CONTRACT},
        {"no lock at all", [](MapLayout& l) { l.exits[2].locked = false; }, MapValidator::EXIT_CONTRACT},
    };
    for (const Case& c : cases) {
        MapLayout layout = small_layout();
        c.change(layout);
        EXPECT_EQ(MapValidator::validate(layout), c.reason) << c.name;
    }
}

TEST(MapValidatorTest, EarlierRulesWinWhenTwoFail) {
    const std::vector<Case> cases = {
        // 2 before 3, and a wall start only fails while there is anything walkable.
        {"disconnected and two exits", [](MapLayout& l) { l.start = {0, 0}; l.exits.pop_back(); },
         MapValidator::DISCONNECTED},
        {"no walkable at all, two exits", [](MapLayout& l) { l.walkable.clear(); l.exits.pop_back(); },
         MapValidator::EXIT_COUNT},
        // The margin rule waits for rules 1 to 4: a lone cell in column 0 is disconnected first.
        {"margin cell that is also an island", [](MapLayout& l) { l.walkable.insert({0, 0}); },
         MapValidator::DISCONNECTED},
        {"margin cell and a bridge", [](MapLayout& l) {
             // {0, 5} touches {1, 5}, so the walkable area stays connected and the cell breaks the
             // margin rule alone.
             l.walkable.insert({0, 5});
             std::erase(l.edges, RoomLink{5, 11});
         }, MapValidator::SINGLE_APPROACH},
        {"exit problem before spawn problem", [](MapLayout& l) {
             // An exit in a wall outranks a spawn's repeated uid, although within one spawn the
             // uid is reported before the wall.
             l.exits[0].cell = {0, 3};
             l.spawns[2].uid = "container_00";
         }, MapValidator::ENTITY_IN_WALL},
        {"clearance before the start room", [](MapLayout& l) {
             l.spawns[2].room = 0;
             l.spawns[2].cell = {1, 7};
         }, MapValidator::ENTITY_CLEARANCE},
        {"budget before landmark", [](MapLayout& l) {
             l.rooms[20].landmark = "石环空地";
             l.encounter_count = 4;
         }, MapValidator::BUDGET_MISMATCH},
        {"landmark before switch and exits", [](MapLayout& l) {
             l.rooms[20].landmark = "石环空地";
             l.switch_cell = {0, 0};
             l.exits[2].locked = false;
         }, MapValidator::LANDMARK_SUPPLIES},
        {"switch before exit contract", [](MapLayout& l) {
             l.switch_cell = {0, 0};
             l.exits[2].locked = false;
         }, MapValidator::UNREACHABLE_SWITCH},
    };
    for (const Case& c : cases) {
        MapLayout layout = small_layout();
        c.change(layout);
        EXPECT_EQ(MapValidator::validate(layout), c.reason) << c.name;
    }
}

TEST(MapValidatorTest, RulesThatPassOnEdgeInputs) {
    // Diagonal walls do not take clearance.
    MapLayout diagonal = small_layout();
    // The side neighbours {11, 7}, {13, 7}, {12, 6} and {12, 8} stay walkable. The erased cells
    // have odd x while room centres have even x, so no centre ends up in a wall.
    diagonal.spawns[2].cell = {12, 7};
    diagonal.walkable.erase_all({{11, 6}, {13, 6}, {11, 8}, {13, 8}});
    EXPECT_EQ(MapValidator::validate(diagonal), "");
    // Two monsters in one room are one encounter room.
    MapLayout pair = small_layout();
    pair.spawns.push_back({"enemy_20_3", MapSpawn::Kind::monster, "monster_moss", {8, 7}, 20});
    EXPECT_EQ(MapValidator::validate(pair), "");
    // With no links the bridge rule has nothing to test.
    MapLayout unlinked = small_layout();
    // This passes although no room is linked, while losing the links of room 29 alone fails above.
    unlinked.edges.clear();
    EXPECT_EQ(MapValidator::validate(unlinked), "");
}

TEST(MapValidatorTest, GraphReachableLeavesOutOnlyTheExcludedLink) {
    // Links work in both directions and are taken in list order. Without {0, 1}, the walk from 0
    // finds 3, then 2 and 4, and reaches 1 last by following {1, 2} backwards.
    const std::vector<RoomLink> edges = {{0, 1}, {1, 2}, {0, 3}, {2, 3}, {3, 4}};
    EXPECT_EQ(MapValidator::graph_reachable(edges, 0, {9, 9}), (std::vector<int>{0, 1, 3, 2, 4}));
    EXPECT_EQ(MapValidator::graph_reachable(edges, 0, {0, 1}), (std::vector<int>{0, 3, 2, 4, 1}));
    EXPECT_EQ(MapValidator::graph_reachable(edges, 4, {3, 4}), (std::vector<int>{4}));
    EXPECT_EQ(MapValidator::graph_reachable({}, 7, {0, 1}), (std::vector<int>{7}));
    // Ids far apart take the same walk.
    const std::vector<RoomLink> spread = {{0, 1}, {1, 900000}, {-5, 0}, {0, 900000}};
    EXPECT_EQ(MapValidator::graph_reachable(spread, 0, {0, 1}), (std::vector<int>{0, -5, 900000, 1}));
}

TEST(MapValidatorTest, ReachableWalksSideNeighboursBreadthFirst) {
    CellSet plus;
    for (const Cell& cell : std::vector<Cell>{{5, 5}, {5, 4}, {5, 6}, {4, 5}, {6, 5}, {6, 6}, {9, 9}}) plus.insert(cell);
    const CellSet found = MapValidator::reachable(plus, {5, 5});
    // Neighbours are taken left, right, up, down, with y growing downward. {6, 6} is two steps
    // away and comes last; {9, 9} touches nothing and is left out.
    EXPECT_EQ(found.cells(), (std::vector<Cell>{{5, 5}, {4, 5}, {6, 5}, {5, 4}, {5, 6}, {6, 6}}));
    // A start outside the set gives an empty result, whereas graph_reachable returns its start
    // even without links.
    EXPECT_TRUE(MapValidator::reachable(plus, {0, 0}).empty());
}

}  // namespace
}  // namespace game
