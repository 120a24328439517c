/*
 * Writes small configuration packs to temporary directories, damages them in one chosen way and
 * checks the status and exact message of the load, then checks the queries of packs that loaded.
 * Damage goes in at one of three points: in the rows before writing, in the manifest while it is
 * written, or in the files afterwards, which decides whether digests still match. Most tests
 * replace the cross-table validation stage with one that accepts everything, so that only the
 * loader's rules speak. The later tests follow record pointers across several loads to tell reused
 * records from newly decoded ones.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "engine/core/json_writer.h"
#include "engine/core/sha256.h"
#include "support/pack_fixture.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using fixture::PackFixture;
using fixture::TempDir;

// Changes the first match only. A missing pattern is recorded as a test failure and the text comes
// back unchanged, so a case whose pattern no longer fits the written JSON cannot pass unnoticed as
// a damaged pack. It uses EXPECT because the fatal ASSERT macros cannot be used in a function that
// returns a value.
std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no " << from << " in " << text.substr(0, 200);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// GoogleTest builds a new object for each test, so the pack, the temporary directory and the
// package counter start afresh and tests do not see each other's changes.
class ConfigCatalogTest : public ::testing::Test {
protected:
    // Later tests lean on these rows: item has exactly two, which the row_count cases expect, and
    // item_a is left without a category so that its default can be read back. The drops of
    // monster_moss are split by one of monster_slug, so a look-up by monster has to gather rows
    // that are not neighbours.
    void SetUp() override {
        pack.add_row("item", "item_a");
        pack.add_row("item", "item_b", {{"category", "armor"}});
        pack.add_row("localization", "text_hello", {{"zh_cn", "你好"}});
        pack.add_row("monster", "monster_moss");
        pack.add_row("monster", "monster_slug");
        pack.add_row("loot_pool", "pool_a");
        pack.add_row("monster_drop", "drop_1", {{"monster_id", "monster_moss"}, {"loot_pool_id", "pool_a"}});
        pack.add_row("monster_drop", "drop_2", {{"monster_id", "monster_slug"}, {"loot_pool_id", "pool_a"}});
        pack.add_row("monster_drop", "drop_3", {{"monster_id", "monster_moss"}, {"loot_pool_id", "pool_a"}});
        pack.add_row("effect", "effect_heal", {{"effect_type", "heal"}, {"amount", 5}});
    }

    // The loader's own rules, apart from the cross-table stage that later rules fill.
    static void loader_only(ConfigCatalog& catalog) {
        // An empty text from the stage means accepted. This has to be called before load_pack,
        // since these small packs lack rows that the full set of rules asks for.
        catalog.set_validation_stage([](const RawTables&, ResourceInspector&) { return std::string(); });
    }

    // Carries the result out of load(), whose catalog is destroyed on return.
    struct Outcome {
        ConfigCatalog::LoadStatus status;
        std::string message;
    };

    // Writes the pack into a fresh package, lets `after` change files, loads it with a new catalog.
    Outcome load(const std::function<void(Json&)>& edit = {},
                 const std::function<void(const fs::path& dir)>& after = {}) {
        // A new directory for each call, package_1, package_2 and so on, keeps files damaged by
        // one case out of the next.
        const fs::path root = dir / ("package_" + std::to_string(++packages_));
        // The order matters: edit changes the manifest as part of the write, while after sees
        // finished files. A table file changed in after therefore no longer matches the digest in
        // the manifest, and the load stops there.
        const fs::path pack_dir = pack.write(root, edit);
        if (after) after(pack_dir);
        ConfigCatalog catalog(root, nullptr);
        loader_only(catalog);
        const ConfigCatalog::LoadStatus status = catalog.load_pack();
        return {status, catalog.last_error()};
    }

    PackFixture pack;
    TempDir dir;

private:
    int packages_ = 0;
};

TEST_F(ConfigCatalogTest, LoadsAPackWhole) {
    const fs::path root = dir / "package";
    pack.write(root);
    ConfigCatalog catalog(root, nullptr);
    loader_only(catalog);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    EXPECT_EQ(catalog.last_error(), "");
    EXPECT_EQ(catalog.table_count(), 73);
    std::int64_t rows = 0;
    // The expected total is summed from the pack instead of written as a number, so rows the
    // fixture brings along by itself are counted too.
    for (const std::string& table : ConfigTypes::table_names()) rows += static_cast<std::int64_t>(pack.rows(table).size());
    EXPECT_EQ(catalog.row_count(), rows);
    EXPECT_EQ(catalog.config_version(), "0.0.test");
    EXPECT_EQ(catalog.get_rows("asset").size(), pack.rows("asset").size());
}

// One way to damage a pack, with edit and after passed on to load(). The expected status is not
// stored, because it follows from whether message is empty.
struct BreakCase {
    const char* what;
    std::function<void(Json& manifest)> edit;
    std::function<void(const fs::path& dir)> after;
    std::string message;  // empty: the load succeeds
};

TEST_F(ConfigCatalogTest, ManifestRules) {
    // A real digest serves as raw material for the malformed ones: in upper case it has the right
    // length but the wrong letters, and without its first character it has 63 digits instead of
    // 64.
    const std::string item_sha = engine::Sha256::hex(pack.file_text("item"));
    // Edits the manifest as text, for spellings that must reach the loader exactly as written,
    // such as 1.0 in place of 1. The manifest carries no digest of its own, so such an edit is
    // judged only by the manifest rules.
    const auto write_manifest = [](const std::function<std::string(std::string)>& change) {
        return [change](const fs::path& d) {
            TempDir::write_file(d / "manifest.json", change(TempDir::read_file(d / "manifest.json")));
        };
    };
    const auto set = [](const char* key, Json value) { return [key, value](Json& m) { m[key] = value; }; };
    const auto erase = [](const char* key) { return [key](Json& m) { m.erase(key); }; };
    std::string upper = item_sha;
    // The character is taken as unsigned char because toupper is undefined for negative values
    // other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // Numbers are compared by value, so 1.0 and 2.0 are accepted where 1 and 2 are expected, but
    // the same number as a text is refused. The cases for repeated and unknown names overwrite an
    // existing descriptor instead of adding one: the count stays at 73, and the check of the names
    // is reached instead of the check of the count.
    const std::vector<BreakCase> cases = {
        {"manifest holds an array", {}, write_manifest([](std::string) { return std::string("[]"); }),
         "manifest.json: invalid or missing object. "},
        {"schema_version 1.0", {}, write_manifest([](std::string t) { return replace_once(t, "\"schema_version\": 1", "\"schema_version\": 1.0"); }), ""},
        {"schema_version as a text", set("schema_version", "1"), {}, "Unsupported schema_version"},
        {"schema_version 2", set("schema_version", 2), {}, "Unsupported schema_version"},
        {"schema_version missing", erase("schema_version"), {}, "Unsupported schema_version"},
        {"schema_hash of another schema", set("schema_hash", engine::Sha256::hex("other")), {},
         "manifest: schema does not match generated definitions"},
        {"config_version empty", set("config_version", ""), {}, "manifest: missing config_version"},
        {"config_version missing", erase("config_version"), {}, "manifest: missing config_version"},
        {"config_version a number", set("config_version", 1), {}, "manifest: missing config_version"},
        {"config_version one blank", set("config_version", " "), {}, ""},
        {"source_hash in upper case", set("source_hash", upper), {}, "manifest: invalid source_hash"},
        {"source_hash too short", set("source_hash", item_sha.substr(1)), {}, "manifest: invalid source_hash"},
        {"generated_types_sha256 missing", erase("generated_types_sha256"), {}, "manifest: invalid generated_types_sha256"},
        {"tables an object", set("tables", Json::object()), {}, "manifest: tables must be an array"},
        {"72 tables", [](Json& m) { m["tables"].erase(m["tables"].size() - 1); }, {}, "manifest: wrong number of tables"},
        {"74 tables", [](Json& m) { m["tables"].push_back(m["tables"][0]); }, {}, "manifest: wrong number of tables"},
        {"descriptor not an object", [](Json& m) { m["tables"][5] = 5; }, {}, "manifest: table descriptor must be an object"},
        {"table named twice", [](Json& m) { PackFixture::descriptor(m, "upgrade") = PackFixture::descriptor(m, "item"); }, {},
         "manifest: unknown or repeated table item"},
        {"unknown table", [](Json& m) { PackFixture::descriptor(m, "item")["name"] = "items"; }, {},
         "manifest: unknown or repeated table items"},
        {"descriptor without a name", [](Json& m) { PackFixture::descriptor(m, "item").erase("name"); }, {},
         "manifest: unknown or repeated table "},
        {"path in upper case", [](Json& m) { PackFixture::descriptor(m, "item")["path"] = "item.JSON"; }, {},
         "manifest: invalid path for item"},
        {"path behind ./", [](Json& m) { PackFixture::descriptor(m, "item")["path"] = "./item.json"; }, {},
         "manifest: invalid path for item"},
        {"path missing", [](Json& m) { PackFixture::descriptor(m, "item").erase("path"); }, {}, "manifest: invalid path for item"},
        {"digest in upper case", [upper](Json& m) { PackFixture::descriptor(m, "item")["sha256"] = upper; }, {},
         "item: SHA-256 mismatch or missing file"},
        {"digest missing", [](Json& m) { PackFixture::descriptor(m, "item").erase("sha256"); }, {},
         "item: SHA-256 mismatch or missing file"},
        {"table file changed by one byte", {},
         [](const fs::path& d) { TempDir::write_file(d / "item.json", TempDir::read_file(d / "item.json") + " "); },
         "item: SHA-256 mismatch or missing file"},
        {"table file missing", {}, [](const fs::path& d) { fs::remove(d / "item.json"); }, "item: SHA-256 mismatch or missing file"},
        {"row_count one short", [](Json& m) { PackFixture::descriptor(m, "item")["row_count"] = 1; }, {}, "item: row_count mismatch"},
        {"row_count as a text", [](Json& m) { PackFixture::descriptor(m, "item")["row_count"] = "2"; }, {}, "item: row_count mismatch"},
        {"row_count 2.0", {},
         write_manifest([](std::string t) {
             // The path line is part of the pattern because replace_once takes the first match,
             // and a bare row_count of 2 could belong to another table. The line break and the six
             // blanks must match the layout in which the manifest is written.
             return replace_once(t, "\"path\": \"item.json\",\n      \"row_count\": 2", "\"path\": \"item.json\",\n      \"row_count\": 2.0");
         }),
         ""},
    };
    for (const BreakCase& c : cases) {
        // Each case writes a whole new package, so the cases are independent and can be reordered.
        const Outcome outcome = load(c.edit, c.after);
        EXPECT_EQ(outcome.message, c.message) << c.what;
        EXPECT_EQ(outcome.status, c.message.empty() ? ConfigCatalog::LoadStatus::ok : ConfigCatalog::LoadStatus::invalid_data)
            << c.what;
    }
}

TEST_F(ConfigCatalogTest, ReaderMessagesNameTheFile) {
    const fs::path root = dir / "package";
    const fs::path pack_dir = pack.write(root);
    ConfigCatalog catalog(root, nullptr);
    loader_only(catalog);

    // One catalog is loaded again and again while the files under it change, so each fault must be
    // cleared before the next is set up; otherwise the earlier one would be reported again.
    fs::remove(pack_dir / "manifest.json");
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "manifest.json: invalid or missing object. Cannot read " + (pack_dir / "manifest.json").string());

    // Only regular files are read: a pipe would block the load and a device would never end.
    ASSERT_EQ(::mkfifo((pack_dir / "manifest.json").c_str(), 0600), 0);
    // Opening a pipe for reading waits for a writer, and none exists here. A loader that opened it
    // would hang the test instead of failing it.
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "manifest.json: invalid or missing object. Cannot read " + (pack_dir / "manifest.json").string());
    fs::remove(pack_dir / "manifest.json");
    // The path is a symbolic link, so the kind of file has to be judged by what the link points
    // to. The old entry is removed first because create_symlink fails on a name that exists.
    fs::create_symlink("/dev/zero", pack_dir / "manifest.json");
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "manifest.json: invalid or missing object. Cannot read " + (pack_dir / "manifest.json").string());
    fs::remove(pack_dir / "manifest.json");
    // The manifest has to be valid again before a table file is tried, since table files are only
    // looked at once the manifest has been accepted.
    pack.write(root);
    fs::remove(pack_dir / "item.json");
    fs::create_symlink("/dev/zero", pack_dir / "item.json");
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    // For a table file, an unreadable path and a wrong digest share one message, unlike the
    // manifest, whose message carries the reader's reason.
    EXPECT_EQ(catalog.last_error(), "item: SHA-256 mismatch or missing file");
    // The link is removed before the pack is written again, so that item.json comes back as a
    // regular file.
    fs::remove(pack_dir / "item.json");
    pack.write(root);

    // The comma after the only member makes the parser expect another key, and it meets the
    // closing brace on the third line instead. That is where the 3 in the position checked below
    // comes from.
    const std::string broken = "{\n  \"schema_version\": 1,\n}\n";
    TempDir::write_file(pack_dir / "manifest.json", broken);
    // A separate reader parses the same text under the same path to supply the expected wording,
    // so the test does not repeat the reader's message by hand.
    engine::JsonReader reader;
    Json ignored;
    ASSERT_FALSE(reader.parse(broken, (pack_dir / "manifest.json").string(), ignored));
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "manifest.json: invalid or missing object. " + reader.last_error());
    EXPECT_NE(catalog.last_error().find("manifest.json:3 "), std::string::npos) << catalog.last_error();

    // A directory other than the default, given relative to the package root.
    pack.write(root / "other");
    // The default directory still holds the broken manifest at this point, so a successful load
    // shows that the files were really read from alt.
    fs::rename(root / "other" / "data" / "generated", root / "alt");
    EXPECT_EQ(catalog.load_pack("alt"), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
}

TEST_F(ConfigCatalogTest, TableFileRules) {
    // The manifest follows the file text, so the digest matches what the file holds.
    const auto with_text = [this](const char* table, const std::string& text, std::size_t rows) {
        // The text is stored in the pack when with_text is called, before the pack is written,
        // while the row count is set later by the returned edit. Both are needed: without the
        // edit, a case whose number of rows differs from the pack's would stop at the row_count
        // check.
        pack.set_file_text(table, text);
        return [table, rows](Json& m) { PackFixture::descriptor(m, table)["row_count"] = static_cast<double>(rows); };
    };
    // The replacements below rely on the compact form of this text, with no blanks after colons or
    // commas, and on max_stack being 1 in the fixture's row.
    const std::string item_a = engine::JsonWriter::write(pack.rows("item")[0]);
    struct Case {
        const char* what;
        std::function<std::function<void(Json&)>()> setup;
        std::string message;
    };
    // Each setup is a function and not a finished edit, because calling with_text changes the
    // shared pack; run while the list is built, the cases would overwrite each other's text. A row
    // without an id is reported as a question mark, and an id of the wrong type by its value. The
    // NUL case gives the length 8, one NUL and seven letters, because a plain C string would end
    // at the NUL.
    const std::vector<Case> cases = {
        {"object instead of array", [&] { return with_text("item", "{}", 0); }, "item: expected JSON array"},
        {"not JSON", [&] { return with_text("item", "[", 0); }, "item: expected JSON array"},
        {"row not an object", [&] { return with_text("item", "[1]", 1); }, "item: row is not an object"},
        {"extra key", [&] { return with_text("item", "[" + replace_once(item_a, "{", "{\"extra\":1,") + "]", 1); },
         "item/item_a: invalid fields or types"},
        {"missing key", [&] { return with_text("item", "[" + replace_once(item_a, "\"max_stack\":1,", "") + "]", 1); },
         "item/item_a: invalid fields or types"},
        {"no id", [&] { return with_text("item", "[" + replace_once(item_a, "\"id\":\"item_a\",", "") + "]", 1); },
         "item/?: invalid fields or types"},
        {"id not a text", [&] { return with_text("item", "[" + replace_once(item_a, "\"item_a\"", "5") + "]", 1); },
         "item/5: invalid fields or types"},
        {"duplicate id", [&] { return with_text("item", "[" + item_a + "," + item_a + "]", 2); }, "item/item_a: duplicate id"},
        {"empty table", [&] { return with_text("item", "[]", 0); }, ""},
        // The reader refuses what a lenient parser would quietly accept.
        {"key twice in a row", [&] { return with_text("item", "[" + replace_once(item_a, "{", "{\"id\":\"item_z\",") + "]", 1); },
         "item: expected JSON array"},
        {"number beyond a double", [&] { return with_text("item", "[" + replace_once(item_a, "\"max_stack\":1", "\"max_stack\":1e400") + "]", 1); },
         "item: expected JSON array"},
        {"byte-order mark", [&] { return with_text("item", "\xEF\xBB\xBF[" + item_a + "]", 1); }, ""},
        {"two byte-order marks", [&] { return with_text("item", "\xEF\xBB\xBF\xEF\xBB\xBF[" + item_a + "]", 1); },
         "item: expected JSON array"},
        // The whole file is the table: nothing may follow the rows behind a NUL byte.
        {"NUL and garbage after the rows",
         [&] { return with_text("item", "[" + item_a + "]" + std::string("\0garbage", 8), 1); },
         "item: expected JSON array"},
        {"white space after the rows", [&] { return with_text("item", "[" + item_a + "]\n\t \r\n", 1); }, ""},
        {"whole number a double cannot hold exactly", [&] {
             // 9007199254740993 is 2^53 + 1, and the nearest double is 9007199254740992. The text
             // is valid JSON, so the table parses and the refusal comes from the row's field
             // check, which is why the message names the row. The burn_rule row is added here
             // because no other case needs it.
             pack.add_row("burn_rule", "burn_a");
             const std::string burn = engine::JsonWriter::write(pack.rows("burn_rule")[0]);
             return with_text("burn_rule", "[" + replace_once(burn, "\"duration_ms\":1", "\"duration_ms\":9007199254740993") + "]", 1);
         }, "burn_rule/burn_a: invalid fields or types"},
    };
    for (const Case& c : cases) {
        // The setup alters the pack itself, so a copy is put back afterwards; without it the next
        // case would also load this case's text.
        PackFixture saved = pack;
        // This must run before load(), as it places the text that the written digest is taken
        // from.
        const auto edit = c.setup();
        const Outcome outcome = load(edit);
        EXPECT_EQ(outcome.message, c.message) << c.what;
        pack = saved;
    }
}

TEST_F(ConfigCatalogTest, ReferenceRules) {
    struct Case {
        const char* what;
        std::function<void(PackFixture&)> change;
        std::string message;
    };
    // The messages read as table, row and field, followed by the missing target. Ids need to be
    // unique within their table only, so item_a may exist in loot_pool as well. A row's own id can
    // be a reference too: a chain_sigil row must be named after an existing skill.
    const std::vector<Case> cases = {
        {"missing rarity", [](PackFixture& p) { p.rows("item")[0]["rarity_id"] = "rarity_none"; },
         "item/item_a/rarity_id: missing rarity/rarity_none"},
        {"texture field naming a scene", [](PackFixture& p) { p.rows("item")[1]["icon_asset_id"] = "asset_scene_fixture"; },
         "item/item_b/icon_asset_id: wrong asset type"},
        {"null in a nullable reference", [](PackFixture& p) {
             p.add_row("spawn_point", "spawn_a", {{"monster_id", nullptr}, {"loot_container_id", nullptr}});
         }, ""},
        {"same id in two tables", [](PackFixture& p) { p.add_row("loot_pool", "item_a"); }, ""},
        {"id that names its skill", [](PackFixture& p) { p.add_row("chain_sigil", "skill_fixture"); }, ""},
        {"id without its skill", [](PackFixture& p) {
             // The row is added under a skill that exists and renamed afterwards, so its id then
             // points to a skill that is in no table.
             p.add_row("chain_sigil", "skill_fixture");
             p.rows("chain_sigil")[0]["id"] = "skill_none";
         }, "chain_sigil/skill_none/id: missing skill/skill_none"},
    };
    for (const Case& c : cases) {
        PackFixture saved = pack;
        c.change(pack);
        // The changes are made to rows before writing, so the digests and row counts are right and
        // only the reference checks can object.
        EXPECT_EQ(load().message, c.message) << c.what;
        pack = saved;
    }
}

TEST_F(ConfigCatalogTest, WhichFaultComesFirst) {
    // Reversing the descriptors puts monster before item, which makes the manifest's order differ
    // from the order of names and lets the two be told apart.
    const auto reversed = [](Json& m) { std::reverse(m["tables"].begin(), m["tables"].end()); };
    // File checks follow the manifest's order of descriptors ...
    const Outcome files = load(reversed, [](const fs::path& d) {
        for (const char* table : {"item", "monster"}) TempDir::write_file(d / (std::string(table) + ".json"), "[] ");
    });
    // Both files were changed after the manifest was written, so both digests are wrong; monster
    // is reported because its descriptor now comes first.
    EXPECT_EQ(files.message, "monster: SHA-256 mismatch or missing file");
    // ... reference checks the ascending order of table names.
    pack.rows("item")[0]["rarity_id"] = "rarity_none";
    // Now both tables hold a broken reference. The manifest is reversed again, yet item must be
    // reported, because i comes before m in the names.
    pack.rows("monster")[0]["attack_skill_id"] = "skill_none";
    EXPECT_EQ(load(reversed).message, "item/item_a/rarity_id: missing rarity/rarity_none");
    // A file-level fault anywhere comes before any reference fault.
    const Outcome both = load({}, [](const fs::path& d) { TempDir::write_file(d / "world_drop.json", "[] "); });
    // The two broken references are still in the pack, and world_drop sorts after both tables, so
    // its message can win only if the file checks of all tables are finished before references are
    // looked at.
    EXPECT_EQ(both.message, "world_drop: SHA-256 mismatch or missing file");
}

TEST_F(ConfigCatalogTest, GeneratedTypesFileInThePackage) {
    const fs::path root = dir / "package";
    pack.write(root);
    // The path is relative to the package root, not to the directory that holds the manifest and
    // the tables.
    const fs::path header = root / ConfigCatalog::GENERATED_TYPES_PATH;
    ConfigCatalog catalog(root, nullptr);
    loader_only(catalog);
    // Absent: nothing to compare.
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    // Present: its digest must be the manifest's.
    TempDir::write_file(header, "// other types\n");
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "manifest: generated types do not match this configuration pack");
    // The digest is taken over the exact bytes written above, line break included.
    pack.write(root, [](Json& m) { m["generated_types_sha256"] = engine::Sha256::hex("// other types\n"); });
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
}

TEST_F(ConfigCatalogTest, ValidationStageSeesRawTablesAndCanRefuse) {
    const fs::path root = dir / "package";
    pack.write(root);
    ConfigCatalog catalog(root, nullptr);
    std::vector<std::string> seen_items;
    std::size_t seen_tables = 0;
    // This stage replaces the default one and records what it is given. It fills locals by
    // reference, so the catalog must not be loaded after they have gone. The text it returns
    // becomes last_error unchanged, and since it is not empty the load is refused.
    catalog.set_validation_stage([&](const RawTables& tables, ResourceInspector&) {
        seen_tables = tables.size();
        for (const Json& row : tables.at("item")) seen_items.push_back(row["id"].get<std::string>());
        return std::string("world_drop: fade_ms exceeds lifetime_ms");
    });
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "world_drop: fade_ms exceeds lifetime_ms");
    EXPECT_EQ(seen_tables, 73u);
    // The ids arrive in file order, and each appears once; a stage that ran twice in one load
    // would list them twice.
    EXPECT_EQ(seen_items, (std::vector<std::string>{"item_a", "item_b"}));
    EXPECT_EQ(catalog.table_count(), 0) << "nothing is committed";
}

// The queries are called after a load that found no files: lists come back empty, a single look-up
// gives null, and text falls back to the id in square brackets, so callers need no check for a
// loaded catalog.
TEST_F(ConfigCatalogTest, EmptyCatalogAnswersEmpty) {
    ConfigCatalog catalog(dir / "nothing_here", nullptr);
    EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.table_count(), 0);
    EXPECT_EQ(catalog.row_count(), 0);
    EXPECT_EQ(catalog.config_version(), "");
    EXPECT_TRUE(catalog.get_rows("item").empty());
    EXPECT_EQ(catalog.get_item("item_a"), nullptr);
    EXPECT_TRUE(catalog.drops_for_monster("monster_moss").empty());
    EXPECT_EQ(catalog.text("text_hello"), "[text_hello]");
}

TEST_F(ConfigCatalogTest, FailedReloadKeepsTheEarlierPack) {
    const fs::path good = dir / "good";
    const fs::path bad = dir / "bad";
    // The version is written into the manifest at each write, so changing it between the two
    // writes gives the packages different versions to recognise them by.
    pack.config_version = "1.0.0";
    pack.write(good);
    pack.config_version = "2.0.0";
    pack.add_row("item", "item_c");
    pack.write(bad, [](Json& m) { m["source_hash"] = "nope"; });
    ConfigCatalog catalog(good, nullptr);
    loader_only(catalog);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    // This pointer is kept through both loads below. It shows first that a failed load leaves the
    // very same record in place, and later that a successful one does not destroy it.
    const auto item = catalog.get_item("item_a");
    ASSERT_NE(item, nullptr);

    // The directory lies outside the catalog's root, so the pack to load is not bound to the
    // package the catalog was created for.
    EXPECT_EQ(catalog.load_pack(bad / "data" / "generated"), ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(catalog.last_error(), "manifest: invalid source_hash");
    EXPECT_EQ(catalog.config_version(), "1.0.0");
    EXPECT_EQ(catalog.get_item("item_a"), item);
    // The refused pack did contain item_c, so finding it here would mean that part of the failed
    // load had been taken over.
    EXPECT_EQ(catalog.get_item("item_c"), nullptr);
    EXPECT_EQ(catalog.text("text_hello"), "你好");
    // The grouping of drops by monster is kept as well, not just the plain tables.
    EXPECT_EQ(catalog.drops_for_monster("monster_moss").size(), 2u);

    // A later good load replaces everything; records handed out before stay valid.
    pack.write(bad);
    ASSERT_EQ(catalog.load_pack(bad / "data" / "generated"), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    EXPECT_EQ(catalog.last_error(), "");
    EXPECT_EQ(catalog.config_version(), "2.0.0");
    EXPECT_NE(catalog.get_item("item_c"), nullptr);
    // The rows have equal content, but the record is a new object. The comparison is reliable
    // because the old record is still held and its address cannot have been given to the new one.
    EXPECT_NE(catalog.get_item("item_a"), item);
    EXPECT_EQ(item->id(), "item_a");
    EXPECT_EQ(item->category(), "material");
}

// A catalog that keeps parsed tables answers every load as a fresh catalog does, and reuses the
// records of the table files whose bytes it has seen.
TEST_F(ConfigCatalogTest, KeptTablesLoadAsAFreshCatalogDoes) {
    ConfigCatalog kept(dir.path(), nullptr);
    loader_only(kept);
    kept.keep_parsed_tables(true);
    // Writes the pack once and loads it into both catalogs, with a new one as the yardstick for
    // status, message and, on success, row count. The status is returned so that the caller can
    // also say whether this load was meant to succeed.
    const auto load_both = [&](const std::string& name, const std::function<void(Json&)>& edit = {}) {
        const fs::path pack_dir = pack.write(dir / name, edit);
        ConfigCatalog fresh(dir.path(), nullptr);
        loader_only(fresh);
        const ConfigCatalog::LoadStatus status = fresh.load_pack(pack_dir);
        EXPECT_EQ(kept.load_pack(pack_dir), status) << name;
        EXPECT_EQ(kept.last_error(), fresh.last_error()) << name;
        if (status == ConfigCatalog::LoadStatus::ok) {
            EXPECT_EQ(kept.row_count(), fresh.row_count()) << name;
        }
        return status;
    };
    ASSERT_EQ(load_both("first"), ConfigCatalog::LoadStatus::ok);
    const auto item = kept.get_item("item_a");
    const auto monster = kept.get_monster("monster_moss");

    ASSERT_EQ(load_both("same"), ConfigCatalog::LoadStatus::ok);
    // The pack was written to another directory, so reuse depends on the content of the file and
    // not on its path.
    EXPECT_EQ(kept.get_item("item_a"), item) << "the same bytes give the same records";

    // Other bytes of the same rows are parsed, but not decoded again.
    const PackFixture plain = pack;
    // Writing the rows with an indent of 4 changes the bytes, and with them the digest, but not
    // the values.
    pack.set_file_text("item", engine::JsonWriter::write(pack.rows("item"), 4));
    ASSERT_EQ(load_both("same_rows"), ConfigCatalog::LoadStatus::ok);
    EXPECT_EQ(kept.get_item("item_a"), item);
    pack = plain;

    pack.add_row("item", "item_c");
    ASSERT_EQ(load_both("more_items"), ConfigCatalog::LoadStatus::ok);
    EXPECT_NE(kept.get_item("item_c"), nullptr);
    EXPECT_NE(kept.get_item("item_a"), item) << "a changed file is decoded anew";
    // Reuse is decided table by table: the new item row does not cost the monster records, whose
    // file is unchanged.
    EXPECT_EQ(kept.get_monster("monster_moss"), monster);

    // Failed loads, by their file checks and by their rows, keep nothing wrong and lose nothing.
    EXPECT_EQ(load_both("row_count", [](Json& m) { PackFixture::descriptor(m, "monster")["row_count"] = 5.0; }),
              ConfigCatalog::LoadStatus::invalid_data);
    // The copy includes item_c, which the check after the failed loads looks for.
    const PackFixture saved = pack;
    // The manifest's digest and the row count of 1 both fit this text, so the file checks pass and
    // the load fails on the row itself, which is not an object. That is a later point than the
    // wrong row_count of the load before.
    pack.set_file_text("item", "[1]");
    EXPECT_EQ(load_both("broken_items", [](Json& m) { PackFixture::descriptor(m, "item")["row_count"] = 1.0; }),
              ConfigCatalog::LoadStatus::invalid_data);
    EXPECT_EQ(kept.last_error(), "item: row is not an object");
    pack = saved;
    ASSERT_EQ(load_both("again"), ConfigCatalog::LoadStatus::ok);
    // The pointer dates from the first load, so the monster records have survived two failed
    // loads, one of which failed on the monster table itself.
    EXPECT_EQ(kept.get_monster("monster_moss"), monster);
    EXPECT_NE(kept.get_item("item_c"), nullptr);

    // Switching this off also drops what was kept so far. The next load decodes the unchanged
    // monster file again, so the record differs although the bytes are the same.
    kept.keep_parsed_tables(false);
    ASSERT_EQ(load_both("after"), ConfigCatalog::LoadStatus::ok);
    EXPECT_NE(kept.get_monster("monster_moss"), monster) << "nothing kept any more";
}

TEST_F(ConfigCatalogTest, Queries) {
    const fs::path root = dir / "package";
    pack.write(root);
    ConfigCatalog catalog(root, nullptr);
    loader_only(catalog);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();

    // Lists are copies: changing one leaves the next answer as it was.
    auto items = catalog.get_rows("item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->id(), "item_a");
    // The returned list is turned round and emptied to show that neither its order nor its length
    // is tied to what the catalog stores.
    std::reverse(items.begin(), items.end());
    items.clear();
    EXPECT_EQ(catalog.get_rows("item").size(), 2u);
    EXPECT_EQ(catalog.get_rows("item")[0]->id(), "item_a");
    // An unknown table name is answered like an empty table, so a misspelt name gives no error
    // here.
    EXPECT_TRUE(catalog.get_rows("items").empty());

    // This look-up takes the table by name and returns fields by name, while get_item and the
    // templates choose the table by type.
    EXPECT_EQ(catalog.get_definition("item", "item_b")->field("category"), "armor");
    EXPECT_EQ(catalog.get_definition("item", ""), nullptr);
    EXPECT_EQ(catalog.get_definition("items", "item_a"), nullptr);
    EXPECT_EQ(catalog.get_definition("item", "item_z"), nullptr);
    ASSERT_NE(catalog.get_item("item_b"), nullptr);
    EXPECT_EQ(catalog.get_item("item_b")->category(), "armor");
    EXPECT_EQ(catalog.get_monster("monster_moss")->id(), "monster_moss");
    EXPECT_EQ(catalog.get_effect("effect_heal")->amount(), 5);
    EXPECT_EQ(catalog.get_item("monster_moss"), nullptr) << "typed look-ups stay in their table";
    EXPECT_EQ(catalog.rows<ItemDef>().size(), 2u);
    EXPECT_EQ(catalog.get<LocalizationDef>("text_hello")->zh_cn(), "你好");

    EXPECT_EQ(catalog.text("text_hello"), "你好");
    EXPECT_EQ(catalog.text("text_missing"), "[text_missing]");

    auto drops = catalog.drops_for_monster("monster_moss");
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0]->id(), "drop_1");
    // The position in the answer follows the file: drop_2 belongs to monster_slug and is left out,
    // which makes drop_3 the second entry.
    EXPECT_EQ(drops[1]->id(), "drop_3");
    drops.clear();
    EXPECT_EQ(catalog.drops_for_monster("monster_moss").size(), 2u);
    EXPECT_EQ(catalog.drops_for_monster("monster_slug").size(), 1u);
    EXPECT_TRUE(catalog.drops_for_monster("monster_none").empty());
    // pool_a exists but has no entries, while monster_none above does not exist at all. Both give
    // an empty list, so the answer does not tell an unknown key from one without rows.
    EXPECT_EQ(catalog.entries_for_pool("pool_a").size(), 0u);
    EXPECT_TRUE(catalog.spawns_for_map("map_fixture").empty());
    EXPECT_TRUE(catalog.extractions_for_map("map_fixture").empty());
}

TEST_F(ConfigCatalogTest, RelationsKeepFileOrderPerKey) {
    // The points are added in the order c, a, b, and only point_a goes to the other map. The
    // expected answer c, b therefore fails both for a list sorted by id and for one that mixes up
    // the maps.
    for (const char* id : {"point_c", "point_a", "point_b"}) {
        pack.add_row("extraction_point", id, {{"map_id", std::string(id) == "point_a" ? "map_other" : "map_fixture"}});
    }
    // Both maps need a row so that the map_id references resolve. Adding them after the rows that
    // name them is fine, because references are checked only when the written pack is loaded.
    pack.ensure_row("map", "map_fixture");
    pack.ensure_row("map", "map_other");
    pack.add_row("loot_pool_entry", "entry_2", {{"loot_pool_id", "pool_a"}});
    pack.add_row("loot_pool_entry", "entry_1", {{"loot_pool_id", "pool_a"}});
    pack.add_row("spawn_point", "spawn_a", {{"map_id", "map_other"}});
    const fs::path root = dir / "package";
    pack.write(root);
    ConfigCatalog catalog(root, nullptr);
    loader_only(catalog);
    ASSERT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
    const auto exits = catalog.extractions_for_map("map_fixture");
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0]->id(), "point_c");
    EXPECT_EQ(exits[1]->id(), "point_b");
    EXPECT_EQ(catalog.extractions_for_map("map_other").size(), 1u);
    const auto entries = catalog.entries_for_pool("pool_a");
    ASSERT_EQ(entries.size(), 2u);
    // entry_2 was added before entry_1, so it comes first; sorting by id would turn the two round.
    EXPECT_EQ(entries[0]->id(), "entry_2");
    // Using at() means that an empty answer throws and fails the test, where an index would read
    // past the end of the list.
    EXPECT_EQ(catalog.spawns_for_map("map_other").at(0)->id(), "spawn_a");
}

}  // namespace
}  // namespace game
