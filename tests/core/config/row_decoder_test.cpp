/*
 * Runs small JSON snippets through the config decoding code and compares the outcome with what the
 * game's rules expect. Text first becomes a Json value in parse(), then goes either to RowDecoder
 * with field definitions built by hand here, or to ConfigTypes with the game's real table names.
 * The hand-built part covers single values, patterns and the key set of a row; the rest covers the
 * table list and the typed records. Tests share only constants and helper functions, so they can
 * run in any order.
 */
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/generated/config_types.h"
#include "core/config/pattern_matcher.h"
#include "core/config/row_decoder.h"
#include "engine/core/json_reader.h"

namespace game {
namespace {

using engine::Json;

// EXPECT is used because ASSERT needs a function returning void. A snippet that does not parse is
// reported with the reader's error, and the test goes on with whatever is in out, so a typo in a
// case that expects refusal still shows up as a failure.
Json parse(const std::string& text) {
    engine::JsonReader reader;
    Json out;
    EXPECT_TRUE(reader.parse(text, "test", out)) << reader.last_error();
    return out;
}

// Filled by position in the case table, so the order of the members matters. The what text only
// labels a failure.
struct ValueCase {
    const char* what;
    FieldDef field;
    std::string value;  // JSON text, read as the game reads files
    bool passes;
};

// The case of the letters matters to the tests: "music" and "Mage" are near misses of entries in
// these lists and must be refused.
constexpr std::string_view BUSES[] = {"Music", "Ambience", "Environment"};
constexpr std::string_view PROFESSIONS[] = {"warrior", "archer", "mage"};

FieldDef text_field() {
    return FieldDef{.name = "name", .type = FieldType::string_type};
}
FieldDef id_field() {
    return FieldDef{.name = "id", .type = FieldType::string_type, .pattern = PatternMatcher::ID_PATTERN};
}
// A bound counts only when its has_ flag is set, so 0 can serve as a real limit. Called with no
// arguments it gives an int field without bounds.
FieldDef int_field(bool has_min = false, double min = 0, bool has_max = false, double max = 0) {
    return FieldDef{.name = "n", .type = FieldType::int_type, .has_min = has_min, .min = min, .has_max = has_max, .max = max};
}

TEST(RowDecoderTest, ValueTests) {
    // Equal bounds leave one legal value. Both ends are inclusive, so 7 passes while 6 and 8 fail.
    const FieldDef cycle = int_field(true, 7, true, 7);
    // The bound has a fraction on purpose: if it were cut to a whole number it would become 0, and
    // 0.049 would pass.
    const FieldDef real = FieldDef{.name = "r", .type = FieldType::float_type, .has_min = true, .min = 0.05};
    const FieldDef flag = FieldDef{.name = "b", .type = FieldType::bool_type};
    const FieldDef bus = FieldDef{.name = "bus", .type = FieldType::string_type, .enum_values = BUSES};
    const FieldDef profession = FieldDef{.name = "profession", .type = FieldType::string_type,
                                         .enum_values = PROFESSIONS, .nullable = true};
    // Null skips the lower bound, but a number does not: null passes and 0 fails against min 1.
    const FieldDef nullable_int = FieldDef{.name = "w", .type = FieldType::int_type, .has_min = true, .min = 1, .nullable = true};
    // The int cases rest on the value, not on how it is written: 2.0 is whole and passes, 2.5 is
    // not. The range ends at 9007199254740991, because above 2^53 a double can no longer hold
    // every integer; 9007199254740993, for instance, would round to 9007199254740992. 1e300 is
    // whole too, but far outside that range.
    const std::vector<ValueCase> cases = {
        {"plain id", id_field(), R"("item_1")", true},
        {"capital letter", id_field(), R"("Item_1")", false},
        {"hyphen", id_field(), R"("item-1")", false},
        {"leading digit", id_field(), R"("1item")", false},
        {"empty id", id_field(), R"("")", false},
        {"blank id fails the text test", id_field(), R"("  ")", false},
        {"trailing line break is not an id", id_field(), R"("item\n")", false},
        {"tab and line break only", text_field(), R"("\t\n")", false},
        {"control characters only", text_field(), R"("\u0001\u001f ")", false},
        {"letter inside blanks", text_field(), R"(" a ")", true},
        {"Chinese text", text_field(), R"("物品")", true},
        {"number for a text", text_field(), "1", false},
        {"whole real for an int", int_field(), "2.0", true},
        {"fraction for an int", int_field(), "2.5", false},
        {"text for an int", int_field(), R"("2")", false},
        {"int beyond 2^53 - 1", int_field(), "9007199254740992", false},
        {"int at 2^53 - 1", int_field(), "9007199254740991", true},
        {"int at -(2^53 - 1)", int_field(), "-9007199254740991", true},
        {"huge whole real", int_field(), "1e300", false},
        {"min and max 7: 7", cycle, "7", true},
        {"min and max 7: 6", cycle, "6", false},
        {"min and max 7: 8", cycle, "8", false},
        {"real at its real min", real, "0.05", true},
        {"real below its real min", real, "0.049", false},
        {"real given a whole number", real, "3", true},
        {"bool true", flag, "true", true},
        {"bool as 1", flag, "1", false},
        {"bool as text", flag, R"("true")", false},
        {"enum exact", bus, R"("Music")", true},
        {"enum in lower case", bus, R"("music")", false},
        {"null in a field that is not nullable", text_field(), "null", false},
        {"null in a nullable enum skips the enum", profession, "null", true},
        {"nullable enum still checks a value", profession, R"("Mage")", false},
        {"null in a nullable int", nullable_int, "null", true},
        {"nullable int still checks its bounds", nullable_int, "0", false},
        {"array for a text", text_field(), R"(["a"])", false},
        {"object for an int", int_field(), "{}", false},
    };
    // EXPECT lets the remaining cases run after a failure, so one run lists every case that
    // disagrees.
    for (const ValueCase& c : cases) {
        EXPECT_EQ(RowDecoder::value_passes(c.field, parse(c.value)), c.passes) << c.what << ": " << c.value;
    }
    // Values built in code (integer JSON numbers) follow the same rules.
    EXPECT_TRUE(RowDecoder::value_passes(cycle, Json(7)));
    EXPECT_FALSE(RowDecoder::value_passes(int_field(), Json(std::numeric_limits<std::int64_t>::max())));
    // The unsigned maximum needs its own check: converted to a signed 64-bit integer it would turn
    // into -1, which lies inside the allowed range.
    EXPECT_FALSE(RowDecoder::value_passes(int_field(), Json(std::numeric_limits<std::uint64_t>::max())));
    // JSON text has no notation for infinity or NaN, so these values are built in code. The field
    // has no bounds, so the refusal cannot come from a range check.
    EXPECT_FALSE(RowDecoder::value_passes(FieldDef{.name = "r", .type = FieldType::float_type},
                                          Json(std::numeric_limits<double>::infinity())));
    EXPECT_FALSE(RowDecoder::value_passes(FieldDef{.name = "r", .type = FieldType::float_type}, Json(std::nan(""))));
}

TEST(RowDecoderTest, PatternSearchFindsAMatchAnywhere) {
    EXPECT_TRUE(PatternMatcher::search("b+", "abbc"));
    EXPECT_FALSE(PatternMatcher::search("^b", "abbc"));
    EXPECT_FALSE(PatternMatcher::search("(", "abc")) << "an invalid pattern refuses every value";
    // search() answers false both for no match and for a broken pattern; is_valid() is what tells
    // the two apart.
    EXPECT_FALSE(PatternMatcher::is_valid("("));
    // The hand-written identifier test agrees with the regular expression it stands for.
    const std::regex id_pattern(std::string(PatternMatcher::ID_PATTERN));
    // Only agreement is tested, not a fixed answer per text. The list includes the places where a
    // hand-written check easily drifts from the expression: the empty text, a line break at either
    // end, and bytes outside ASCII.
    for (const char* text : {"a", "item_1", "a__", "z9", "", "_a", "A", "a-b", "a b", "ab\n", "\nab", "é", "a\xff"}) {
        EXPECT_EQ(PatternMatcher::is_identifier(text), std::regex_search(text, id_pattern)) << text;
    }
}

TEST(RowDecoderTest, RowNeedsExactlyTheTableKeys) {
    const FieldDef fields[] = {id_field(), int_field()};
    const TableDef table{"t", 1, fields};
    std::vector<Json> values;
    EXPECT_TRUE(RowDecoder::decode(table, parse(R"({"n": 3, "id": "a"})"), values)) << "key order does not matter";
    // Has to be an ASSERT, since the next lines index the vector. Values come out in the order of
    // the table's fields, not of the row: "n" is written first but lands at index 1.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], "a");
    EXPECT_EQ(values[1], 3.0);
    EXPECT_FALSE(RowDecoder::decode(table, parse(R"({"id": "a"})"), values)) << "missing key";
    // The vector still held two values from the successful call, so this shows that a failed
    // decode empties it and leaves no stale row behind.
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(RowDecoder::decode(table, parse(R"({"id": "a", "n": 3, "extra": null})"), values)) << "extra key";
    // This row has as many keys as the table has fields, so comparing counts alone would let it
    // through.
    EXPECT_FALSE(RowDecoder::decode(table, parse(R"({"id": "a", "m": 3})"), values)) << "misspelt key";
    EXPECT_FALSE(RowDecoder::decode(table, parse(R"(["a", 3])"), values)) << "not an object";
}

// The generated types on the game's own schema.

TEST(ConfigTypesTest, TableNamesAndSchemas) {
    const std::vector<std::string>& names = ConfigTypes::table_names();
    ASSERT_EQ(names.size(), 73u);
    EXPECT_EQ(names[0], "asset");
    EXPECT_EQ(names[1], "audio_clip");
    EXPECT_EQ(names[2], "audio_rule");
    EXPECT_EQ(names[70], "tower_rule");
    EXPECT_EQ(names[71], "upgrade");
    EXPECT_EQ(names[72], "world_drop");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The loop below uses one index for both lists, so their sizes must agree before it starts.
    ASSERT_EQ(ConfigTypes::SCHEMAS.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ConfigTypes::SCHEMAS[i].name, names[i]);
        // Compares addresses: the lookup must return the entry inside SCHEMAS itself, not an equal
        // copy.
        EXPECT_EQ(ConfigTypes::schema(names[i]), &ConfigTypes::SCHEMAS[i]);
        EXPECT_EQ(ConfigTypes::SCHEMAS[i].fields.front().name, "id");
    }
    EXPECT_EQ(ConfigTypes::schema("items"), nullptr);
    EXPECT_EQ(ConfigTypes::SCHEMA_HASH.size(), 64u);
    EXPECT_EQ(ConfigTypes::SCHEMA_VERSION, 1);
}

TEST(ConfigTypesTest, DecodeGivesTypedReadOnlyRecords) {
    Json row = parse(R"({"id": "item_a", "name_key": "k", "description_key": "d", "category": "weapon",
                         "rarity_id": "r", "max_stack": 2.0, "icon_asset_id": "i", "world_drop_id": "w"})");
    const auto record = ConfigTypes::decode("item", row);
    ASSERT_NE(record, nullptr);
    // The cast yields null unless the record really is an ItemDef. The pointer borrows from record
    // and is valid only while that lives.
    const auto* item = dynamic_cast<const ItemDef*>(record.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->max_stack(), 2);
    EXPECT_EQ(item->category(), "weapon");
    // A field read by name answers like the accessor; an unknown name reads as null.
    EXPECT_EQ(item->field("max_stack"), 2.0);
    EXPECT_EQ(item->field("category"), "weapon");
    EXPECT_TRUE(item->field("no_such_field").is_null());
    // The record holds its own copy: changing the parsed row does not reach it.
    row["category"] = "armor";
    row.erase("max_stack");
    EXPECT_EQ(item->category(), "weapon");
    EXPECT_EQ(item->max_stack(), 2);
    // A write is refused and changes nothing.
    EXPECT_FALSE(item->set_field("category", "armor"));
    EXPECT_EQ(item->category(), "weapon");

