/*
 * Runs the packgen program as a child process and compares the pack and C++ types it generates
 * with what the sources call for. One test regenerates the repository's committed outputs into a
 * temporary directory and compares them byte for byte. The others use a fixture that writes two
 * small tables, asset and item, whose rows and field order the expected texts depend on. Digests
 * are recomputed in process, so the manifest, the generated header and the schema model have to
 * agree with each other. Faulty sources are made by changing one thing in the good set before a
 * run.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/generated/config_types.h"
#include "core/config/generated/config_types_digest.h"
#include "core/config/schema_model.h"
#include "engine/core/json_reader.h"
#include "engine/core/sha256.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using fixture::ProcessRun;
using fixture::TempDir;

fs::path packgen() {
    return ProcessRun::build_program("tools/packgen/packgen", "SLIME_PACKGEN");
}

// A text that does not parse is recorded as a failure, but the function still returns, so the
// caller's comparisons run on whatever the reader left in the result.
Json read_json(const fs::path& path) {
    engine::JsonReader reader;
    Json out;
    EXPECT_TRUE(reader.parse(TempDir::read_file(path), path.string(), out)) << reader.last_error();
    return out;
}

// Sorted because a directory iterator promises no order, and the callers compare whole lists.
// Subfolders are not entered, and a folder that does not exist makes the iterator throw.
std::vector<std::string> files_under(const fs::path& root, const char* folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Regenerating from the committed sources gives the committed pack and types, byte for byte, and
// the shipped pack has nothing the lint calls an error.
TEST(PackgenTest, CommittedOutputsAreCurrent) {
    ASSERT_TRUE(fs::exists(packgen())) << packgen() << " is not built";
    const fs::path root = SLIME_SOURCE_ROOT;
    TempDir out;
    // With --out the generated files land in the temporary directory, where the loop below reads
    // them, and the committed ones stay as they are.
    const ProcessRun::Result result = ProcessRun::run(packgen(), {"--root", root.string(), "--check", "--strict", "--out", out.path().string()});
    ASSERT_EQ(result.exit_status, 0) << "run ./build/tools/packgen/packgen from the repository root:\n" << result.err;
    for (const char* folder : {"data/generated", "src/core/config/generated"}) {
        const std::vector<std::string> fresh = files_under(out.path(), folder);
        // Comparing the whole lists also catches a committed file that is no longer generated,
        // which the loop over the fresh names would pass by.
        EXPECT_EQ(fresh, files_under(root, folder)) << folder;
        for (const std::string& name : fresh) {
            EXPECT_EQ(TempDir::read_file(out / folder / name), TempDir::read_file(root / folder / name)) << folder << "/" << name;
        }
    }
    // The types this test was built with are the committed ones, and the manifest names them.
    const Json manifest = read_json(root / "data/generated/manifest.json");
    // The header on disk, the digest constant compiled into this test and the manifest entry must
    // all give the same value, so a test built against an older header fails here.
    std::string header_sha;
    ASSERT_TRUE(engine::Sha256::file_hex(root / "src/core/config/generated/config_types.h", header_sha));
    EXPECT_EQ(header_sha, GENERATED_TYPES_SHA256);
    EXPECT_EQ(manifest["generated_types_sha256"], header_sha);
    EXPECT_EQ(manifest["schema_hash"], std::string(ConfigTypes::SCHEMA_HASH));
    EXPECT_EQ(manifest["tables"].size(), ConfigTypes::table_names().size());
}

// The text swapped is the table's description in asset.json. With its quotes it cannot match the
// shorter title "资源". If it were absent, find would give npos and replace would throw
// std::out_of_range, so an edit to the fixture's wording has to be made here too.
std::string replace_title(std::string text) {
    const std::string from = "\"资源表\"";
    text.replace(text.find(from), from.size(), "\"资源总表\"");
    return text;
}

// A small set of sources of our own, to see what packgen makes of them.
class PackgenSourcesTest : public ::testing::Test {
public:
    // Besides the framework's call before each test, RefusesInvalidSources calls this by hand to
    // restore the sources for each case. The members are public because the lambdas there reach
    // them through a PackgenSourcesTest reference, which protected access from a derived test
    // class would not allow.
    void SetUp() override {
        write("content/pack.json", R"({"config_version": "1.2.3"})");
        write("content/schema/asset.json", R"({"name": "asset", "title": "资源", "description": "资源表", "schema_version": 1,
  "fields": [
    {"name": "id", "title": "编号", "type": "string", "pattern": "^[a-z][a-z0-9_]*$", "description": "行键"},
    {"name": "kind", "title": "类型", "type": "string", "enum": ["scene", "texture"], "description": "类型"},
    {"name": "path", "title": "路径", "type": "string", "description": "路径"}]})");
        // Field order matters: max_stack is at position 1 and note at position 4, counted from 0,
        // and the accessors expected in the generated header use those positions.
        write("content/schema/item.json", R"({"name": "item", "title": "物品", "description": "物品表", "schema_version": 1,
  "fields": [
    {"name": "id", "title": "编号", "type": "string", "pattern": "^[a-z][a-z0-9_]*$", "description": "行键"},
    {"name": "max_stack", "title": "堆叠", "type": "int", "min": 1, "max": 99, "description": "上限"},
    {"name": "weight", "title": "重量", "type": "float", "min": 0.5, "description": "重量"},
    {"name": "icon_asset_id", "title": "图标", "type": "string", "ref": "asset", "asset_kind": "texture", "description": "图标"},
    {"name": "note", "title": "备注", "type": "string", "nullable": true, "description": "备注"}]})");
        // The second row exists so that a reference can point at an asset that is present but of
        // the wrong kind.
        write("content/tables/asset.json", R"([{"id": "asset_icon", "kind": "texture", "path": "art/icon.png"},
  {"id": "asset_room", "kind": "scene", "path": "maps/room.scene.json"}])");
        // 5.0 has to be written back as 5, and 99 and 0.5 sit exactly on the limits of max_stack
        // and weight, which are therefore inclusive.
        write("content/tables/item.json", R"([{"id": "item_a", "max_stack": 5.0, "weight": 1.25, "icon_asset_id": "asset_icon", "note": null},
  {"id": "item_b", "max_stack": 99, "weight": 0.5, "icon_asset_id": "asset_icon", "note": "草药"}])");
    }

    void write(const std::string& relative, const std::string& text) { ASSERT_TRUE(TempDir::write_file(dir / relative, text)); }

    // The root always comes first and the extra arguments follow it, so no run of this fixture
    // touches the repository.
    ProcessRun::Result run(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"--root", dir.path().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return ProcessRun::run(packgen(), arguments);
    }

    TempDir dir;
};

TEST_F(PackgenSourcesTest, WritesAByteStablePack) {
    const ProcessRun::Result first = run();
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(files_under(dir.path(), "data/generated"), (std::vector<std::string>{"asset.json", "item.json", "manifest.json"}));
    EXPECT_EQ(files_under(dir.path(), "src/core/config/generated"),
              (std::vector<std::string>{"config_types.cpp", "config_types.h", "config_types_digest.h"}));
    // One row per line, keys sorted, whole numbers without a fraction.
    const std::string item_text = TempDir::read_file(dir / "data/generated/item.json");
    EXPECT_EQ(item_text,
              "[\n{\"icon_asset_id\":\"asset_icon\",\"id\":\"item_a\",\"max_stack\":5,\"note\":null,\"weight\":1.25},\n"
              "{\"icon_asset_id\":\"asset_icon\",\"id\":\"item_b\",\"max_stack\":99,\"note\":\"草药\",\"weight\":0.5}\n]\n");

    const Json manifest = read_json(dir / "data/generated/manifest.json");
    EXPECT_EQ(manifest["schema_version"], 1.0);
    EXPECT_EQ(manifest["config_version"], "1.2.3");
    EXPECT_TRUE(engine::Sha256::is_digest_text(manifest["source_hash"]));
    const std::string header = TempDir::read_file(dir / "src/core/config/generated/config_types.h");
    EXPECT_EQ(manifest["generated_types_sha256"], engine::Sha256::hex(header));
    EXPECT_NE(TempDir::read_file(dir / "src/core/config/generated/config_types_digest.h").find(engine::Sha256::hex(header)),
              std::string::npos);
    ASSERT_EQ(manifest["tables"].size(), 2u);
    // The item table follows asset, and its digest is that of the very bytes of item.json read
    // above.
    EXPECT_EQ(manifest["tables"][1], Json({{"name", "item"}, {"path", "item.json"}, {"row_count", 2.0},
                                           {"sha256", engine::Sha256::hex(item_text)}}));
    // The schema digest is that of the definitions without their titles and descriptions.
    SchemaModel model;
    for (const char* name : {"asset", "item"}) {
        ASSERT_TRUE(model.add_table(read_json(dir / "content/schema" / (std::string(name) + ".json")), name));
    }
    // The icon_asset_id field of item refers to asset, so the model is finished only once both
    // definitions are in.
    ASSERT_TRUE(model.finish());
    EXPECT_EQ(manifest["schema_hash"], SchemaModel::schema_hash(model.tables()));
    EXPECT_NE(header.find("SCHEMA_HASH = \"" + SchemaModel::schema_hash(model.tables()) + "\""), std::string::npos);
    EXPECT_NE(header.find("class ItemDef final : public ConfigRecord"), std::string::npos);
    EXPECT_NE(header.find("std::int64_t max_stack() const { return int_at(1); }"), std::string::npos);
    // A nullable field is handed out as the JSON value itself, since a plain string could not tell
    // null from a text.
    EXPECT_NE(header.find("const nlohmann::json& note() const { return value_at(4); }"), std::string::npos);

    // Running again changes nothing, and the check agrees.
    std::map<std::string, std::string> before;
    for (const char* folder : {"data/generated", "src/core/config/generated"}) {
        for (const std::string& name : files_under(dir.path(), folder)) {
            before[std::string(folder) + "/" + name] = TempDir::read_file(dir / folder / name);
        }
    }
    const ProcessRun::Result second = run();
    ASSERT_EQ(second.exit_status, 0) << second.err;
    // Six files are three in each of the two output folders.
    EXPECT_NE(second.out.find("0 of 6 files written"), std::string::npos) << second.out;
    for (const auto& [path, text] : before) EXPECT_EQ(TempDir::read_file(dir / path), text) << path;
    EXPECT_EQ(run({"--check"}).exit_status, 0);

    // A title is not part of the schema digest, but it is part of the sources.
    write("content/schema/asset.json",
          replace_title(TempDir::read_file(dir / "content/schema/asset.json")));
    // A file that no source accounts for: the check must name it as unexpected, and the next full
    // run must delete it.
    write("data/generated/leftover.json", "[]");
    const ProcessRun::Result stale = run({"--check"});
    EXPECT_EQ(stale.exit_status, 1);
    EXPECT_NE(stale.err.find("stale data/generated/manifest.json"), std::string::npos) << stale.err;
    EXPECT_NE(stale.err.find("unexpected data/generated/leftover.json"), std::string::npos) << stale.err;
    // The header carries the schema digest, which leaves descriptions out, so the edit reaches the
    // manifest but not the types.
    EXPECT_EQ(stale.err.find("config_types.h"), std::string::npos) << "the types did not change:\n" << stale.err;
    ASSERT_EQ(run().exit_status, 0);
    EXPECT_FALSE(fs::exists(dir / "data/generated/leftover.json"));
    EXPECT_EQ(run({"--check"}).exit_status, 0);
}

TEST_F(PackgenSourcesTest, RefusesInvalidSources) {
    struct Case {
        const char* what;
        std::function<void(PackgenSourcesTest&)> change;
        std::string message;
    };
    // Builds a change that makes the given text the whole content of the item table. The row is
    // captured by value because the change runs long after the argument is gone. The text may hold
    // several rows, as the duplicate case does.
    const auto item_row = [](const std::string& row) {
        return [row](PackgenSourcesTest& t) { t.write("content/tables/item.json", "[" + row + "]"); };
    };
    // A fault within a row is reported under its table's file, while a broken reference, found
    // across tables, is reported under content/tables. For example, a max_stack of 0 is below the
    // minimum of 1, and asset_room exists but is a scene where a texture is asked for.
    const std::vector<Case> cases = {
        {"value out of range", item_row(R"({"id": "item_a", "max_stack": 0, "weight": 1, "icon_asset_id": "asset_icon", "note": null})"),
         "content/tables/item.json: item/item_a: invalid fields or types (field max_stack refuses 0)"},
        {"unknown key", item_row(R"({"id": "item_a", "max_stack": 1, "weight": 1, "icon_asset_id": "asset_icon", "note": null, "colour": 1})"),
         "item/item_a: invalid fields or types (unknown key colour)"},
        {"missing key", item_row(R"({"id": "item_a", "max_stack": 1, "weight": 1, "icon_asset_id": "asset_icon"})"),
         "item/item_a: invalid fields or types (missing key note)"},
        {"duplicate id", item_row(R"({"id": "item_a", "max_stack": 1, "weight": 1, "icon_asset_id": "asset_icon", "note": null},
                                     {"id": "item_a", "max_stack": 1, "weight": 1, "icon_asset_id": "asset_icon", "note": null})"),
         "content/tables/item.json: item/item_a: duplicate id"},
        {"missing reference", item_row(R"({"id": "item_a", "max_stack": 1, "weight": 1, "icon_asset_id": "asset_none", "note": null})"),
         "content/tables: item/item_a/icon_asset_id: missing asset/asset_none"},
        {"wrong asset kind", item_row(R"({"id": "item_a", "max_stack": 1, "weight": 1, "icon_asset_id": "asset_room", "note": null})"),
         "content/tables: item/item_a/icon_asset_id: wrong asset type"},
        {"not JSON", [](PackgenSourcesTest& t) { t.write("content/tables/item.json", "[\n{\n"); }, "content/tables/item.json:"},
        {"table without a definition", [](PackgenSourcesTest& t) { t.write("content/tables/extra.json", "[]"); },
         "content/tables/extra.json: no table definition extra"},
        {"missing table file", [](PackgenSourcesTest& t) { fs::remove(t.dir / "content/tables/asset.json"); },
         "content/tables/asset.json: cannot read"},
        {"definition named unlike its file", [](PackgenSourcesTest& t) {
             // Only the file is renamed; the definition inside still calls itself asset.
             fs::rename(t.dir / "content/schema/asset.json", t.dir / "content/schema/assets.json");
         }, "content/schema/assets.json: name must equal the file name assets"},
        {"invalid definition", [](PackgenSourcesTest& t) {
             t.write("content/schema/asset.json", R"({"name": "asset", "title": "t", "description": "d", "schema_version": 1, "fields": []})");
         }, "content/schema/asset.json: fields must be a non-empty array"},
        {"empty config_version", [](PackgenSourcesTest& t) { t.write("content/pack.json", R"({"config_version": ""})"); },
         "content/pack.json: config_version must be a non-empty text"},
        {"stray file among the definitions", [](PackgenSourcesTest& t) { t.write("content/schema/notes.md", "x"); },
         "content/schema/notes.md: not a table file"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(*this);
        const ProcessRun::Result result = run();
        EXPECT_EQ(result.exit_status, 1) << c.what;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
        // The directory is shared by the cases and no run in this test may succeed, so a manifest
        // written by one of them would fail this check from then on.
        EXPECT_FALSE(fs::exists(dir / "data/generated/manifest.json")) << c.what << ": nothing is written";
        // SetUp overwrites its own files but would leave extra.json, assets.json or notes.md in
        // place, and these would spoil the cases that follow.
        fs::remove_all(dir / "content");
    }
}

}  // namespace
}  // namespace game
