/*
 * Supplies the inputs a MapGenerator is configured with, so that map tests run without the shipped
 * pack. generator() joins the rule, templates, groups and exits into a configured generator; a
 * test can swap the rule or the templates, or call configure_from itself with its own parts.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/generated/config_types.h"
#include "engine/core/json_reader.h"
#include "features/raid/map/chunk_template.h"
#include "features/raid/map/encounter_group.h"
#include "features/raid/map/forest_rule.h"
#include "features/raid/map/map_generator.h"

// Plain generator inputs built in code: templates that keep the chunk contract, groups of both
// risk tiers, the three forest exits and a rule inside the pack's bounds.
namespace game::fixture {

// Takes the weight before the two cell lists, while ChunkTemplate is filled by position with the
// weight last. Blocks and slots are offsets from the centre of the chunk.
inline ChunkTemplate chunk(std::string id, Cell size, std::int64_t weight, std::vector<Cell> blocks,
                           std::vector<Cell> slots) {
    return ChunkTemplate{std::move(id), size, std::move(blocks), std::move(slots), weight};
}

// Seven slots clear of the edges and blocks, blocks in the four corners of the footprint.
inline std::vector<ChunkTemplate> good_templates() {
    // An odd size puts the centre on a cell: 9 by 7 reaches 4 cells sideways and 3 up and down,
    // hence corner blocks at (±4, ±3). The order of the slots matters, as index 1 takes the
    // container and monsters start at index 2.
    return {
        chunk("chunk_glade", {9, 7}, 30, {{-4, -3}, {4, -3}, {-4, 3}, {4, 3}},
              {{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -2}}),
        chunk("chunk_hollow", {11, 9}, 20, {{-5, -4}, {5, 4}, {-3, 3}},
              {{0, 0}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}, {3, -2}, {-2, 2}}),
        chunk("chunk_clearing", {13, 9}, 15, {{-6, -4}, {6, -4}, {-6, 4}, {6, 4}, {4, 2}},
              {{1, 1}, {-4, 0}, {4, 0}, {0, -2}, {2, -2}, {-4, -2}, {-1, 3}}),
        chunk("chunk_thicket", {9, 9}, 25, {{-3, -3}, {3, 3}},
              {{0, 0}, {-2, 2}, {2, -2}, {1, 1}, {-1, -1}, {2, 2}, {-2, -2}}),
        chunk("chunk_ridge", {13, 7}, 10, {{-6, -3}, {6, 3}, {5, -2}},
              {{0, 0}, {-4, 1}, {4, -1}, {-2, 0}, {2, 0}, {0, 1}, {0, -1}}),
    };
}

// A template whose third slot has a block right below it: a monster there lacks clearance.
inline ChunkTemplate cramped_template(std::int64_t weight) {
    // The cramped slot (3, 1) has index 2, the first one an encounter fills, so even a single
    // monster would stand there.
    return chunk("chunk_cramped", {9, 7}, weight, {{3, 2}, {-4, -3}},
                 {{0, 0}, {-2, 0}, {3, 1}, {0, -2}, {0, 2}, {-2, 2}, {2, -2}});
}

// Both tiers need at least one group, because an encounter picks from its room's tier only. The
// largest groups have three members and fill slots 2 to 4 of the seven.
inline std::vector<EncounterGroup> groups() {
    return {
        {"group_outer_pair", "outer", 40, {{"monster_moss", 2}}},
        {"group_inner_one", "inner", 25, {{"monster_bat", 1}}},
        {"group_outer_mixed", "outer", 60, {{"monster_moss", 1}, {"monster_slug", 2}}},
        {"group_inner_trio", "inner", 75, {{"monster_slug", 1}, {"monster_bat", 2}}},
    };
}

inline std::shared_ptr<const ExtractionPointDef> exit_row(std::string_view id, std::string_view marker_key) {
    const engine::Json row = {{"id", id},           {"map_id", "map_forest"},     {"marker_key", marker_key},
                              {"open_after_ms", 0}, {"channel_ms", 3000},         {"reset_on_damage", true},
                              {"reset_on_leave", true}};
    // The cast is unchecked and relies on the table name matching the type. A refused row fails
    // the test but still returns a null pointer.
    auto record = std::static_pointer_cast<const ExtractionPointDef>(ConfigTypes::decode("extraction_point", row));
    EXPECT_TRUE(record) << "extraction_point row refused";
    return record;
}

// The order is part of the fixture: tests read the layout's exits by index and expect the shortcut
// at 2.
inline std::vector<std::shared_ptr<const ExtractionPointDef>> exits() {
    return {exit_row("exit_row_north", "exit_north"), exit_row("exit_row_south", "exit_south"),
            exit_row("exit_row_shortcut", "exit_shortcut")};
}

// The counts fit a map of 30 rooms: 22 containers at one per room, and 15 encounters among the 26
// rooms that are neither start nor exit.
inline ForestRule rule() {
    ForestRule out;
    out.cell_size = 64;
    out.grid_size = {96, 64};
    out.corridor_width = 3;
    out.extra_links = 3;
    out.max_attempts = 3;
    out.container_count = 22;
    out.encounter_count = 15;
    out.landmark_count = 5;
    out.supply_container_id = "container_supply";
    out.rare_container_id = "container_rare";
    out.heal_container_id = "container_heal";
    return out;
}

// A refused configuration is recorded as a test failure with the generator's error, but the
// generator is still returned and the test runs on.
inline MapGenerator generator(const ForestRule& forest_rule = rule(), std::vector<ChunkTemplate> templates = good_templates()) {
    MapGenerator out;
    const bool ok = out.configure_from(forest_rule, std::move(templates), groups(), exits(), "0.0.test");
    EXPECT_TRUE(ok) << out.last_error();
    return out;
}

}  // namespace game::fixture
