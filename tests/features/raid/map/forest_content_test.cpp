/*
 * Checks where containers and encounters go in a forest layout by working out the expected spawns
 * a second time. The expectations draw from a stream with the same seed and name as the code under
 * test, so an added, dropped or reordered draw tends to show up as a different room, group or
 * cell. Placing content uses the "content" stream, and moving containers into corners uses
 * "container-placement". The shelter tests need no generator: they run on a small hand-made room
 * whose candidate cells can be counted by hand.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/raid/layout/seeded_draws.h"
#include "features/raid/map/forest_content.h"
#include "features/raid/map/forest_fixture.h"
#include "features/raid/map/map_generator.h"

namespace game {
namespace {

using engine::SeededStream;

// Follows the order of layout.exits, so index 2 is the shortcut's room.
std::array<int, 3> exit_rooms(const MapLayout& layout) {
    return {layout.exits[0].room, layout.exits[1].room, layout.exits[2].room};
}

// A built layout with its content taken away again, for placing afresh.
MapLayout bare(const MapGenerator& generator, const std::string& seed) {
    // build() already fills the spawns. They are cleared so that the later comparison sees only
    // what place() adds.
    MapLayout layout = generator.build(seed);
    layout.spawns.clear();
    return layout;
}

// Replays the placement with a single stream: shuffle the rooms for containers, shuffle the
// encounter rooms, then pick one group per encounter. The spawn list is compared by position, so
// the order of spawns is pinned as well as their content.
TEST(ForestContentTest, ContentStreamIsDrawnInTheFixedOrder) {
    const MapGenerator generator = fixture::generator();
    const ForestRule& rule = generator.forest_rule();
    for (const std::string seed : {"content-1", "content-2", "content-3"}) {
        MapLayout layout = bare(generator, seed);
        ForestContent::place(layout, generator.groups(), rule, exit_rooms(layout), seed);

        SeededStream c = SeededDraws::stream(seed, "content");
        std::vector<int> order(30);
        for (int i = 0; i < 30; ++i) order[i] = i;
        SeededDraws::shuffle(order, c);
        // The start room leaves the list only after the shuffle, so the shuffle still draws for
        // all 30 rooms. It comes back at the front below.
        std::erase(order, layout.start_room);
        // Each landmark room goes to the front in turn, so the highest room number ends up first:
        // landmarks 4, 11 and 20 give 20, 11, 4. This step draws nothing.
        for (int room = 0; room < 30; ++room) {
            if (layout.rooms[room].landmark.empty()) continue;
            std::erase(order, room);
            order.insert(order.begin(), room);
        }
        order.insert(order.begin(), layout.start_room);

        std::vector<MapSpawn> expected;
        // Position 0 is the start room and takes the first healing container. The fixture's five
        // landmarks take positions 1 to 5, so the second healing container at position 8 falls on
        // an ordinary room and displaces no rare one. Slot 1 of a room is the container's.
        for (int i = 0; i < rule.container_count; ++i) {
            const MapRoom& room = layout.rooms[order[i]];
            const std::string id = i == 0 || i == 8          ? rule.heal_container_id
                                   : !room.landmark.empty() ? rule.rare_container_id
                                                            : rule.supply_container_id;
            expected.push_back({ForestContent::container_uid(room.id), MapSpawn::Kind::container, id,
                                room.slots[1], room.id});
        }

        std::vector<int> encounter;
        // The rooms are listed in ascending order because the result of the shuffle depends on the
        // order it starts from.
        for (int room = 0; room < 30; ++room) {
            const auto exits = exit_rooms(layout);
            if (room != layout.start_room && std::find(exits.begin(), exits.end(), room) == exits.end()) {
                encounter.push_back(room);
            }
        }
        // 30 rooms less the start room and three exit rooms, which must therefore be four
        // different rooms.
        ASSERT_EQ(encounter.size(), 26u);
        SeededDraws::shuffle(encounter, c);
        // Landmark rooms move to the front so that they get an encounter first. The partition has
        // to be stable: both halves keep their shuffled order, which an ordinary partition would
        // not promise.
        std::stable_partition(encounter.begin(), encounter.end(),
                              [&](int room) { return !layout.rooms[room].landmark.empty(); });
        for (int i = 0; i < rule.encounter_count; ++i) {
            const MapRoom& room = layout.rooms[encounter[i]];
            // Only groups of the room's own risk tier take part, in the generator's order. The
            // pick is dereferenced unchecked, so the list must not be empty; the fixture has two
            // groups per tier.
            std::vector<EncounterGroup> allowed;
            for (const EncounterGroup& group : generator.groups()) {
                if (group.risk == (room.outer ? "outer" : "inner")) allowed.push_back(group);
            }
            const EncounterGroup& group = *SeededDraws::pick(allowed, c);
            // The slot number runs on across the members of a group. One monster of a first kind
            // and two of a second fill slots 2, then 3 and 4.
            int slot = 2;
            for (const EncounterMember& member : group.entries) {
                for (int k = 0; k < member.count; ++k, ++slot) {
                    expected.push_back({ForestContent::monster_uid(room.id, slot), MapSpawn::Kind::monster,
                                        member.id, room.slots[slot], room.id});
                }
            }
        }

        // Stops here on a size mismatch, since the loop below indexes both lists.
        ASSERT_EQ(layout.spawns.size(), expected.size()) << seed;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(layout.spawns[i].uid, expected[i].uid) << seed << " " << i;
            EXPECT_EQ(layout.spawns[i].kind, expected[i].kind);
            EXPECT_EQ(layout.spawns[i].id, expected[i].id) << expected[i].uid;
            EXPECT_EQ(layout.spawns[i].cell, expected[i].cell) << expected[i].uid;
            EXPECT_EQ(layout.spawns[i].room, expected[i].room);
        }
    }
}

// Looks at finished layouts over 60 seeds without replaying any draws, so it states the guarantees
// that must hold whatever the random order is.
TEST(ForestContentTest, RoomsGetTheContentTheyArePromised) {
    const MapGenerator generator = fixture::generator();
    for (int s = 0; s < 60; ++s) {
        const MapLayout layout = generator.build("promise-" + std::to_string(s));
        const auto exits = exit_rooms(layout);
        std::set<int> monster_rooms;
        std::vector<std::string> heal_rooms;
        bool monsters_started = false;
        for (const MapSpawn& spawn : layout.spawns) {
            if (spawn.kind == MapSpawn::Kind::monster) {
                monsters_started = true;
                monster_rooms.insert(spawn.room);
                continue;
            }
            // Once a monster has been seen, a further container fails the test.
            EXPECT_FALSE(monsters_started) << "containers come first";
            if (spawn.id == "container_heal") heal_rooms.push_back(spawn.uid);
            if (!layout.rooms[spawn.room].landmark.empty() && spawn.room != layout.start_room) {
                EXPECT_EQ(spawn.id, "container_rare") << spawn.uid;
            }
        }
        // Two healing containers, one in the start room; no encounter there or in an exit room.
        ASSERT_EQ(heal_rooms.size(), 2u);
        // Containers are listed in placement order and the start room is served first, so the
        // first healing container found must be there.
        EXPECT_EQ(heal_rooms[0], ForestContent::container_uid(layout.start_room));
        EXPECT_FALSE(monster_rooms.count(layout.start_room));
        for (const int exit : exits) EXPECT_FALSE(monster_rooms.count(exit)) << exit;
        // Every landmark room holds a rare container and, but for the shortcut's, an encounter.
        for (const MapRoom& room : layout.rooms) {
            if (room.landmark.empty()) continue;
            const bool rare = std::any_of(layout.spawns.begin(), layout.spawns.end(), [&](const MapSpawn& spawn) {
                return spawn.room == room.id && spawn.id == "container_rare";
            });
            EXPECT_TRUE(rare) << room.id;
            // The shortcut's room may be a landmark, but as an exit room it is kept free of
            // encounters.
            if (room.id != layout.exits[2].room) {
                EXPECT_TRUE(monster_rooms.count(room.id)) << room.id;
            }
        }
        // The set holds rooms, not monsters, so 15 also shows that no two encounters share a room.
        EXPECT_EQ(monster_rooms.size(), 15u);
    }
}

TEST(ForestContentTest, GroupMembersFillTheSlotsFromTwoOn) {
    // One group per tier: every outer encounter room gets a pair, every inner one a single monster.
    const std::vector<EncounterGroup> groups = {{"group_pair", "outer", 1, {{"monster_moss", 2}}},
                                                {"group_one", "inner", 1, {{"monster_bat", 1}}}};
    MapGenerator generator;
    ASSERT_TRUE(generator.configure_from(fixture::rule(), fixture::good_templates(), groups, fixture::exits(), "v"));
    bool saw_room_12 = false;
    // Whether room 12 gets an encounter depends on the seed, so seeds are tried until one does.
    // The check after the loop keeps the test from passing without having compared anything.
    for (int s = 0; s < 40 && !saw_room_12; ++s) {
        const MapLayout layout = generator.build("slots-" + std::to_string(s));
        const MapRoom& room = layout.rooms[12];
        std::vector<const MapSpawn*> members;
        for (const MapSpawn& spawn : layout.spawns) {
            if (spawn.kind == MapSpawn::Kind::monster && spawn.room == 12) members.push_back(&spawn);
        }
        if (members.empty()) continue;
        saw_room_12 = true;
        // Two members mean the outer group, so this also relies on room 12 being an outer room.
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0]->uid, "enemy_12_2");
        EXPECT_EQ(members[0]->cell, room.slots[2]);
        EXPECT_EQ(members[1]->uid, "enemy_12_3");
        EXPECT_EQ(members[1]->cell, room.slots[3]);
        EXPECT_EQ(members[1]->id, "monster_moss");
    }
    EXPECT_TRUE(saw_room_12);
    // Room numbers are padded to two digits in both kinds of uid, while the slot number is not
    // padded.
    EXPECT_EQ(ForestContent::container_uid(7), "container_07");
    EXPECT_EQ(ForestContent::container_uid(23), "container_23");
    EXPECT_EQ(ForestContent::monster_uid(7, 2), "enemy_07_2");
}

// One 9 by 7 room centred at (10, 10), all of it walkable, with a container on its slot 1.
MapLayout one_room(std::vector<MapSpawn> others = {}) {
    // The room reaches 4 cells to each side of its centre and 3 up and down: x from 6 to 14 and y
    // from 7 to 13. The container is always spawn 0, and the others follow in the order given.
    MapLayout layout;
    MapRoom room;
    room.id = 0;
    room.center = {10, 10};
    room.size = {9, 7};
    layout.rooms.push_back(room);
    for (int y = 7; y <= 13; ++y) {
        for (int x = 6; x <= 14; ++x) layout.walkable.insert({x, y});
    }
    layout.spawns.push_back({"container_00", MapSpawn::Kind::container, "supply", {11, 10}, 0});
    for (MapSpawn& spawn : others) layout.spawns.push_back(std::move(spawn));
    return layout;
}

// The inner corners of that room in scan order.
const std::vector<Cell> CORNERS = {{7, 8}, {13, 8}, {7, 12}, {13, 12}};

// With nothing in the way all four corners are candidates, and one draw indexes them in scan
// order, rows first. CORNERS must keep that order or the drawn index would name another cell.
TEST(ForestContentTest, ContainersMoveToAClearInnerCorner) {
    for (int s = 0; s < 8; ++s) {
        const std::string seed = "corner-" + std::to_string(s);
        MapLayout layout = one_room();
        ForestContent::shelter(layout, seed);
        SeededStream p = SeededDraws::stream(seed, "container-placement");
        EXPECT_EQ(layout.spawns[0].cell, CORNERS[p.range_int(0, 3)]) << seed;
        EXPECT_EQ(layout.spawns[0].uid, "container_00");
        EXPECT_EQ(layout.spawns[0].room, 0);
    }
}

// A blocked corner leaves the list before the draw, so the range of the draw shrinks with it. A
// monster at (8, 9) is one cell from (7, 8) on both axes and blocks it; one at (9, 8) is two
// columns away and does not.
TEST(ForestContentTest, ShelterKeepsTwoCellsFromOtherSpawns) {
    struct Case {
        const char* name;
        Cell monster;
        std::vector<Cell> allowed;
    };
    const std::vector<Case> cases = {
        {"near the top-left corner", {8, 9}, {{13, 8}, {7, 12}, {13, 12}}},
        {"exactly two cells away blocks nothing", {9, 8}, CORNERS},
        {"diagonally beside a corner", {12, 9}, {{7, 8}, {7, 12}, {13, 12}}},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < 6; ++s) {
            const std::string seed = std::string(c.name) + std::to_string(s);
            MapLayout layout =
                one_room({{"enemy_00_2", MapSpawn::Kind::monster, "monster_moss", c.monster, 0}});
            ForestContent::shelter(layout, seed);
            SeededStream p = SeededDraws::stream(seed, "container-placement");
            EXPECT_EQ(layout.spawns[0].cell, c.allowed[p.range_int(0, static_cast<std::int64_t>(c.allowed.size()) - 1)])
                << c.name;
            // The monster itself is not moved.
            EXPECT_EQ(layout.spawns[1].cell, c.monster);
        }
    }
}

TEST(ForestContentTest, AMovedContainerCountsAtItsNewCell) {
    // Two containers in one room: the second avoids where the first went, not where it stood.
    for (int s = 0; s < 10; ++s) {
        const std::string seed = "pair-" + std::to_string(s);
        // The second container starts at (7, 10), two rows from both left corners, so it blocks
        // none of them for the first one.
        MapLayout layout = one_room({{"container_x", MapSpawn::Kind::container, "supply", {7, 10}, 0}});
        ForestContent::shelter(layout, seed);
        SeededStream p = SeededDraws::stream(seed, "container-placement");
        const Cell first = CORNERS[p.range_int(0, 3)];
        std::vector<Cell> rest;
        for (const Cell& corner : CORNERS) {
            if (!(corner == first)) rest.push_back(corner);
        }
        EXPECT_EQ(layout.spawns[0].cell, first);
        // Corners lie at least four cells apart, so the first container takes away only its own.
        // The second draw comes from the same stream and covers the three that are left.
        EXPECT_EQ(layout.spawns[1].cell, rest[p.range_int(0, 2)]);
    }
}

TEST(ForestContentTest, AContainerWithoutAClearCellStaysAndDrawsNothing) {
    // Room 0 is a walled-in 9 by 7 with only its middle row open; room 1 is fully open.
    MapLayout layout = one_room();
    // With only row 10 open, no cell of room 0 has a walkable 3 by 3 around it, so there is no
    // candidate at all.
    layout.walkable.clear();
    for (int x = 6; x <= 14; ++x) layout.walkable.insert({x, 10});
    MapRoom open = layout.rooms[0];
    open.id = 1;
    open.center = {30, 10};
    layout.rooms.push_back(open);
    for (int y = 7; y <= 13; ++y) {
        for (int x = 26; x <= 34; ++x) layout.walkable.insert({x, y});
    }
    layout.spawns.push_back({"container_01", MapSpawn::Kind::container, "supply", {31, 10}, 1});
    ForestContent::shelter(layout, "stuck");
    EXPECT_EQ(layout.spawns[0].cell, (Cell{11, 10}));
    SeededStream p = SeededDraws::stream("stuck", "container-placement");
    // This is the stream's first draw. Had the stuck container used one up, room 1 would get the
    // second draw instead.
    const Cell corner = CORNERS[p.range_int(0, 3)];
    // Room 1 is the same shape 20 cells further right, so its corners are shifted by 20 in x.
    EXPECT_EQ(layout.spawns[1].cell, (Cell{corner.x + 20, corner.y}));
}

TEST(ForestContentTest, WithoutCornersTheFarthestRingCellWins) {
    // Corners walled off (their 3 by 3 is not all walkable): the best cells left are on the ring
    // with the largest |x| + |y| below the corner score.
    MapLayout layout = one_room();
    // The 3 by 3 around (7, 8) includes (6, 7), so that corner drops out. The one around (8, 8)
    // begins at (7, 7) and stays whole.
    layout.walkable.erase_all({{6, 7}, {14, 7}, {6, 13}, {14, 13}});
    ForestContent::shelter(layout, "ring");
    // Scores: (x, y) offsets with |x| = 3 or |y| = 2 and both >= 2 are corners or (±2, ±2): all
    // neighbourhoods of (±3, ±2) touch a removed cell; (±2, ±2) score 104.
    const std::vector<Cell> best = {{8, 8}, {12, 8}, {8, 12}, {12, 12}};
    // Cells such as (7, 9) also have |x| + |y| = 4 and a clear 3 by 3, yet they are not in the
    // list: only cells at least 2 off centre on both axes compete here.
    SeededStream p = SeededDraws::stream("ring", "container-placement");
    EXPECT_EQ(layout.spawns[0].cell, best[p.range_int(0, 3)]);
}

}  // namespace
}  // namespace game
