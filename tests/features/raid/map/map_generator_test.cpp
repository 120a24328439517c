/*
 * Tests layout building from fixture rules and templates, without a pack. One group calls build(),
 * which makes a single layout from a seed without judging it, and recomputes rooms, links and
 * floor by replaying the seeded stream or by separate code. The other calls generate(), which
 * validates builds, retries under derived seeds and then tries a fallback seed. Helpers that call
 * build() and MapValidator directly predict what generate() must return. The stream is consumed in
 * order, so an added, dropped or moved draw shifts what follows it and breaks the replays and
 * golden digests.
 */
#include <algorithm>
#include <functional>
#include <array>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/seeded_stream.h"
#include "engine/core/sha256.h"
#include "features/raid/layout/layout_text.h"
#include "features/raid/layout/seeded_draws.h"
#include "features/raid/map/forest_fixture.h"
#include "features/raid/map/map_generator.h"
#include "features/raid/map/map_validator.h"

namespace game {
namespace {

using engine::SeededStream;

// Replays the layout stream beside the generator, draw for draw: 30 pairs of template and jitter,
// the cross rows, the link candidates, the ring position and the interior rooms. A new random
// choice in the middle would change the layouts that existing seeds give.
TEST(MapGeneratorBuildTest, LayoutStreamIsDrawnInTheFixedOrder) {
    const MapGenerator generator = fixture::generator();
    for (const std::string seed : {"order-1", "order-2", "order-3"}) {
        const MapLayout layout = generator.build(seed);
        ASSERT_EQ(layout.rooms.size(), 30u);
        SeededStream g = SeededDraws::stream(seed, "layout");
        for (int id = 0; id < 30; ++id) {
            const ChunkTemplate& chunk = *SeededDraws::pick(generator.templates(), g);
            const int jitter = static_cast<int>(g.range_int(-1, 1));
            const int column = id % 6;
            // For a 9-wide chunk in column 2 with jitter -1 this is 8 + 32 - 1 = 39, inside the
            // limits 5 and 90. The limits hold the room's cells within x 1 to 94, so the outermost
            // grid columns stay free.
            const int x = std::clamp(8 + 16 * column + jitter, 1 + chunk.size.x / 2, 96 - 2 - chunk.size.x / 2);
            EXPECT_EQ(layout.rooms[id].template_id, chunk.id) << seed << " room " << id;
            // Rows have no jitter: their centres lie at y 8, 20, 32, 44 and 56.
            EXPECT_EQ(layout.rooms[id].center, (Cell{x, 8 + 12 * (id / 6)})) << seed << " room " << id;
        }
        // Rows 1 to 3 lie between the top and bottom of the ring. The first two after the shuffle
        // are linked across their full width.
        std::vector<int> cross{1, 2, 3};
        SeededDraws::shuffle(cross, g);
        for (int i = 0; i < 2; ++i) {
            for (int c = 0; c < 5; ++c) {
                // Ids run row by row, so row 2 starts at room 12 and gives links 12-13 to 16-17.
                // Edges 0 to 17 are the ring, the first cross row takes 18 to 22 and the second 23
                // to 27.
                const int from = cross[i] * 6 + c;
                EXPECT_EQ(layout.edges[18 + i * 5 + c], (RoomLink{from, from + 1})) << seed;
            }
        }
        // A 6 by 5 grid has 25 sideways and 24 downward links, 49 in all. The list needs this
        // length to leave the stream at the right place for the next draw.
        std::vector<RoomLink> candidates(49);
        SeededDraws::shuffle(candidates, g);  // 48 draws; the values do not matter here
        const int p = static_cast<int>(g.range_int(0, 17));
        std::vector<int> interior(std::begin(MapGenerator::INTERIOR), std::end(MapGenerator::INTERIOR));
        SeededDraws::shuffle(interior, g);
        EXPECT_EQ(layout.start_room, MapGenerator::RING[p]);
        EXPECT_EQ(layout.start, layout.rooms[layout.start_room].center);
        // The ring exits lie 7 and 12 steps on from the start, wrapping at 18: from p = 12 they
        // are at positions 1 and 6. The three positions can never coincide.
        EXPECT_EQ(layout.exits[0].room, MapGenerator::RING[(p + 7) % 18]);
        EXPECT_EQ(layout.exits[1].room, MapGenerator::RING[(p + 12) % 18]);
        // The shuffled interior rooms are dealt from the front: the first gets the shortcut exit,
        // the second the switch, and the first five get landmarks, so the exit and switch rooms
        // have landmarks too.
        EXPECT_EQ(layout.exits[2].room, interior[0]);
        EXPECT_EQ(layout.switch_room, interior[1]);
        EXPECT_EQ(layout.switch_cell, layout.rooms[interior[1]].center);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(layout.rooms[interior[i]].landmark, i < 5 ? std::string(MapGenerator::LANDMARKS[i]) : "") << i;
        }
    }
}

TEST(MapGeneratorBuildTest, RoomRecordsCarryTheirTemplate) {
    const MapGenerator generator = fixture::generator();
    const MapLayout layout = generator.build("rooms");
    for (const MapRoom& room : layout.rooms) {
        // Looks the template up by id, so ids must be unique in the list; of two equal ones the
        // first would be compared.
        const auto chunk = std::find_if(generator.templates().begin(), generator.templates().end(),
                                        [&](const ChunkTemplate& t) { return t.id == room.template_id; });
        ASSERT_NE(chunk, generator.templates().end());
        EXPECT_EQ(room.size, chunk->size);
        ASSERT_EQ(room.slots.size(), chunk->slots.size());
        for (std::size_t i = 0; i < room.slots.size(); ++i) {
            // Template slots are offsets from the centre, room slots are grid cells: offset (-2,
            // 0) in a room centred at (8, 20) is cell (6, 20).
            EXPECT_EQ(room.slots[i], (Cell{room.center.x + chunk->slots[i].x, room.center.y + chunk->slots[i].y}));
        }
        ASSERT_EQ(room.blocks.size(), chunk->blocks.size());
        const int column = room.id % 6;
        const int row = room.id / 6;
        // Outer means on the border of the 6 by 5 grid. The 4 by 3 rooms inside leave 30 - 12 =
        // 18, the count checked below.
        EXPECT_EQ(room.outer, column == 0 || column == 5 || row == 0 || row == 4) << room.id;
        EXPECT_FALSE(room.explored);
    }
    EXPECT_EQ(std::count_if(layout.rooms.begin(), layout.rooms.end(), [](const MapRoom& r) { return r.outer; }), 18);
}

TEST(MapGeneratorBuildTest, CentresClampToTheGridMargin) {
    // Only 13-wide rooms: column 5 may not pass x 88, column 0 may not go below 7.
    const MapGenerator wide = fixture::generator(
        fixture::rule(), {fixture::chunk("chunk_wide", {13, 7}, 1, {}, {{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -2}})});
    // Serves as the control: its column 5 centres move freely between 87 and 89.
    const MapGenerator narrow = fixture::generator(fixture::rule(), {fixture::good_templates()[0]});
    // Without these flags the test could pass on seeds that never reach the cases it is about.
    bool saw_right_clamp = false;
    bool saw_left_jitter = false;
    for (int s = 0; s < 40; ++s) {
        const std::string seed = "clamp-" + std::to_string(s);
        for (const MapGenerator* generator : {&wide, &narrow}) {
            const MapLayout layout = generator->build(seed);
            SeededStream g = SeededDraws::stream(seed, "layout");
            for (int id = 0; id < 30; ++id) {
                // The value is ignored but the draw is needed: skipping it would misread each
                // jitter that follows.
                g.range_int(1, 1);  // the template pick of a one-template list
                const int jitter = static_cast<int>(g.range_int(-1, 1));
                const int x = layout.rooms[id].center.x;
                if (id % 6 == 5 && generator == &wide) {
                    // 13 / 2 is 6, so the upper limit is 96 - 2 - 6 = 88, the unshifted centre of
                    // column 5. Jitter 1 is cut from 89 to 88, while -1 still gives 87.
                    EXPECT_EQ(x, jitter == -1 ? 87 : 88);
                    saw_right_clamp |= jitter == 1;
                }
                if (id % 6 == 5 && generator == &narrow) {
                    EXPECT_EQ(x, 88 + jitter);
                }
                if (id % 6 == 0) {
                    // The wide room's lower limit is 1 + 6 = 7, exactly what jitter -1 gives, so
                    // nothing is cut on the left.
                    EXPECT_EQ(x, 8 + jitter);
                    saw_left_jitter |= jitter == -1;
                }
            }
        }
    }
    EXPECT_TRUE(saw_right_clamp);
    EXPECT_TRUE(saw_left_jitter);
}

// The walkable set as the rules describe it: room rectangles in room order, then each link's two
// corridor legs, row by row, less every block.
CellSet expected_walkable(const MapLayout& layout, int corridor_width, int& blocks_under_corridors) {
    // Computed apart from the generator so that the two can be compared. The counter passed in is
    // only added to, never reset, which lets a caller total it over many layouts.
    CellSet out;
    for (const MapRoom& room : layout.rooms) {
        // Halves round down and both ends are included: a width of 9 round x = 8 covers 4 to 12.
        // This fits odd sizes; a width of 8 would cover nine cells as well.
        for (int y = room.center.y - room.size.y / 2; y <= room.center.y + room.size.y / 2; ++y) {
            for (int x = room.center.x - room.size.x / 2; x <= room.center.x + room.size.x / 2; ++x) out.insert({x, y});
        }
    }
    const int r = corridor_width / 2;
    CellSet corridors;
    // Fills the rectangle round a straight segment, given in either direction, and reaches r past
    // both ends. From (8, 8) to (24, 8) with r = 1 it covers x 7 to 25 and y 7 to 9, so two legs
    // that meet close the corner of the bend.
    auto leg = [&](Cell p, Cell q) {
        for (int y = std::min(p.y, q.y) - r; y <= std::max(p.y, q.y) + r; ++y) {
            for (int x = std::min(p.x, q.x) - r; x <= std::max(p.x, q.x) + r; ++x) {
                out.insert({x, y});
                corridors.insert({x, y});
            }
        }
    };
    for (const RoomLink& link : layout.edges) {
        const Cell a = layout.rooms[link.a].center;
        const Cell b = layout.rooms[link.b].center;
        // Goes across in a's row first, then along b's column. The other order would put the bend
        // at (a.x, b.y) and open different cells whenever the centres differ in both axes.
        leg(a, {b.x, a.y});
        leg({b.x, a.y}, b);
    }
    std::vector<Cell> blocks;
    for (const MapRoom& room : layout.rooms) {
        for (const Cell& block : room.blocks) {
            blocks.push_back(block);
            if (corridors.contains(block)) ++blocks_under_corridors;
        }
    }
    // Blocks come out last and so win over corridors; taken out earlier, a corridor would put them
    // back as floor.
    out.erase_all(blocks);
    return out;
}

TEST(MapGeneratorBuildTest, WalkableIsRoomsThenCorridorsLessBlocks) {
    const MapGenerator generator = fixture::generator();
    int blocks_under_corridors = 0;
    for (int s = 0; s < 30; ++s) {
        const MapLayout layout = generator.build("walk-" + std::to_string(s));
        // The 3 has to equal the corridor width of the fixture's rule, as it is not read from the
        // generator.
        EXPECT_TRUE(layout.walkable == expected_walkable(layout, 3, blocks_under_corridors)) << s;
        for (const MapRoom& room : layout.rooms) {
            for (const Cell& block : room.blocks) EXPECT_FALSE(layout.walkable.contains(block));
        }
    }
    // The fixture's off-centre blocks do meet corridors, so the rule above was exercised.
    EXPECT_GT(blocks_under_corridors, 0);
}

TEST(MapGeneratorBuildTest, RoomGraphStartsWithTheRingAndHasNoBridge) {
    const MapGenerator generator = fixture::generator();
    for (int s = 0; s < 40; ++s) {
        const MapLayout layout = generator.build("graph-" + std::to_string(s));
        // 18 ring links and two cross rows of 5. Extra links come after these, and their number is
        // not pinned here.
        ASSERT_GE(layout.edges.size(), 18u + 10u);
        for (int i = 0; i < 18; ++i) {
            // The last step wraps to RING[0] and closes the ring. A link is stored with the
            // smaller id first, whichever way the ring runs.
            const int a = MapGenerator::RING[i];
            const int b = MapGenerator::RING[(i + 1) % 18];
            EXPECT_EQ(layout.edges[i], (RoomLink{std::min(a, b), std::max(a, b)}));
        }
        std::set<std::pair<int, int>> seen;
        for (const RoomLink& link : layout.edges) {
            EXPECT_LT(link.a, link.b);
            // Only grid neighbours may be linked. For b = a + 1 the column of a must be below 5,
            // since rooms 5 and 6 have consecutive ids but lie at opposite ends of different rows.
            EXPECT_TRUE(link.b == link.a + 1 ? link.a % 6 < 5 : link.b == link.a + 6) << link.a << "-" << link.b;
            EXPECT_TRUE(seen.insert({link.a, link.b}).second);
            // Walks the graph with this one link left out. Still reaching all 30 rooms from the
            // start means that no single link is vital.
            EXPECT_EQ(MapValidator::graph_reachable(layout.edges, layout.start_room, link).size(), 30u);
        }
    }
}

TEST(MapGeneratorBuildTest, ExitsTakeTheLastRowOfTheirMarkerKey) {
    auto rows = fixture::exits();
    // Overwrites the south row with a second north row. There are still three rows, so
    // configuration succeeds with two rows for one key and none for another.
    rows[1] = fixture::exit_row("exit_row_north_again", "exit_north");
    MapGenerator generator;
    ASSERT_TRUE(generator.configure_from(fixture::rule(), fixture::good_templates(), fixture::groups(), rows, "v"));
    const MapLayout layout = generator.build("exits");
    ASSERT_EQ(layout.exits.size(), 3u);
    EXPECT_EQ(layout.exits[0].uid, "exit_north");
    EXPECT_EQ(layout.exits[0].name, "林缘北站");
    ASSERT_TRUE(layout.exits[0].definition);
    EXPECT_EQ(layout.exits[0].definition->id(), "exit_row_north_again");
    EXPECT_EQ(layout.exits[1].uid, "exit_south");
    EXPECT_EQ(layout.exits[1].name, "林缘南站");
    // An exit whose key has no row is still placed, with its uid and name but a null definition.
    EXPECT_FALSE(layout.exits[1].definition);
    EXPECT_EQ(layout.exits[2].uid, "exit_shortcut");
    EXPECT_EQ(layout.exits[2].name, "林心信标");
    EXPECT_EQ(layout.exits[2].definition->id(), "exit_row_shortcut");
    EXPECT_EQ(std::vector<bool>({layout.exits[0].locked, layout.exits[1].locked, layout.exits[2].locked}),
              std::vector<bool>({false, false, true}));
}

// -- generation with retries

TEST(MapGeneratorTest, SameSeedSameLayoutKeyForKey) {
    // Two generators, plus a repeated call on the first: equal text shows that neither the
    // instance nor earlier calls leak into a layout.
    MapGenerator first = fixture::generator();
    MapGenerator second = fixture::generator();
    for (const std::string seed : {"same", "", "森林"}) {
        const MapLayout a = first.generate(seed);
        const MapLayout b = second.generate(seed);
        ASSERT_FALSE(a.empty()) << first.last_error();
        EXPECT_EQ(LayoutText::render(a), LayoutText::render(b));
        EXPECT_EQ(LayoutText::render(a), LayoutText::render(first.generate(seed)));
    }
    // A trailing space counts, so seeds are not trimmed.
    EXPECT_NE(LayoutText::render(first.generate("same")), LayoutText::render(first.generate("same ")));
}

// With one cramped template among good ones some builds are rejected (a monster on its third slot
// has a block beside it) and others pass.
MapGenerator cramped_generator(std::int64_t max_attempts, std::int64_t cramped_weight = 5) {
    // The cramped template goes after the good ones, and its weight governs how often a pick lands
    // on it and thus how often a build is rejected.
    ForestRule rule = fixture::rule();
    rule.max_attempts = max_attempts;
    auto templates = fixture::good_templates();
    templates.push_back(fixture::cramped_template(cramped_weight));
    return fixture::generator(rule, templates);
}

// Pins the draw order, the hash and every rule of a build: the SHA-256 of the whole rendering of
// a few layouts. A change here is a change of the generator version.
TEST(MapGeneratorTest, GoldenLayouts) {
    MapGenerator generator = fixture::generator();
    MapGenerator cramped = cramped_generator(3);
    struct Golden {
        MapGenerator* generator;
        std::string seed;
        std::string digest;
    };
    const std::vector<Golden> goldens = {
        {&generator, "golden-1", "3541a2fac3d5c322a25230d49df0f7693fb5301809080fb7899c1a8f58c400c6"},
        {&generator, "", "f8e79ac545ebc9e2efcf5aa701dbed241755fadf60246d647ad5bffb66015b2b"},
        {&generator, "林间 0xff", "9563b0b2adb573e66904636947f00440935d724a7e203ed711c0b79fe4c7bf47"},
        {&cramped, "golden-retry-2", "1fbeba6c072ad5ab379718f2044566ffac34387b9026a032aa55592841580bb1"},
        {&cramped, "golden-retry-0", "323b8ae0ad1c0cf17f8e1699bf6ad26279a1cd8a24b5d02a12f2267ff872f5e8"},
    };
    for (const Golden& golden : goldens) {
        const MapLayout layout = golden.generator->generate(golden.seed);
        const std::string text = LayoutText::render(layout);
        // A digest does not say where two layouts differ, so a failure also prints the first 400
        // bytes of the text.
        EXPECT_EQ(engine::Sha256::hex(text), golden.digest) << "seed '" << golden.seed << "'\n" << text.substr(0, 400);
    }
}

TEST(MapGeneratorTest, LayoutCarriesItsVersionsAndBudget) {
    MapGenerator generator = fixture::generator();
    const MapLayout layout = generator.generate("keys");
    // seed is what the layout was built from and requested_seed what was asked for; they differ
    // only once the first build was rejected.
    EXPECT_EQ(layout.seed, "keys");
    EXPECT_EQ(layout.requested_seed, "keys");
    EXPECT_FALSE(layout.fallback);
    EXPECT_TRUE(layout.rejections.empty());
    EXPECT_EQ(layout.version, "forest_v2_sheltered_loot");
    EXPECT_EQ(layout.config_version, "0.0.test");
    EXPECT_EQ(layout.template_version, generator.template_version());
    EXPECT_EQ(layout.template_version.size(), 16u);
    EXPECT_EQ(layout.template_version,
              engine::Sha256::hex(MapGenerator::template_text(generator.templates())).substr(0, 16));
    EXPECT_EQ(layout.kind, MapLayout::Kind::forest);
    EXPECT_EQ(layout.cell_size, 64);
    EXPECT_EQ(layout.grid_size, (Cell{96, 64}));
    EXPECT_EQ(layout.container_count, 22);
    EXPECT_EQ(layout.encounter_count, 15);
}

TEST(MapGeneratorTest, TemplateVersionFollowsEveryTemplateField) {
    const std::string base = MapGenerator::template_text(fixture::good_templates());
    // Each change touches one field. Swapping two slots keeps the same cells but must count,
    // because rooms take over the slot order.
    const std::vector<std::function<void(ChunkTemplate&)>> changes = {
        [](ChunkTemplate& t) { t.id += "x"; },
        [](ChunkTemplate& t) { t.size.y = 9; },
        [](ChunkTemplate& t) { t.weight += 1; },
        [](ChunkTemplate& t) { t.blocks.pop_back(); },
        [](ChunkTemplate& t) { std::swap(t.slots[0], t.slots[1]); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy each time, so that one change is not mixed with the one before.
        auto templates = fixture::good_templates();
        changes[i](templates[0]);
        EXPECT_NE(MapGenerator::template_text(templates), base) << i;
    }
    auto reordered = fixture::good_templates();
    // List order counts too, since a pick depends on the list as ordered.
    std::swap(reordered[0], reordered[1]);
    EXPECT_NE(MapGenerator::template_text(reordered), base);
}

// Mirrors how generate() derives its seeds: for x, attempt 0 is x itself and attempt 2 is
// x:retry:2.
std::string attempt_seed(const std::string& seed, int attempt) {
    return attempt == 0 ? seed : seed + ":retry:" + std::to_string(attempt);
}

// The first seed "<prefix>-<n>" whose attempts 0.. are rejected or accepted as `pattern` says.
std::string find_seed(const MapGenerator& generator, const std::string& prefix, const std::vector<bool>& pattern) {
    // In the pattern true stands for accepted, so {false, true} finds a seed whose own build fails
    // and whose first retry passes. After 2000 tries the result is an empty string, which callers
    // check before going on.
    for (int n = 0; n < 2000; ++n) {
        const std::string seed = prefix + "-" + std::to_string(n);
        bool match = true;
        for (std::size_t a = 0; a < pattern.size() && match; ++a) {
            // Goes through build() and the validator, not generate(), so the expectation does not
            // come from the code under test.
            match = MapValidator::validate(generator.build(attempt_seed(seed, static_cast<int>(a)))).empty() == pattern[a];
        }
        if (match) return seed;
    }
    return {};
}

TEST(MapGeneratorTest, ARejectedFirstBuildIsRetriedUnderADerivedSeed) {
    MapGenerator generator = cramped_generator(3);
    const std::string seed = find_seed(generator, "retry", {false, true});
    ASSERT_FALSE(seed.empty());
    const MapLayout layout = generator.generate(seed);
    EXPECT_EQ(layout.seed, seed + ":retry:1");
    EXPECT_EQ(layout.requested_seed, seed);
    EXPECT_FALSE(layout.fallback);
    // A rejection is the validator's message for that attempt, and building the same seed again
    // reproduces it.
    EXPECT_EQ(layout.rejections, std::vector<std::string>{MapValidator::validate(generator.build(seed))});
    EXPECT_EQ(layout.rejections[0], MapValidator::ENTITY_CLEARANCE);
    // Apart from the request and the rejections, generate() returns the plain build of the derived
    // seed. A copy with those two cleared must therefore render the same.
    EXPECT_EQ(LayoutText::render(generator.build(seed + ":retry:1")),
              LayoutText::render([&] {
                  MapLayout plain = layout;
                  plain.requested_seed.clear();
                  plain.rejections.clear();
                  return plain;
              }()));
}

TEST(MapGeneratorTest, EveryAttemptRejectedFallsBackToTheVerifiedSeed) {
    for (const std::int64_t attempts : {1, 3}) {
        MapGenerator generator = cramped_generator(attempts);
        // The fallback has to pass with this template mix as well, or generate() would end empty
        // and the checks below could not hold.
        ASSERT_EQ(MapValidator::validate(generator.build(MapGenerator::FALLBACK_SEED)), "");
        // With one attempt the seed's first retry would pass, so taking the fallback shows it was never tried.
        std::vector<bool> pattern(static_cast<std::size_t>(attempts), false);
        // The limit includes the first build: 3 means the seed, :retry:1 and :retry:2. The pattern
        // is then false, false, false, true, with :retry:3 in the last place.
        pattern.push_back(true);
        const std::string seed = find_seed(generator, "fall", pattern);
        ASSERT_FALSE(seed.empty()) << attempts;
        const MapLayout layout = generator.generate(seed);
        EXPECT_EQ(layout.seed, "forest_verified_fallback_v1");
        EXPECT_TRUE(layout.fallback);
        EXPECT_EQ(layout.requested_seed, seed);
        ASSERT_EQ(layout.rejections.size(), static_cast<std::size_t>(attempts));
        for (int a = 0; a < attempts; ++a) {
            EXPECT_EQ(layout.rejections[a], MapValidator::validate(generator.build(attempt_seed(seed, a))));
        }
        // Rejected attempts are no error as long as a layout comes out; they show up only in its
        // rejections.
        EXPECT_EQ(generator.last_error(), "");
    }
}

TEST(MapGeneratorTest, ARejectedFallbackFailsWithItsReason) {
    // With the cramped template alone the fallback is rejected too, so nothing is left to return
    // and the error is the fallback's reason.
    MapGenerator generator = fixture::generator(fixture::rule(), {fixture::cramped_template(1)});
    const MapLayout layout = generator.generate("doomed");
    EXPECT_TRUE(layout.empty());
    EXPECT_EQ(generator.last_error(), MapValidator::ENTITY_CLEARANCE);
    EXPECT_EQ(generator.last_error(), MapValidator::validate(generator.build(MapGenerator::FALLBACK_SEED)));

    // Each call starts afresh.
    MapGenerator healthy = fixture::generator();
    ASSERT_TRUE(healthy.generate("x").empty() == false);
    EXPECT_EQ(healthy.last_error(), "");
}

TEST(MapGeneratorTest, AnUnconfiguredGeneratorFailsWithoutIndexingAnything) {
    MapGenerator never;
    EXPECT_TRUE(never.generate("seed").empty());
    EXPECT_EQ(never.last_error(), "缺少地图生成参数");
    EXPECT_TRUE(never.build("seed").empty());

    struct Missing {
        const char* name;
        std::vector<ChunkTemplate> templates;
        std::vector<EncounterGroup> groups;
        std::size_t exits;
    };
    const std::vector<Missing> cases = {
        {"no templates", {}, fixture::groups(), 3},
        {"no groups", fixture::good_templates(), {}, 3},
        {"two exits", fixture::good_templates(), fixture::groups(), 2},
        {"four exits", fixture::good_templates(), fixture::groups(), 4},
    };
    for (const Missing& c : cases) {
        auto exits = fixture::exits();
        // Resizing to 2 drops the last row, and resizing to 4 appends a copy of the first.
        exits.resize(c.exits, exits[0]);
        // Begins with a generator that is already configured, so the checks also show that a
        // failed configure_from() discards the earlier setup.
        MapGenerator generator = fixture::generator();
        EXPECT_FALSE(generator.configure_from(fixture::rule(), c.templates, c.groups, exits, "v")) << c.name;
        EXPECT_EQ(generator.last_error(), "缺少地图生成参数") << c.name;
        EXPECT_FALSE(generator.configured());
        EXPECT_TRUE(generator.generate("seed").empty()) << c.name;
        EXPECT_EQ(generator.last_error(), "缺少地图生成参数") << c.name;
    }
}

TEST(MapGeneratorTest, ABudgetBeyondTheRoomsIsRejectedNotOverrun) {
    ForestRule rule = fixture::rule();
    // Asks for more than the 30 rooms can take, and for more landmarks than there are interior
    // rooms.
    rule.container_count = 40;
    rule.encounter_count = 40;
    rule.landmark_count = 99;
    MapGenerator generator = fixture::generator(rule);
    const MapLayout built = generator.build("budget");
    // build() stops at 30 containers, as many as there are rooms, and returns the short layout
    // without complaint; generate() is what rejects it. The fallback runs under the same budget
    // and fails for the same reason.
    EXPECT_EQ(std::count_if(built.spawns.begin(), built.spawns.end(),
                            [](const MapSpawn& s) { return s.kind == MapSpawn::Kind::container; }),
              30);
    EXPECT_TRUE(generator.generate("budget").empty());
    EXPECT_EQ(generator.last_error(), MapValidator::BUDGET_MISMATCH);
}

TEST(MapGeneratorTest, ASeedIsAnyBytes) {
    MapGenerator generator = fixture::generator();
    // The length must be given, because the literal holds a zero byte where a plain conversion
    // would stop. The five bytes are a, zero, b, 0xfe and a newline, and 0xfe never occurs in
    // valid UTF-8.
    const std::string odd("a\0b\xfe\n", 5);
    const MapLayout layout = generator.generate(odd);
    ASSERT_FALSE(layout.empty()) << generator.last_error();
    EXPECT_EQ(layout.seed, odd);
    EXPECT_EQ(layout.requested_seed, odd);
    EXPECT_NE(LayoutText::render(generator.build("a")), LayoutText::render(generator.build(odd)));
}

// Every seed ends in a playable layout: its own, a retry's or the fallback's, with the reasons of
// the rejected attempts recorded. (The benchmark runs the same over 1,000 seeds.)
TEST(MapGeneratorTest, ManySeedsAllValidateOrFallBack) {
    // Two attempts mean the seed and one retry, few enough that some of the 200 seeds reach the
    // fallback.
    MapGenerator generator = cramped_generator(2);
    int retried = 0;
    int fell_back = 0;
    for (int n = 0; n < 200; ++n) {
        const std::string seed = "prop-" + std::to_string(n);
        const MapLayout layout = generator.generate(seed);
        ASSERT_FALSE(layout.empty()) << seed << ": " << generator.last_error();
        ASSERT_EQ(MapValidator::validate(layout), "") << seed;
        EXPECT_EQ(layout.requested_seed, seed);
        if (layout.fallback) {
            ++fell_back;
            EXPECT_EQ(layout.seed, MapGenerator::FALLBACK_SEED);
            EXPECT_EQ(layout.rejections.size(), 2u);
        } else {
            // The number of rejections is also the index of the attempt that passed: none gives
            // the seed itself, one gives :retry:1.
            EXPECT_EQ(layout.seed, attempt_seed(seed, static_cast<int>(layout.rejections.size())));
            retried += layout.rejections.empty() ? 0 : 1;
        }
        for (const std::string& reason : layout.rejections) EXPECT_EQ(reason, MapValidator::ENTITY_CLEARANCE);

        // Where the start, exits, switch and landmarks go.
        const int* ring_end = std::end(MapGenerator::RING);
        // Turns the start room back into its ring position. A room that is not on the ring gives
        // 18, which the modulo below would silently treat as position 0, so it is asserted first.
        const int p = static_cast<int>(std::find(std::begin(MapGenerator::RING), ring_end, layout.start_room) -
                                       std::begin(MapGenerator::RING));
        ASSERT_LT(p, 18) << seed;
        EXPECT_EQ(layout.exits[0].room, MapGenerator::RING[(p + 7) % 18]);
        EXPECT_EQ(layout.exits[1].room, MapGenerator::RING[(p + 12) % 18]);
        EXPECT_FALSE(layout.rooms[layout.exits[2].room].outer);
        EXPECT_NE(layout.exits[2].room, layout.switch_room);
        // The shortcut and switch rooms are the first two interior rooms dealt, so they get the
        // first two landmark names whatever the seed.
        EXPECT_EQ(layout.rooms[layout.exits[2].room].landmark, "孢灯庭院");
        EXPECT_EQ(layout.rooms[layout.switch_room].landmark, "旧营地");
        EXPECT_EQ(std::count_if(layout.rooms.begin(), layout.rooms.end(), [](const MapRoom& r) { return !r.landmark.empty(); }), 5);
    }
    // The seeds are fixed, so the counts do not vary between runs. A zero would mean that the
    // retry or fallback branch was never exercised.
    EXPECT_GT(retried, 0);
    EXPECT_GT(fell_back, 0);
}

}  // namespace
}  // namespace game
