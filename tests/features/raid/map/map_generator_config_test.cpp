/*
 * Checks that a generator configured from a pack takes the rows and chunk scenes of the requested
 * map, and that it refuses to build when a needed part is absent. The fixture fills a pack with
 * rows for two maps and registers the scenes with an in-memory inspector. Its configure() loads
 * that pack into a catalog and hands both catalog and inspector to the generator, so a test must
 * alter the pack or the scenes before calling it. The tests then compare the parsed state, or a
 * generated layout, with what went in.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "core/config/memory_resource_inspector.h"
#include "engine/core/json_writer.h"
#include "engine/core/scene_document.h"
#include "engine/core/sha256.h"
#include "features/raid/map/map_generator.h"
#include "features/raid/map/map_validator.h"
#include "support/pack_fixture.h"
#include "support/pack_loader.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using engine::Json;

// A chunk scene as the pack ships it: markers at whole multiples of 64 px from the centre cell.
Json chunk_scene(int width, int height, const std::vector<std::pair<Cell, std::string>>& markers) {
    Json children = Json::array();
    int n = 0;
    for (const auto& [cell, kind] : markers) {
        children.push_back({{"type", "marker"},
                            {"name", "m" + std::to_string(n++)},
                            {"position", {cell.x * 64, cell.y * 64}},
                            {"metadata", {{"kind", kind}}}});
    }
    return {{"type", "node2d"},
            {"name", "Chunk"},
            {"metadata", {{"size_cells", {width, height}}, {"ports", "nesw"}}},
            {"children", children}};
}

std::vector<std::pair<Cell, std::string>> standard_markers() {
    // In a 9 by 7 chunk the halves are 4 and 3, so the two blocks sit in opposite corners. They
    // are mixed in among the slots, so a reader has to sort by kind while keeping the order within
    // each kind.
    return {{{-4, -3}, "block"}, {{0, 0}, "slot"},  {{2, 0}, "slot"},  {{-2, 0}, "slot"}, {{0, 2}, "slot"},
            {{4, 3}, "block"},   {{0, -2}, "slot"}, {{2, 2}, "slot"}, {{-2, -2}, "slot"}};
}

// Keeps pack, scenes and catalog together for one test. The catalog is a member so that it
// outlives configure() and can be passed to a second configuration.
class MapGeneratorConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack.add_row("map", "map_forest", {{"generation_mode", "forest_v1"}});
        // This map gets a chunk and a spawn group further down, but no generation rule, runtime
        // row or extraction point, so asking for it must fail.
        pack.add_row("map", "map_other", {{"generation_mode", "forest_v1"}});
        for (const char* id : {"container_supply", "container_rare", "container_heal"}) pack.add_row("loot_container", id);
        pack.add_row("map_generation", "gen_forest",
                     {{"map_id", "map_forest"}, {"algorithm_version", "forest_v1"}, {"columns", 6}, {"rows", 5},
                      {"cell_size", 64}, {"corridor_width", 3}, {"extra_links", 2}, {"max_attempts", 4},
                      {"container_count", 20}, {"encounter_count", 13}, {"landmark_count", 6},
                      {"active_distance", 900}, {"supply_container_id", "container_supply"},
                      {"rare_container_id", "container_rare"}, {"heal_container_id", "container_heal"}});
        // The last runtime row of the map counts.
        pack.add_row("map_runtime", "runtime_old", {{"map_id", "map_forest"}, {"width", 640}, {"height", 640}});
        // 6144 / 64 by 4096 / 64 gives the 96 by 64 grid the tests expect; runtime_old would give
        // 10 by 10.
        pack.add_row("map_runtime", "runtime_forest",
                     {{"map_id", "map_forest"}, {"width", 6144}, {"height", 4096}, {"actor_radius", 20}});
        for (const char* id : {"monster_moss", "monster_slug", "monster_bat"}) pack.add_row("monster", id);
        add_chunk("chunk_a", "map_forest", 30, chunk_scene(9, 7, standard_markers()));
        add_chunk("chunk_elsewhere", "map_other", 50, chunk_scene(9, 7, standard_markers()));
        // The half_east marker added below carries no kind and is still expected as a slot. Its 96
        // px are 1.5 cells, so (96, -96) becomes (1, -1); rounding down would give (1, -2).
        Json odd = chunk_scene(11, 9, standard_markers());
        // Offsets truncate toward zero; children that are not markers are skipped.
        odd["children"].push_back({{"type", "marker"}, {"name", "half_east"}, {"position", {96, -96}}});
        odd["children"].push_back({{"type", "sprite"}, {"name", "decor"}, {"position", {0, 0}}});
        add_chunk("chunk_b", "map_forest", 70, odd);

        // The foreign group stands between the two forest ones, and the entries of group_inner are
        // split by one of group_outer. Reading them right takes a filter by map and a match by
        // group id, not neighbouring rows.
        pack.add_row("spawn_group", "group_outer", {{"map_id", "map_forest"}, {"risk", "outer"}, {"weight", 10}});
        pack.add_row("spawn_group", "group_foreign", {{"map_id", "map_other"}, {"risk", "outer"}, {"weight", 10}});
        pack.add_row("spawn_group", "group_inner", {{"map_id", "map_forest"}, {"risk", "inner"}, {"weight", 20}});
        pack.add_row("spawn_group_entry", "entry_1", {{"group_id", "group_inner"}, {"monster_id", "monster_bat"}, {"count", 1}});
        pack.add_row("spawn_group_entry", "entry_2", {{"group_id", "group_outer"}, {"monster_id", "monster_moss"}, {"count", 2}});
        pack.add_row("spawn_group_entry", "entry_3", {{"group_id", "group_inner"}, {"monster_id", "monster_slug"}, {"count", 2}});
        for (const char* key : {"exit_north", "exit_south", "exit_shortcut"}) {
            pack.add_row("extraction_point", std::string("point_") + key,
                         {{"map_id", "map_forest"}, {"marker_key", key}, {"channel_ms", 3000}});
        }
    }

    // A scene is found through a chain: the map_chunk row names an asset, the asset row names a
    // path, and the inspector holds the parsed scene under that path. The ASSERT macros need a
    // void function and leave only this helper when they fail.
    void add_chunk(const std::string& id, const std::string& map_id, int weight, const Json& scene) {
        const std::string asset = "asset_" + id;
        const std::string path = "assets/forest/chunks/" + id + ".scene.json";
        pack.add_row("asset", asset, {{"kind", "scene"}, {"path", path}});
        pack.add_row("map_chunk", id, {{"map_id", map_id}, {"scene_asset_id", asset}, {"weight", weight}});
        engine::SceneDocument document;
        ASSERT_TRUE(document.parse(engine::JsonWriter::write(scene), path)) << document.last_error();
        ASSERT_TRUE(inspector.add_scene(path, document));
    }

    // Loads the pack with the loader's own rules only and configures a generator for `map_id`.
    bool configure(MapGenerator& generator, std::string_view map_id = "map_forest") {
        // Each call gets a directory of its own, package_1, package_2 and so on, which keeps
        // repeated loads within one test apart.
        fixture::load_unvalidated(pack, dir / ("package_" + std::to_string(++packages_)), catalog, &inspector);
        return generator.configure(*catalog, inspector, map_id);
    }

    fixture::PackFixture pack;
    fixture::TempDir dir;
    MemoryResourceInspector inspector;
    std::unique_ptr<ConfigCatalog> catalog;

private:
    int packages_ = 0;
};

TEST_F(MapGeneratorConfigTest, ReadsTheMapsRowsAndChunkScenes) {
    MapGenerator generator;
    ASSERT_TRUE(configure(generator)) << generator.last_error();
    EXPECT_EQ(generator.last_error(), "");
    ASSERT_TRUE(generator.rule());
    EXPECT_EQ(generator.rule()->id(), "gen_forest");
    EXPECT_EQ(generator.rule()->active_distance(), 900);
    EXPECT_EQ(generator.runtime()->id(), "runtime_forest");
    const ForestRule& rule = generator.forest_rule();
    EXPECT_EQ(rule.grid_size, (Cell{96, 64}));
    EXPECT_EQ(rule.cell_size, 64);
    EXPECT_EQ(rule.corridor_width, 3);
    EXPECT_EQ(rule.extra_links, 2);
    EXPECT_EQ(rule.max_attempts, 4);
    EXPECT_EQ(rule.container_count, 20);
    EXPECT_EQ(rule.encounter_count, 13);
    EXPECT_EQ(rule.landmark_count, 6);
    EXPECT_EQ(rule.heal_container_id, "container_heal");
    EXPECT_EQ(generator.config_version(), pack.config_version);

    // Two of the three chunk rows belong to map_forest; chunk_elsewhere is left out although its
    // scene is readable.
    ASSERT_EQ(generator.templates().size(), 2u);
    const ChunkTemplate& a = generator.templates()[0];
    EXPECT_EQ(a.id, "chunk_a");
    EXPECT_EQ(a.size, (Cell{9, 7}));
    EXPECT_EQ(a.weight, 30);
    EXPECT_EQ(a.blocks, (std::vector<Cell>{{-4, -3}, {4, 3}}));
    EXPECT_EQ(a.slots, (std::vector<Cell>{{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -2}}));
    const ChunkTemplate& b = generator.templates()[1];
    EXPECT_EQ(b.id, "chunk_b");
    EXPECT_EQ(b.size, (Cell{11, 9}));
    ASSERT_EQ(b.slots.size(), 8u);
    EXPECT_EQ(b.slots.back(), (Cell{1, -1}));
    // The version is the first 16 hex digits (64 bits) of a SHA-256 over the templates' text, so
    // it follows the chunk content without a number kept by hand.
    EXPECT_EQ(generator.template_version(),
              engine::Sha256::hex(MapGenerator::template_text(generator.templates())).substr(0, 16));

    ASSERT_EQ(generator.groups().size(), 2u);
    EXPECT_EQ(generator.groups()[0].id, "group_outer");
    EXPECT_EQ(generator.groups()[0].risk, "outer");
    EXPECT_EQ(generator.groups()[1].id, "group_inner");
    EXPECT_EQ(generator.groups()[1].weight, 20);
    // Entries carry the monster's id, not that of the entry row, and keep row order: entry_1, then
    // entry_3.
    ASSERT_EQ(generator.groups()[1].entries.size(), 2u);
    EXPECT_EQ(generator.groups()[1].entries[0].id, "monster_bat");
    EXPECT_EQ(generator.groups()[1].entries[1].id, "monster_slug");
    EXPECT_EQ(generator.groups()[1].entries[1].count, 2);
    ASSERT_EQ(generator.exits().size(), 3u);
    EXPECT_EQ(generator.exits()[2]->id(), "point_exit_shortcut");
}

TEST_F(MapGeneratorConfigTest, AConfiguredGeneratorBuildsAPlayableLayout) {
    MapGenerator generator;
    ASSERT_TRUE(configure(generator)) << generator.last_error();
    // Covers the whole path from pack rows and scenes to a finished layout. Validating the result
    // again below checks the returned value itself.
    const MapLayout layout = generator.generate("pack-seed");
    ASSERT_FALSE(layout.empty()) << generator.last_error();
    EXPECT_EQ(MapValidator::validate(layout), "");
    EXPECT_EQ(layout.config_version, pack.config_version);
    EXPECT_EQ(layout.container_count, 20);
    for (const MapExit& exit : layout.exits) {
        // Each marker key has a row in this pack, so no exit may lack its definition. It is
        // asserted before the next line reads through it.
        ASSERT_TRUE(exit.definition) << exit.uid;
        EXPECT_EQ(exit.definition->id(), "point_" + exit.uid);
    }
    for (const MapRoom& room : layout.rooms) EXPECT_TRUE(room.template_id == "chunk_a" || room.template_id == "chunk_b");
}

TEST_F(MapGeneratorConfigTest, MissingParametersFailConfiguration) {
    // One way to lack a parameter: change edits the pack before it is loaded, and map_id is the
    // map asked for. The last two cases leave the pack alone and vary only the map.
    struct Case {
        const char* name;
        std::function<void(fixture::PackFixture&)> change;
        std::string map_id = "map_forest";
    };
    const std::vector<Case> cases = {
        {"no generation rule", [](fixture::PackFixture& p) { p.rows("map_generation") = Json::array(); }},
        {"no runtime row", [](fixture::PackFixture& p) { p.rows("map_runtime") = Json::array(); }},
        {"no chunk", [](fixture::PackFixture& p) {
             Json& chunks = p.rows("map_chunk");
             // Only the forest chunks go. The chunk of map_other stays, so the failure shows that
             // another map's chunks are not borrowed.
             chunks.erase(std::remove_if(chunks.begin(), chunks.end(), [](const Json& r) { return r["map_id"] == "map_forest"; }),
                          chunks.end());
         }},
        {"no group", [](fixture::PackFixture& p) {
             // The entries go too, so that none is left naming a group that is gone.
             p.rows("spawn_group_entry") = Json::array();
             p.rows("spawn_group") = Json::array();
         }},
        {"two extraction points", [](fixture::PackFixture& p) { p.rows("extraction_point").erase(1); }},
        {"four extraction points", [](fixture::PackFixture& p) {
             // The new row repeats the exit_north key, which makes four rows but still three
             // distinct keys: the number of rows decides.
             p.add_row("extraction_point", "point_extra", {{"map_id", "map_forest"}, {"marker_key", "exit_north"}, {"channel_ms", 1}});
         }},
        {"a map without forest rows", [](fixture::PackFixture&) {}, "map_other"},
        {"an unknown map", [](fixture::PackFixture&) {}, "map_nowhere"},
    };
    for (const Case& c : cases) {
        // The copy is put back at the end of the loop, so a change made for one case does not
        // reach the next.
        fixture::PackFixture saved = pack;
        c.change(pack);
        MapGenerator generator;
        EXPECT_FALSE(configure(generator, c.map_id)) << c.name;
        EXPECT_EQ(generator.last_error(), "缺少地图生成参数") << c.name;
        // After a failed configuration generate() must give an empty layout and report the same
        // error, not work from absent templates.
        EXPECT_TRUE(generator.generate("seed").empty()) << c.name;
        EXPECT_EQ(generator.last_error(), "缺少地图生成参数") << c.name;
        pack = saved;
    }
}

TEST_F(MapGeneratorConfigTest, AnUnreadableChunkSceneFailsInsteadOfBuildingFromNothing) {
    // The rows of chunk_b stay and only its scene vanishes. chunk_a is still readable, yet the
    // whole configuration must fail: quietly dropping a chunk would change the layouts that seeds
    // give.
    inspector.remove("assets/forest/chunks/chunk_b.scene.json");
    MapGenerator generator;
    EXPECT_FALSE(configure(generator));
    EXPECT_EQ(generator.last_error(), "缺少地图生成参数");
}

TEST_F(MapGeneratorConfigTest, ReconfiguringForgetsThePreviousMap) {
    MapGenerator generator;
    ASSERT_TRUE(configure(generator));
    ASSERT_FALSE(generator.generate("first").empty());
    // Uses the catalog already loaded, so the map id is all that differs from the successful call.
    // The failure must clear the old rule and templates, or generate() would go on making forest
    // layouts for a refused map.
    EXPECT_FALSE(generator.configure(*catalog, inspector, "map_other"));
    EXPECT_TRUE(generator.templates().empty());
    EXPECT_FALSE(generator.rule());
    EXPECT_TRUE(generator.generate("first").empty());
}

}  // namespace
}  // namespace game
