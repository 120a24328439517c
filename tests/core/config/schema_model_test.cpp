/*
 * Tests how table definitions are checked and reduced to a digest. Small helpers assemble JSON
 * text, add_table judges one definition at a time, and finish then judges what needs the whole
 * set: refs, repeated tables and clashing type names. A refused call leaves its reason in
 * last_error, of which the tests match a part. Once finish succeeds, the tables stand in name
 * order, and canonical_text and schema_hash are taken over that list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/generated/config_types.h"
#include "core/config/schema_model.h"
#include "engine/core/json_reader.h"
#include "engine/core/sha256.h"

namespace game {
namespace {

using engine::Json;

// EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
// that returns Json. After a failed parse the test is marked as failed but goes on with whatever
// out holds.
Json parse(const std::string& text) {
    engine::JsonReader reader;
    Json out;
    EXPECT_TRUE(reader.parse(text, "test", out)) << reader.last_error();
    return out;
}

// The name, pattern and type given here reappear in the canonical text expected further down, so
// an edit to them must be repeated there; title and description do not.
const char* const ID = R"({"name": "id", "title": "编号", "type": "string", "pattern": "^[a-z][a-z0-9_]*$", "description": "行键"})";

// The id always comes first, as the model demands. Whatever is passed as extra_fields is joined on
// directly behind it and must therefore bring its own leading comma.
std::string table(const std::string& name, const std::string& extra_fields) {
    return R"({"name": ")" + name + R"(", "title": "表", "description": "说明", "schema_version": 1, "fields": [)" + ID +
           extra_fields + "]}";
}

// The result begins with a comma and a space so that several fields can be chained behind the id.
// The case that wants a field in first place cuts those two characters off with substr(2).
std::string field(const std::string& attributes) {
    return R"(, {"title": "字段", "description": "说明", )" + attributes + "}";
}

TEST(SchemaModelTest, RefusesDefinitionsTheGeneratorCannotServe) {
    struct Case {
        const char* what;
        std::string definition;
        const char* message;  // a part of last_error
    };
    // Some attributes are valid only in combination: min 2 and max 1 are each fine alone but not
    // together, and asset_kind needs ref to be asset, so ref t does not do. nullable is either
    // left out or true, which makes an explicit false an error and not a default. Field names are
    // also held against C++ keywords and against names the record itself uses.
    const std::vector<Case> cases = {
        {"unknown table key", R"({"name": "t", "title": "t", "description": "d", "schema_version": 1, "fields": [)" +
                                  std::string(ID) + R"(], "extra": 1})",
         "unknown key extra"},
        {"first field not the id", R"({"name": "t", "title": "t", "description": "d", "schema_version": 1, "fields": [)" +
                                       field(R"("name": "a", "type": "int")").substr(2) + "]}",
         "first field"},
        {"schema version 2", R"({"name": "t", "title": "t", "description": "d", "schema_version": 2, "fields": [)" +
                                 std::string(ID) + "]}",
         "schema_version"},
        {"missing title", R"({"name": "t", "description": "d", "schema_version": 1, "fields": [)" + std::string(ID) + "]}",
         "missing title"},
        {"double underscore in a table name", table("a__b", ""), "single underscores"},
        {"unknown type", table("t", field(R"("name": "a", "type": "text")")), "type must be"},
        {"unknown field attribute", table("t", field(R"("name": "a", "type": "int", "minimum": 1)")), "unknown attribute minimum"},
        {"min above max", table("t", field(R"("name": "a", "type": "int", "min": 2, "max": 1)")), "min is above max"},
        {"bound on a text", table("t", field(R"("name": "a", "type": "string", "min": 1)")), "needs an int or float"},
        {"enum on an int", table("t", field(R"("name": "a", "type": "int", "enum": ["1"])")), "enum needs a string"},
        {"repeated enum value", table("t", field(R"("name": "a", "type": "string", "enum": ["x", "x"])")), "repeated"},
        {"invalid pattern", table("t", field(R"("name": "a", "type": "string", "pattern": "(")")), "valid regular expression"},
        {"asset kind without asset ref", table("t", field(R"("name": "a", "type": "string", "ref": "t", "asset_kind": "texture")")),
         "needs ref asset"},
        {"nullable false", table("t", field(R"("name": "a", "type": "string", "nullable": false)")), "only ever true"},
        {"C++ keyword as field name", table("t", field(R"("name": "default", "type": "string")")), "reserved"},
        {"record member as field name", table("t", field(R"("name": "field", "type": "string")")), "reserved"},
        {"repeated field", table("t", field(R"("name": "a", "type": "string")") + field(R"("name": "a", "type": "int")")),
         "field a repeated"},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps the tables and errors of one case out of the next.
        SchemaModel model;
        // Parsing without exceptions yields a discarded value on bad text. Ruling that out first
        // makes sure the refusal comes from the model and not from a typo in the case.
        const Json definition = engine::Json::parse(c.definition, nullptr, false);
        ASSERT_FALSE(definition.is_discarded()) << c.what;
        EXPECT_FALSE(model.add_table(definition, "content/schema/t.json")) << c.what;
        EXPECT_NE(model.last_error().find(c.message), std::string::npos) << c.what << ": " << model.last_error();
    }
}

TEST(SchemaModelTest, FinishChecksNamesAcrossTables) {
    {
        SchemaModel model;
        // add_table accepts the unknown ref, since the table it names could still be added; the
        // name is judged in finish.
        ASSERT_TRUE(model.add_table(parse(table("t", field(R"("name": "a", "type": "string", "ref": "missing")"))), "t"));
        EXPECT_FALSE(model.finish());
        EXPECT_NE(model.last_error().find("ref names no table missing"), std::string::npos) << model.last_error();
    }
    {
        // "a_1b" and "a1b" would both be A1bDef.
        SchemaModel model;
        ASSERT_TRUE(model.add_table(parse(table("a_1b", "")), "x"));
        ASSERT_TRUE(model.add_table(parse(table("a1b", "")), "y"));
        EXPECT_FALSE(model.finish());
        EXPECT_NE(model.last_error().find("A1bDef"), std::string::npos) << model.last_error();
    }
    {
        SchemaModel model;
        ASSERT_TRUE(model.add_table(parse(table("t", "")), "x"));
        // The second t is accepted too and the clash surfaces in finish, so a caller has to check
        // both results.
        ASSERT_TRUE(model.add_table(parse(table("t", "")), "y"));
        EXPECT_FALSE(model.finish());
        EXPECT_NE(model.last_error().find("defined twice"), std::string::npos) << model.last_error();
    }
}

TEST(SchemaModelTest, CanonicalFormLeavesOutTextsForAuthors) {
    SchemaModel model;
    // zeta goes in before alpha so that the order checked below cannot simply be the order of the
    // calls.
    ASSERT_TRUE(model.add_table(parse(table("zeta", field(R"("name": "v", "type": "float", "min": 0.05, "max": 3)"))), "z"));
    ASSERT_TRUE(model.add_table(parse(table("alpha", field(R"("name": "k", "type": "string", "enum": ["b", "a"], "ref": "zeta", "nullable": true, "unique": true)"))), "a"));
    ASSERT_TRUE(model.finish());
    // This has to be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(model.tables().size(), 2u);
    EXPECT_EQ(model.tables()[0].name, "alpha");
    EXPECT_EQ(model.find("zeta"), &model.tables()[1]);
    // Object keys come out alphabetically and absent attributes are left out, while fields and
    // enum values keep their written order: "b" stays before "a". The max of 3 is written without
    // a decimal point.
    EXPECT_EQ(SchemaModel::canonical_text(model.tables()),
              R"([{"fields":[{"name":"id","pattern":"^[a-z][a-z0-9_]*$","type":"string"},)"
              R"({"enum":["b","a"],"name":"k","nullable":true,"ref":"zeta","type":"string","unique":true}],)"
              R"("name":"alpha","schema_version":1},)"
              R"({"fields":[{"name":"id","pattern":"^[a-z][a-z0-9_]*$","type":"string"},)"
              R"({"max":3,"min":0.05,"name":"v","type":"float"}],"name":"zeta","schema_version":1}])");

    // Titles and descriptions do not change the digest.
    SchemaModel retitled;
    std::string text = table("zeta", field(R"("name": "v", "type": "float", "min": 0.05, "max": 3)"));
    // find returns the first match, which is the description of the table itself; those of its
    // fields stay as they were. The length is counted in bytes, as replace expects.
    text.replace(text.find("说明"), std::string("说明").size(), "另一种说明");
    ASSERT_TRUE(retitled.add_table(parse(text), "z"));
    ASSERT_TRUE(retitled.add_table(parse(table("alpha", field(R"("name": "k", "type": "string", "enum": ["b", "a"], "ref": "zeta", "nullable": true, "unique": true)"))), "a"));
    ASSERT_TRUE(retitled.finish());
    EXPECT_EQ(SchemaModel::schema_hash(retitled.tables()), SchemaModel::schema_hash(model.tables()));
}

TEST(SchemaModelTest, GeneratedDefinitionsCarryTheirOwnDigest) {
    // The constant tables compiled into the game give back exactly the digest generated with them.
    EXPECT_EQ(SchemaModel::schema_hash(ConfigTypes::SCHEMAS), ConfigTypes::SCHEMA_HASH);
}

TEST(SchemaModelTest, TypeNames) {
    // Each part between underscores gets a capital, the parts are joined and Def is added:
    // loot_pool_entry gives Loot, Pool, Entry, Def.
    EXPECT_EQ(SchemaModel::type_name("asset"), "AssetDef");
    EXPECT_EQ(SchemaModel::type_name("loot_pool_entry"), "LootPoolEntryDef");
    EXPECT_EQ(SchemaModel::type_name("enemy_hit_audio_rule"), "EnemyHitAudioRuleDef");
    EXPECT_EQ(SchemaModel::type_name("world_drop"), "WorldDropDef");
}

}  // namespace
}  // namespace game
