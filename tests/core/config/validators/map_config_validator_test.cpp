/*
 * Tests the geometry of map chunks and the rules that tie maps to generation rules, runtime sizes,
 * chunks, exits, spawns and monster groups. The chunk contract is tested directly: chunk_passes
 * edits a valid chunk's JSON, turns it into a scene and asks MapConfigValidator::is_valid_chunk
 * for a yes or no. One broken chunk then goes through full validation to see its message. The
 * other two tests use expect_messages, where an empty message means that the configuration passes.
 * Some edits break two rules at once to pin down which message is reported first.
 */
#include "core/config/validators/map_config_validator.h"

#include <gtest/gtest.h>

#include <string>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

constexpr auto set = &F::set;

// Finds a direct child by name and returns a reference into the chunk, so callers edit the scene
// in place. Deeper levels are not searched, and the reference must not be kept once the children
// array grows.
Json& child(Json& chunk, const std::string& name) {
    for (Json& node : chunk["children"]) {
        if (node["name"] == name) return node;
    }
    ADD_FAILURE() << "no child " << name;
    // ADD_FAILURE marks the test as failed but does not leave the function, so a reference still
    // has to be returned. The static object outlives the call, and edits to it do not touch the
    // chunk.
    static Json none;
    return none;
}

// The chunk contract on one scene: the valid chunk after `edit`.
bool chunk_passes(const std::function<void(Json&)>& edit) {
    // Starting from a valid chunk in each call keeps one case's edit from leaking into the next.
    Json chunk = ValidationFixture::chunk_json();
    edit(chunk);
    return MapConfigValidator::is_valid_chunk(ValidationFixture::scene(chunk));
}

// Returns an edit instead of making one, and captures by value because the edit runs after this
// call has ended. A cell is 64 units wide, so 256 means offset 4.
std::function<void(Json&)> move(const char* name, double x_units, double y_units) {
    return [=](Json& chunk) { child(chunk, name)["position"] = {x_units, y_units}; };
}

// Changes only the declared size; the markers keep their positions.
std::function<void(Json&)> size(int width, int height) {
    return [=](Json& chunk) { chunk["metadata"]["size_cells"] = {width, height}; };
}

