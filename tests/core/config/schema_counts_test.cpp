// Guards the hand-edited table definitions in content/schema/: their file layout,
// the field model and the fixed counts the generated types and the loader rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Compared as text with the pattern written in the definitions and never run as an expression, so
// even an equivalent spelling of it would fail.
constexpr const char* ID_PATTERN = "^[a-z][a-z0-9_]*$";

// clang-format off
const std::vector<std::string> TABLE_NAMES = {
    "asset", "audio_clip", "audio_rule", "bestiary_entry", "bestiary_reward", "burn_rule",
    "burning_ground", "chain_sigil", "collection_entry", "collection_rule", "consumable",
    "consumable_rule", "currency_exchange", "economy_rule", "effect", "enemy_attack",
    "enemy_hit_audio", "enemy_hit_audio_rule", "enemy_performance", "enemy_scaling",
    "enemy_spawn_entry", "enemy_spawn_rule", "enemy_visual", "equipment", "extraction_point",
    "ground_targeting", "inventory_rule", "item", "item_economy", "localization", "loot_container",
    "loot_pool", "loot_pool_entry", "map", "map_chunk", "map_generation", "map_runtime",
    "meteor_rule", "monster", "monster_drop", "player", "player_projectile", "profile_default",
    "projectile_homing", "projectile_splash", "projectile_status", "raid_rule", "rarity",
    "rewarded_ad", "rift_auto_skill", "rift_card", "rift_card_level", "rift_offer_rule",
    "rift_rule", "rift_supply", "shop_offer", "sign_in_reward", "sign_in_rule", "skill",
    "spawn_group", "spawn_group_entry", "spawn_point", "starting_item", "status_effect",
    "summon_exchange", "summon_pool", "summon_reward", "tower_enemy", "tower_layout",
    "tower_obstacle", "tower_rule", "upgrade", "world_drop"};
// clang-format on

// Attribute keys of a field, in the order every definition writes them.
const std::vector<std::string> FIELD_KEYS = {"name",       "title",    "type",    "min",
                                             "max",        "enum",     "pattern", "ref",
                                             "asset_kind", "nullable", "unique",  "description"};

struct LoadedTable {
    std::string file_stem;
    // Kept beside the parsed document because parsing drops the whitespace, and one test checks
    // the file's last byte.
    std::string raw;
    // The ordered JSON type keeps keys as the file writes them; with a sorting type the checks on
    // key order would mean nothing.
    Json doc;
};