    EXPECT_EQ(ConfigTypes::decode("no_table", row), nullptr);
}

TEST(ConfigTypesTest, DecodeEdgeCasesOfTheSchema) {
    struct Case {
        const char* table;
        const char* row;
        bool decodes;
    };
    // Neighbouring rows differ in one value, so a wrong result points at one rule: cycle_days 7
    // against 6 and 8, or null in profession against null in item_id. Index 8 is read again after
    // the loop, so new rows belong at the end.
    const std::vector<Case> cases = {
        {"sign_in_rule", R"({"id": "s", "cycle_days": 7, "reset_utc_offset_minutes": 0, "makeup_ad_id": "a"})", true},
        {"sign_in_rule", R"({"id": "s", "cycle_days": 6, "reset_utc_offset_minutes": 0, "makeup_ad_id": "a"})", false},
        {"sign_in_rule", R"({"id": "s", "cycle_days": 8, "reset_utc_offset_minutes": 0, "makeup_ad_id": "a"})", false},
        {"audio_clip", R"({"id": "c", "path": "p", "bus": "music", "loop": false, "volume_db": 0})", false},
        {"audio_clip", R"({"id": "c", "path": "p", "bus": "Music", "loop": 1, "volume_db": 0})", false},
        {"audio_clip", R"({"id": "c", "path": "p", "bus": "Music", "loop": false, "volume_db": 0})", true},
        {"equipment", R"({"id": "e", "item_id": "i", "slot": "armor", "damage_bonus": 0, "hp_bonus": 0,
                          "damage_reduction": 0, "profession": null})", true},
        {"equipment", R"({"id": "e", "item_id": null, "slot": "armor", "damage_bonus": 0, "hp_bonus": 0,
                          "damage_reduction": 0, "profession": null})", false},
        {"burn_rule", R"({"id": "b", "duration_ms": 9007199254740991, "tick_ms": 1, "damage": 1, "bonus_bp": 0})", true},
        {"burn_rule", R"({"id": "b", "duration_ms": 9007199254740993, "tick_ms": 1, "damage": 1, "bonus_bp": 0})", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigTypes::decode(c.table, parse(c.row)) != nullptr, c.decodes) << c.table << " " << c.row;
    }
    const auto burn = ConfigTypes::decode("burn_rule", parse(cases[8].row));
    ASSERT_NE(burn, nullptr);
    // static_cast checks nothing at run time; it relies on the table name "burn_rule" selecting
    // this type. The value shows that the largest accepted integer comes back exact.
    EXPECT_EQ(static_cast<const BurnRuleDef&>(*burn).duration_ms(), 9007199254740991);

    const auto entry = ConfigTypes::decode("loot_pool_entry", parse(R"({"id": "e", "loot_pool_id": "p",
        "result_kind": "none", "item_id": null, "weight": 5, "chance_bp": null, "min_count": 0, "max_count": 0})"));
    ASSERT_NE(entry, nullptr);
    const auto& typed = static_cast<const LootPoolEntryDef&>(*entry);
    // Nullable fields hand out a JSON value, so a missing chance stays null and cannot be mistaken
    // for 0.
    EXPECT_TRUE(typed.chance_bp().is_null());
    EXPECT_TRUE(typed.item_id().is_null());
    EXPECT_EQ(typed.weight(), 5.0) << "a nullable number is the stored value, unconverted";
}

}  // namespace
}  // namespace game