// Offsets count from the centre cell, so a 9 by 7 chunk reaches 4 columns and 3 rows to each side.
// A slot at 256 / 64 = 4 fits, 320 / 64 = 5 does not, and 96 / 64 = 1.5 falls on no whole cell.
// Blocks must also stay one cell inside the edge, so (3, 2) passes while (2, 3) and (4, 1) fail.
TEST(MapConfigValidatorTest, ChunkContract) {
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        bool passes;
    };
    // Odd sizes up to 13 by 9 pass. An even side has no centre cell to count from, and 15 columns
    // or 11 rows are too many. Ports must match in both letter case and order.
    const Case cases[] = {
        {"the 9 by 7 chunk as built", [](Json&) {}, true},
        {"a slot 256 units east (offset 4)", move("slot_1", 256, 0), true},
        {"a slot 320 units east (offset 5)", move("slot_1", 320, 0), false},
        {"a slot one and a half cells east", move("slot_1", 96, 0), false},
        {"a slot at offset -2", move("slot_1", -128, 64), true},
        {"a slot 3 rows down in a 7-row chunk", move("slot_1", 0, 192), true},
        {"a slot 4 rows down in a 7-row chunk", move("slot_1", 0, 256), false},
        {"a block at (3, 2)", move("block_0", 192, 128), true},
        {"a block at (-3, -2)", move("block_0", -192, -128), true},
        {"a block at (2, 3)", move("block_0", 128, 192), false},
        {"a block at (4, 1)", move("block_0", 256, 64), false},
        {"a slot and a block on one cell", move("slot_6", 256, 192), false},
        {"a child that is no marker",
         [](Json& chunk) {
             chunk["children"].push_back({{"type", "sprite"}, {"name", "decor"}});
         },
         false},
        {"descendants of a marker are not inspected",
         [](Json& chunk) {
             // The same kind of child fails directly under the chunk but passes here, because the
             // contract looks at the first level only.
             child(chunk, "block_0")["children"] = {{{"type", "sprite"}, {"name", "moss"}}};
         },
         true},
        {"a marker of another kind",
         [](Json& chunk) { child(chunk, "block_0")["metadata"]["kind"] = "door"; }, false},
        {"a marker without a kind", [](Json& chunk) { child(chunk, "block_0")["metadata"] = Json::object(); },
         false},
        {"six slots", [](Json& chunk) { child(chunk, "slot_6")["metadata"]["kind"] = "block"; }, false},
        {"eight slots",
         [](Json& chunk) {
             // Seven slots are required: turning slot_6 into a block leaves six, and this extra
             // marker makes eight.
             chunk["children"].push_back(ValidationFixture::marker("slot_7", 3, 2, {{"kind", "slot"}}));
         },
         false},
        {"13 by 9", size(13, 9), true},
        {"11 by 9", size(11, 9), true},
        {"10 by 7", size(10, 7), false},
        {"9 by 8", size(9, 8), false},
        {"15 by 9", size(15, 9), false},
        {"9 by 11", size(9, 11), false},
        {"a size that is not a pair",
         [](Json& chunk) {
             chunk["metadata"]["size_cells"] = {9, 7, 1};
         },
         false},
        {"no size", [](Json& chunk) { chunk["metadata"].erase("size_cells"); }, false},
        {"ports in another order", [](Json& chunk) { chunk["metadata"]["ports"] = "eswn"; }, false},
        {"ports in capitals", [](Json& chunk) { chunk["metadata"]["ports"] = "NESW"; }, false},
        {"no ports", [](Json& chunk) { chunk["metadata"].erase("ports"); }, false},
        {"a marker beyond any whole number of cells", move("slot_1", 1e300, 0), false},
    };
    // The last case uses 1e300, which is finite but fits no integer type. Converting such a double
    // to an integer is undefined in C++, so the validator has to refuse it before any cast.
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the label tells which one
    // failed.
    for (const Case& test : cases) EXPECT_EQ(chunk_passes(test.edit), test.passes) << test.what;

    // Through the stage, a broken chunk is named by its row.
    ValidationFixture fixture;
    Json chunk = ValidationFixture::chunk_json();
    // The first call only builds the edit; the second pair of parentheses applies it to the chunk.
    move("slot_1", 320, 0)(chunk);
    // Only the scene behind chunk_03 is replaced and its table row stays as it was, so the row id
    // in the message must come from the row that refers to the scene.
    fixture.set_scene(ValidationFixture::chunk_scene_path(3), chunk);
    EXPECT_EQ(fixture.validate(), "map_chunk/chunk_03: invalid footprint, sockets or slots");
}

// The forest world is 6144 by 4096 units, or 96 by 64 cells, so a width of 6208 is one cell too
// many. An actor radius of 24 is the last one accepted. A missing runtime row is reported with the
// same message as a wrong size.
TEST(MapConfigValidatorTest, GenerationRules) {
    F::expect_messages({
        {"two generation rules for one map",
         [](F& f) {
             Json copy = f.row("map_generation", "generation_forest");
             copy["id"] = "generation_again";
             f.rows("map_generation").push_back(copy);
             // The fixture has ten chunks, and nine are too few. This removal would therefore earn
             // the insufficient templates message by itself, and the case shows that the duplicate
             // map is reported before it.
             f.remove("map_chunk", "chunk_01");
         },
         "map_generation: duplicate map"},
        {"another column count", set("map_generation", "generation_forest", "columns", 7),
         "map_generation: unsupported geometry contract"},
        {"corridors 4 wide", set("map_generation", "generation_forest", "corridor_width", 4),
         "map_generation: unsupported geometry contract"},
        {"17 containers", set("map_generation", "generation_forest", "container_count", 17),
         "map_generation: invalid content budget"},
        {"19 encounters", set("map_generation", "generation_forest", "encounter_count", 19),
         "map_generation: invalid content budget"},
        {"no runtime row", [](F& f) { f.remove("map_runtime", "runtime_forest"); },
         "map_generation: dimensions or footprint incompatible"},
        {"actor radius 24", set("map_runtime", "runtime_forest", "actor_radius", 24), ""},
        {"actor radius 25", set("map_runtime", "runtime_forest", "actor_radius", 25),
         "map_generation: dimensions or footprint incompatible"},
        {"a world one cell wider", set("map_runtime", "runtime_forest", "width", 6208),
         "map_generation: dimensions or footprint incompatible"},
        {"a static map with a generation rule and a forest-sized world",
         [](F& f) {
             f.add("map_generation", "generation_static",
                   {{"map_id", "map_static"},
                    {"supply_container_id", "chest_plain"},
                    {"rare_container_id", "chest_plain"},
                    {"heal_container_id", "chest_plain"}});
             // At forest size the static map gets past the dimension check, which leaves the mode
             // mismatch to be reported. The next case keeps the map's own size and stops at the
             // dimensions, so that check comes first.
             f.row("map_runtime", "runtime_static")["width"] = 6144;
             f.row("map_runtime", "runtime_static")["height"] = 4096;
         },
         "map: generation mode/rule mismatch"},
        {"a static map with a generation rule and its own world size",
         [](F& f) {
             f.add("map_generation", "generation_static",
                   {{"map_id", "map_static"},
                    {"supply_container_id", "chest_plain"},
                    {"rare_container_id", "chest_plain"},
                    {"heal_container_id", "chest_plain"}});
         },
         "map_generation: dimensions or footprint incompatible"},
        {"a forest map without a generation rule or chunks",
         [](F& f) {
             f.remove("map_generation", "generation_forest");
             // Chunks left behind would have no generation rule and could be reported as a
             // map_chunk error instead, so they are removed along with the rule.
             f.rows("map_chunk") = Json::array();
         },
         "map: generation mode/rule mismatch"},
        {"a chunk for a map without a generation rule", set("map_chunk", "chunk_10", "map_id", "map_static"),
         "map_chunk: missing generation rule"},
        {"a chunk naming a texture", set("map_chunk", "chunk_02", "scene_asset_id", "asset_texture_fixture"),
         "map_chunk: missing scene"},
        {"nine chunks", [](F& f) { f.remove("map_chunk", "chunk_04"); }, "map: insufficient templates"},
    });
}