// The text attribute, or "" when it is missing or not a text, so a malformed
// definition fails an expectation instead of aborting the run.
std::string text_of(const Json& def, const char* key) {
    const auto it = def.find(key);
    return it != def.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One field definition together with the name of its table. The definition is borrowed from
// tables_, so a Field is valid only as long as that vector is left unchanged.
struct Field {
    std::string table;
    const Json* def;
    // Gives "item.max_stack" style names, the form in which the expected sets below are written.
    std::string key() const { return table + "." + text_of(*def, "name"); }
};

// Loads the schema folder once for the whole suite and shares it through static members, which the
// tests only read. Loading problems are kept as text in load_error_ and turned into a failure
// before each test body.
class SchemaCountsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static members outlive a run of the suite. When the tests are repeated in one process,
        // leftovers would double the tables from 73 to 146.
        tables_.clear();
        load_error_.clear();
        // CTest names the package root; a direct run of the binary falls back on the
        // source tree the build was configured from.
        const char* root = std::getenv("SLIME_RAID_PACKAGE");
#ifdef SLIME_SOURCE_ROOT
        // An empty variable counts as unset. Otherwise the path would start at "content" and
        // depend on the working directory.
        if (root == nullptr || *root == '\0') {
            root = SLIME_SOURCE_ROOT;
        }
#endif
        // Same condition again, because a build without the macro, or with an empty one, still has
        // no root at this point.
        if (root == nullptr || *root == '\0') {
            load_error_ = "SLIME_RAID_PACKAGE is not set";
            return;
        }
        const fs::path dir = fs::path(root) / "content" / "schema";
        // With an error code the iterator does not throw when the folder cannot be opened; it
        // equals the end iterator, the loop runs zero times, and the check after the loop reports
        // the reason.
        std::error_code ec;
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().extension() == ".json") {
                paths.push_back(entry.path());
            }
        }
        if (ec) {
            load_error_ = "cannot list " + dir.string() + ": " + ec.message();
            return;
        }
        // Directory order is unspecified, while the file list is later compared in order with
        // TABLE_NAMES. Sorting with the extension still attached matches that list, because '.'
        // sorts before '_': loot_pool.json comes ahead of loot_pool_entry.json.
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            // Binary mode keeps line endings as they are on disk. A file that cannot be opened
            // reads as empty text, which fails to parse and so ends up in load_error_.
            std::ifstream in(path, std::ios::binary);
            // The extra parentheses around the first iterator keep the line from being read as a
            // function declaration.
            std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            try {
                tables_.push_back({path.stem().string(), raw, Json::parse(raw)});
            } catch (const nlohmann::json::exception& e) {
                // Appends instead of stopping, so one run names every file that does not parse.
                load_error_ += path.string() + ": " + e.what() + "\n";
            }
        }
    }

    // A fatal failure here keeps the test body from running, so no test works on a partly loaded
    // schema.
    void SetUp() override { ASSERT_TRUE(load_error_.empty()) << load_error_; }

    // Flattens the tables into one list, in file order and then field order. The table name comes
    // from the document, not the file; EveryTableHasOneFileNamedAfterIt holds the two equal.
    static std::vector<Field> all_fields() {
        std::vector<Field> fields;
        for (const auto& table : tables_) {
            // Must bind by reference: the address of def is stored, and the address of a loop copy
            // would dangle.
            for (const auto& def : table.doc.at("fields")) {
                fields.push_back({text_of(table.doc, "name"), &def});
            }
        }
        return fields;
    }

    // "table.field" of every field carrying the attribute.
    static std::set<std::string> fields_with(const std::string& attribute) {
        std::set<std::string> keys;
        for (const auto& field : all_fields()) {
            // Looks at presence only, so a written false would count as well.
            // FieldsKeepTheAttributeModel rules that out by accepting only true for flags.
            if (field.def->contains(attribute)) {
                keys.insert(field.key());
            }
        }
        return keys;
    }

    static inline std::vector<LoadedTable> tables_;
    // Empty means that every file was found and parsed.
    static inline std::string load_error_;
};

TEST_F(SchemaCountsTest, EveryTableHasOneFileNamedAfterIt) {
    std::vector<std::string> stems;
    for (const auto& table : tables_) {
        SCOPED_TRACE(table.file_stem);
        stems.push_back(table.file_stem);
        const Json& doc = table.doc;
        ASSERT_TRUE(doc.is_object());
        std::vector<std::string> keys;
        for (const auto& item : doc.items()) {
            keys.push_back(item.key());
        }
        // One comparison covers three rules: no key missing, none added, and all in this order.
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"name", "title", "description", "schema_version", "fields"}));
        // contains() has to come first, since reading a missing key with [] on a const document is
        // undefined. ASSERT also ends the whole test, so after such a file the later ones are not
        // examined.
        ASSERT_TRUE(doc.contains("name") && doc["name"].is_string());
        EXPECT_EQ(doc["name"].get<std::string>(), table.file_stem);
        // A missing key becomes null here and fails the comparison instead of throwing.
        EXPECT_EQ(doc.value("schema_version", Json()), Json(1));
        EXPECT_TRUE(doc.value("title", Json()).is_string() && !doc["title"].get<std::string>().empty());
        EXPECT_TRUE(doc.value("description", Json()).is_string() &&
                    !doc["description"].get<std::string>().empty());
        ASSERT_TRUE(doc.contains("fields") && doc["fields"].is_array() && !doc["fields"].empty());
        EXPECT_TRUE(!table.raw.empty() && table.raw.back() == '\n') << "missing trailing newline";
    }
    // Compares whole lists, so a new, removed or renamed file fails until TABLE_NAMES is changed
    // with it.
    EXPECT_EQ(stems, TABLE_NAMES);
}