// The forest has a fixed set of three exits, so a repeated marker key, a fourth exit and a missing
// exit share one message. A group's size is the sum of its entries' counts: 2 + 2 = 4 is over the
// limit of 3, while one entry of 3 passes.
TEST(MapConfigValidatorTest, ExitsSpawnsAndGroups) {
    F::expect_messages({
        {"a delayed shortcut, before the key contract",
         [](F& f) {
             f.row("extraction_point", "exit_forest_shortcut")["open_after_ms"] = 1;
             // Two exits now share exit_north, which would be a contract mismatch by itself. The
             // opening time is still the message expected, so it is checked earlier.
             f.row("extraction_point", "exit_forest_south")["marker_key"] = "exit_north";
         },
         "map: forest ordinary exits must open immediately"},
        {"north, north, south", set("extraction_point", "exit_forest_shortcut", "marker_key", "exit_north"),
         "map: forest exit contract mismatch"},
        {"a fourth exit",
         [](F& f) {
             f.add("extraction_point", "exit_forest_west",
                   {{"map_id", "map_forest"},
                    {"marker_key", "exit_west"},
                    {"open_after_ms", 0},
                    {"channel_ms", 1000}});
         },
         "map: forest exit contract mismatch"},
        {"a missing exit", [](F& f) { f.remove("extraction_point", "exit_forest_south"); },
         "map: forest exit contract mismatch"},
        {"a static spawn on the forest",
         [](F& f) {
             f.add("spawn_point", "sp_forest",
                   {{"map_id", "map_forest"},
                    {"marker_key", "spawn_x"},
                    {"spawn_kind", "monster"},
                    {"monster_id", "monster_moss"}});
         },
         "map: generated map cannot bind static spawns"},
        {"a group of 2 and 2", set("spawn_group_entry", "group_inner_slug", "count", 2),
         "spawn_group: requires 1..3 enemies"},
        {"a group of one entry of 3", set("spawn_group_entry", "group_outer_moss", "count", 3), ""},
        {"a group without entries",
         [](F& f) {
             // With no entries the sum is zero, below the minimum of one.
             f.add("spawn_group", "group_empty", {{"map_id", "map_forest"}, {"risk", "outer"}});
         },
         "spawn_group: requires 1..3 enemies"},
        {"all groups outer", set("spawn_group", "group_inner", "risk", "outer"),
         "spawn_group: requires both risk tiers"},
        {"no groups at all",
         [](F& f) {
             // Entries are cleared together with the groups, so none is left naming a group that
             // is gone. An empty table does not count as a pass, since both risk tiers must still
             // be present.
             f.rows("spawn_group") = Json::array();
             f.rows("spawn_group_entry") = Json::array();
         },
         "spawn_group: requires both risk tiers"},
    });
}

}  // namespace
}  // namespace game