TEST_F(SchemaCountsTest, FieldsKeepTheAttributeModel) {
    const std::set<std::string> types = {"string", "int", "float", "bool"};
    for (const auto& table : tables_) {
        // Declared inside the table loop, so names must be unique within a table but may recur
        // across tables.
        std::set<std::string> names;
        for (const auto& def : table.doc.at("fields")) {
            SCOPED_TRACE(table.file_stem + "." + def.value("name", std::string("?")));
            std::vector<std::string> keys;
            for (const auto& item : def.items()) {
                keys.push_back(item.key());
            }
            // Takes the known attributes that this field has, in their fixed order. For a field
            // written as type, name the result is name, type, so the lists differ; an unknown
            // attribute appears only in keys and makes them differ too.
            std::vector<std::string> expected;
            std::copy_if(FIELD_KEYS.begin(), FIELD_KEYS.end(), std::back_inserter(expected),
                         [&](const std::string& k) { return def.contains(k); });
            EXPECT_EQ(keys, expected) << "unknown attribute or attributes out of order";

            ASSERT_TRUE(def.contains("name") && def["name"].is_string());
            EXPECT_TRUE(names.insert(def["name"].get<std::string>()).second) << "field repeated";
            ASSERT_TRUE(def.contains("type") && def["type"].is_string());
            const std::string type = def["type"].get<std::string>();
            EXPECT_TRUE(types.count(type)) << type;
            for (const char* text : {"title", "description"}) {
                EXPECT_TRUE(def.contains(text) && def[text].is_string() &&
                            !def[text].get<std::string>().empty())
                    << text;
            }
            for (const char* bound : {"min", "max"}) {
                if (def.contains(bound)) {
                    EXPECT_TRUE(def[bound].is_number()) << bound;
                    EXPECT_TRUE(type == "int" || type == "float") << bound << " on " << type;
                }
            }
            if (def.contains("min") && def.contains("max")) {
                // Equal bounds are allowed and pin the field to a single value.
                EXPECT_LE(def["min"].get<double>(), def["max"].get<double>());
            }
            for (const char* flag : {"nullable", "unique"}) {
                if (def.contains(flag)) {
                    // Leaving the flag out is the one way to say no; an explicit false fails.
                    EXPECT_EQ(def[flag], Json(true)) << flag << " is written only as true";
                }
            }
            if (def.contains("enum")) {
                ASSERT_TRUE(def["enum"].is_array() && !def["enum"].empty());
                std::set<std::string> values;
                for (const auto& v : def["enum"]) {
                    ASSERT_TRUE(v.is_string());
                    EXPECT_TRUE(values.insert(v.get<std::string>()).second) << "enum value repeated";
                }
            }
        }
    }
}

TEST_F(SchemaCountsTest, FirstFieldOfEveryTableIsThePatternedId) {
    for (const auto& table : tables_) {
        SCOPED_TRACE(table.file_stem);
        const Json& fields = table.doc.at("fields");
        ASSERT_TRUE(fields.is_array() && !fields.empty());
        const Json& id = fields.front();
        EXPECT_EQ(id.value("name", std::string()), "id");
        EXPECT_EQ(id.value("type", std::string()), "string");
        EXPECT_EQ(id.value("pattern", std::string()), ID_PATTERN);
        // Tests presence, so even a nullable set to false is refused on an id.
        EXPECT_FALSE(id.contains("nullable"));
    }
}

TEST_F(SchemaCountsTest, AttributeCountsMatchTheFieldModel) {
    const auto fields = all_fields();
    EXPECT_EQ(tables_.size(), 73u);
    // The total ties in with the split by type below: 214 + 160 + 60 + 5 = 439. A field without a
    // type would be counted under the empty name and break that comparison.
    EXPECT_EQ(fields.size(), 439u);

    std::map<std::string, int> by_type;
    for (const auto& field : fields) {
        ++by_type[text_of(*field.def, "type")];
    }
    EXPECT_EQ(by_type,
              (std::map<std::string, int>{{"string", 214}, {"int", 160}, {"float", 60}, {"bool", 5}}));

    // attribute, fields carrying it, the only type it may sit on ("" for numbers)
    struct Expectation {
        const char* attribute;
        size_t count;
        // Null means that the attribute may sit on a field of any type.
        const char* only_type;
    };
    // Several counts depend on each other, so a schema edit often moves more than one. min is 220
    // because all 160 ints and 60 floats carry it; pattern is 76, which is 73 ids plus the three
    // fields listed in NamedFieldSetsAreExact; asset_kind is 27, which is 21 textures plus 6
    // scenes.
    const Expectation expectations[] = {
        {"min", 220, ""},          {"max", 188, ""},        {"enum", 32, "string"},
        {"pattern", 76, "string"}, {"ref", 108, "string"},  {"asset_kind", 27, "string"},
        {"nullable", 13, nullptr}, {"unique", 23, nullptr},
    };
    for (const auto& e : expectations) {
        SCOPED_TRACE(e.attribute);
        size_t count = 0;
        for (const auto& field : fields) {
            if (!field.def->contains(e.attribute)) {
                continue;
            }
            // Counted before the type rules, since the null case leaves this pass early and would
            // otherwise never be counted.
            ++count;
            const std::string type = text_of(*field.def, "type");
            if (e.only_type == nullptr) {
                continue;
            }
            // Reads the first character, which is why the null case must already be gone.
            if (*e.only_type == '\0') {
                EXPECT_TRUE(type == "int" || type == "float") << field.key();
            } else {
                EXPECT_EQ(type, e.only_type) << field.key();
            }
        }
        EXPECT_EQ(count, e.count);
    }

    for (const auto& field : fields) {
        const std::string type = text_of(*field.def, "type");
        if (type == "int" || type == "float") {
            EXPECT_TRUE(field.def->contains("min")) << field.key() << " has no min";
        }
        if (field.def->contains("pattern")) {
            EXPECT_EQ((*field.def)["pattern"], Json(ID_PATTERN)) << field.key();
        }
    }

    std::map<std::string, int> asset_kinds;
    for (const auto& field : fields) {
        if (field.def->contains("asset_kind")) {
            ++asset_kinds[(*field.def)["asset_kind"].get<std::string>()];
        }
    }
    EXPECT_EQ(asset_kinds, (std::map<std::string, int>{{"texture", 21}, {"scene", 6}}));
}

TEST_F(SchemaCountsTest, NamedFieldSetsAreExact) {
    // Names catch what counts cannot: if one field loses the attribute and another gains it, the
    // total stays at 13 but this set changes.
    EXPECT_EQ(fields_with("nullable"),
              (std::set<std::string>{
                  "consumable.effect_id", "consumable.status_effect_id", "equipment.profession",
                  "loot_container.equipment_pool_id", "loot_pool_entry.item_id", "loot_pool_entry.weight",
                  "loot_pool_entry.chance_bp", "shop_offer.item_id", "shop_offer.player_id",
                  "spawn_point.monster_id", "spawn_point.loot_container_id", "summon_reward.item_id",
                  "upgrade.prerequisite_id"}));
    EXPECT_EQ(fields_with("unique"),
              (std::set<std::string>{
                  "bestiary_entry.monster_id", "bestiary_entry.sort_order",   "collection_entry.monster_id",
                  "collection_entry.item_id",  "collection_entry.sort_order", "item_economy.item_id",
                  "consumable.item_id",        "enemy_hit_audio.monster_id",  "enemy_hit_audio.path",
                  "map_generation.map_id",     "tower_rule.map_id",           "rift_rule.map_id",
                  "rift_card.effect",          "rift_auto_skill.card_id",     "rift_supply.kind",
                  "enemy_visual.monster_id",   "equipment.item_id",           "shop_offer.player_id",
                  "summon_exchange.player_id", "sign_in_reward.day",          "enemy_spawn_rule.map_id",
                  "map_runtime.map_id",        "starting_item.item_id"}));

    std::set<std::string> patterned_non_id;
    std::set<std::string> skill_keyed;
    std::set<std::string> ints_without_max;
    for (const auto& field : all_fields()) {
        const Json& def = *field.def;
        const bool is_id = text_of(def, "name") == "id";
        if (def.contains("pattern") && !is_id) {
            patterned_non_id.insert(field.key());
        }
        // In these tables the row's own id is also a reference, and it may point only at skill.
        if (is_id && def.contains("ref")) {
            EXPECT_EQ(text_of(def, "ref"), "skill") << field.key();
            skill_keyed.insert(field.table);
        }
        // Ints without a max are listed by name, so leaving out an upper bound takes a deliberate
        // change here.
        if (text_of(def, "type") == "int" && !def.contains("max")) {
            ints_without_max.insert(field.key());
        }
    }
    EXPECT_EQ(patterned_non_id, (std::set<std::string>{"extraction_point.marker_key",
                                                       "spawn_point.marker_key", "rewarded_ad.provider_id"}));
    EXPECT_EQ(skill_keyed,
              (std::set<std::string>{"chain_sigil", "ground_targeting", "meteor_rule", "player_projectile",
                                     "projectile_homing", "projectile_splash", "projectile_status"}));
    EXPECT_EQ(ints_without_max, (std::set<std::string>{"burn_rule.duration_ms", "burn_rule.tick_ms",
                                                       "burn_rule.damage", "burning_ground.duration_ms",
                                                       "burning_ground.check_ms", "meteor_rule.flight_ms"}));
}

TEST_F(SchemaCountsTest, OnlyThreeBoundsAreReal) {
    std::map<std::string, double> real_bounds;
    for (const auto& field : all_fields()) {
        for (const char* bound : {"min", "max"}) {
            if (!field.def->contains(bound)) {
                continue;
            }
            const Json& value = (*field.def)[bound];
            // The spelling in the file decides: a bound written as 1.0 parses as a real and would
            // join the map, while 1 would not.
            if (value.is_number_float()) {
                real_bounds[field.key() + "." + bound] = value.get<double>();
            } else {
                EXPECT_TRUE(value.is_number_integer()) << field.key() << "." << bound;
            }
        }
    }
    // Exact comparison of doubles works here, because the number in the file and the literal in
    // this list round to the same nearest double.
    EXPECT_EQ(real_bounds, (std::map<std::string, double>{{"audio_rule.fade_seconds.min", 0.05},
                                                          {"tower_rule.portal_rotation_speed.min", 0.1},
                                                          {"tower_rule.portal_pulse.max", 0.1}}));
}

TEST_F(SchemaCountsTest, ReferencesNameExistingTablesAndAssetKindsSitOnAssetRefs) {
    // References are checked against the expected names, not the loaded files; the file list test
    // keeps those two in step.
    const std::set<std::string> names(TABLE_NAMES.begin(), TABLE_NAMES.end());
    for (const auto& field : all_fields()) {
        const Json& def = *field.def;
        if (def.contains("ref")) {
            // Must stop here, as converting a value that is not text would throw before the field
            // is named in a message.
            ASSERT_TRUE(def["ref"].is_string()) << field.key();
            EXPECT_TRUE(names.count(def["ref"].get<std::string>()))
                << field.key() << " refers to unknown table " << def["ref"];
        }
        if (def.contains("asset_kind")) {
            // A field with asset_kind but no ref yields null here and fails, so a kind cannot
            // stand without its reference.
            EXPECT_EQ(def.value("ref", Json()), Json("asset")) << field.key();
            const Json& kind = def["asset_kind"];
            EXPECT_TRUE(kind == "texture" || kind == "scene") << field.key() << " " << kind;
        }
    }
}

}  // namespace
}  // namespace game
