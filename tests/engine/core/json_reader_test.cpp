/*
 * Feeds texts to JsonReader::parse and checks the returned bool, the filled Json and last_error(),
 * then checks the text that JsonWriter makes from parsed and hand-built values. Refused texts
 * share one parameterised test: its table pairs each text with the source and line the message
 * must start with and a phrase it must contain. Accepted texts are checked for value shape, number
 * type, the depth limit and reuse of one reader. One writer test closes the loop by parsing
 * written text again and comparing the two values.
 */
#include "engine/core/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/json_writer.h"

namespace engine {
namespace {

// One row of the refusal table. The name also becomes part of the gtest name, so it must be unique
// in the table and hold only letters, digits and underscores. The text is a std::string because
// some rows carry NUL bytes, which a C string would end at.
struct Refusal {
    const char* name;
    std::string text;
    std::string line_prefix;  // "<source>:<line> "
    std::string reason;       // a part of the description
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal. It
// prints the name alone, as a text may hold 100000 brackets or raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class JsonReaderRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(JsonReaderRefusalTest, RefusesWithSourceLineAndReason) {
    const Refusal& c = GetParam();
    JsonReader reader;
    // A known value goes in so that the last check can prove a refused parse leaves the caller's
    // value as it was.
    Json out = "untouched";
    EXPECT_FALSE(reader.parse(c.text, "pack/t.json", out));
    const std::string& error = reader.last_error();
    EXPECT_TRUE(error.starts_with(c.line_prefix)) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(out, Json("untouched"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderRefusalTest,
    ::testing::Values(
        Refusal{"syntax_line3", "{\n  \"a\": 1,\n  \"b\": ]\n}", "pack/t.json:3 ",
                "syntax error while parsing value - unexpected ']'"},
        Refusal{"end_of_input_after_newline", "[1,\n2,\n", "pack/t.json:3 ", "syntax error"},
        // The lexer stops on the newline itself; the fault still belongs to the line it ends.
        Refusal{"raw_newline_in_string", "{\"a\":\n\"x\ny\"}", "pack/t.json:2 ",
                "invalid string: control character"},
        Refusal{"bad_literal_before_newline", "[\ntru\n]", "pack/t.json:2 ", "syntax error"},
        Refusal{"trailing_text", "{}\n\nx", "pack/t.json:3 ", "syntax error"},
        Refusal{"duplicate_key_line3", "{\n\"a\": 1,\n\"b\": {\"c\": 1, \"c\": 2}\n}", "pack/t.json:3 ",
                "duplicate key \"c\""},
        Refusal{"duplicate_key_top", "{\"k\": 1,\n\n\n\"k\": 1}", "pack/t.json:4 ", "duplicate key \"k\""},
        Refusal{"depth_100000", std::string(100000, '['), "pack/t.json:1 ", "nesting deeper than 256 levels"},
        Refusal{"depth_257", std::string(257, '[') + std::string(257, ']'), "pack/t.json:1 ",
                "nesting deeper than 256 levels"},
        Refusal{"depth_objects_line2",
                "{\"a\":\n" +
                    [] {
                        std::string s;
                        for (int i = 0; i < 300; ++i) s += "{\"a\":";
                        return s;
                    }(),
                "pack/t.json:2 ", "nesting deeper than 256 levels"},
        Refusal{"utf8_bad_byte", "[\"\xff\"]", "pack/t.json:1 ", "invalid string: ill-formed UTF-8 byte"},
        Refusal{"utf8_overlong", "[\"\xc0\xaf\"]", "pack/t.json:1 ", "invalid string: ill-formed UTF-8 byte"},
        Refusal{"utf8_surrogate", "[\"\xed\xa0\x80\"]", "pack/t.json:1 ",
                "invalid string: ill-formed UTF-8 byte"},
        Refusal{"utf8_truncated", "[\"\xe4\xb8\"]", "pack/t.json:1 ",
                "invalid string: ill-formed UTF-8 byte"},
        Refusal{"utf8_outside_string", "[1,\n\xff]", "pack/t.json:2 ", "syntax error"},
        Refusal{"escaped_lone_surrogate", "[\"\\ud800\"]", "pack/t.json:1 ",
                "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
        Refusal{"overflow", "{\n\"x\": 1e400}", "pack/t.json:2 ", "number overflow parsing '1e400'"},
        Refusal{"overflow_negative", "[-1e400]", "pack/t.json:1 ", "number overflow"},
        Refusal{"overflow_long_integer", "[1" + std::string(400, '0') + "]", "pack/t.json:1 ",
                "number overflow"},
        Refusal{"empty", "", "pack/t.json:1 ", "empty text"},
        Refusal{"bom_only", "\xEF\xBB\xBF", "pack/t.json:1 ", "empty text"},
        Refusal{"blank_only", " \n ", "pack/t.json:2 ", "syntax error"},
        Refusal{"bom_then_error_line2", "\xEF\xBB\xBF[\n}", "pack/t.json:2 ", "syntax error"},
        // The whole text is the value: nothing may hide behind a NUL byte or a second mark.
        Refusal{"nul_after_value", std::string("123\0", 4), "pack/t.json:1 ", "NUL byte"},
        Refusal{"nul_then_garbage_line2", std::string("[1,\n2]\0garbage", 15), "pack/t.json:2 ", "NUL byte"},
        Refusal{"nul_inside_string", std::string("[\"a\0b\"]", 7), "pack/t.json:1 ", "NUL byte"},
        Refusal{"nul_only", std::string(1, '\0'), "pack/t.json:1 ", "NUL byte"},
        Refusal{"two_boms", "\xEF\xBB\xBF\xEF\xBB\xBF[]", "pack/t.json:1 ", "byte-order mark"},
        Refusal{"bom_after_value", "[]\xEF\xBB\xBF", "pack/t.json:1 ", "syntax error"},
        Refusal{"second_value", "[1] [2]", "pack/t.json:1 ", "syntax error"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(JsonReaderTest, MessageIsSourceLineAndParserDescription) {
    JsonReader reader;
    Json out;
    EXPECT_FALSE(reader.parse("{\n  \"a\": 1,\n  \"b\": ]\n}", "/pack/item.json", out));
    EXPECT_EQ(reader.last_error(),
              "/pack/item.json:3 syntax error while parsing value - unexpected ']'; "
              "expected '[', '{', or a literal");
    // The bytes the lexer quotes are written out when they are not UTF-8.
    EXPECT_FALSE(reader.parse("[\"ok \xe4\xb8\xad \xff\"]", "t", out));
    // The complete three-byte character stays as it is, and only the stray byte turns into the
    // four characters \xff.
    EXPECT_NE(reader.last_error().find("ok \xe4\xb8\xad \\xff"), std::string::npos) << reader.last_error();
    // The search above would still succeed if the raw byte stood elsewhere in the message, so its
    // absence is checked separately.
    EXPECT_EQ(reader.last_error().find('\xff'), std::string::npos);
}

TEST(JsonReaderTest, EveryNumberIsADouble) {
    JsonReader reader;
    Json out;
    // The long integer is 2^64 - 1, which a double cannot hold; the text and the literal it is
    // compared with both round to 2^64. 1e-400 is too small for a double and is accepted as 0,
    // whereas 1e400 is refused as an overflow.
    ASSERT_TRUE(reader.parse("[3, 3.0, -7, 18446744073709551615, 1e2, -0, 1e-400]", "n", out))
        << reader.last_error();
    // This loop is what pins the stored type: the comparisons below would also hold for a number
    // kept as an integer.
    for (const Json& n : out) EXPECT_TRUE(n.is_number_float()) << n.dump();
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[0], Json(3.0));
    EXPECT_EQ(out[2].get<double>(), -7.0);
    EXPECT_EQ(out[3].get<double>(), 18446744073709551615.0);
    EXPECT_EQ(out[4].get<double>(), 100.0);
    EXPECT_EQ(out[6].get<double>(), 0.0);
}

TEST(JsonReaderTest, ParsesNestedValuesAndSkipsBom) {
    JsonReader reader;
    Json out;
    ASSERT_TRUE(reader.parse(
        "\xEF\xBB\xBF{\"rows\": [{\"id\": \"a\", \"n\": null, \"ok\": true}, []], \"名\": \"值\"}", "t", out))
        << reader.last_error();
    // Numbers aside, each kind of value keeps its own type: string, null, bool and even an empty
    // array inside another.
    EXPECT_EQ(out["rows"][0]["id"], "a");
    EXPECT_TRUE(out["rows"][0]["n"].is_null());
    EXPECT_EQ(out["rows"][0]["ok"], true);
    EXPECT_TRUE(out["rows"][1].is_array());
    EXPECT_EQ(out["名"], "值");
    EXPECT_TRUE(reader.last_error().empty());
}

TEST(JsonReaderTest, WhiteSpaceAroundTheValueIsFine) {
    JsonReader reader;
    Json out;
    // The byte-order mark has to come first; spaces, tabs and both kinds of line ending may then
    // surround the value.
    ASSERT_TRUE(reader.parse("\xEF\xBB\xBF \r\n\t[1] \n\t\r\n", "t", out)) << reader.last_error();
    EXPECT_EQ(out, Json::array({1.0}));
}

TEST(JsonReaderTest, DepthLimitIsInclusiveAndReaderIsReusable) {
    // With a limit of 3, two arrays around one object just fit, and four arrays are one level too
    // many. Objects and arrays count alike.
    JsonReader reader(3);
    Json out;
    EXPECT_TRUE(reader.parse("[[{\"a\": 1}]]", "t", out)) << reader.last_error();
    EXPECT_FALSE(reader.parse("[[[[1]]]]", "t", out));
    EXPECT_EQ(reader.last_error(), "t:1 nesting deeper than 3 levels");
    // A success after a failure clears the message.
    EXPECT_TRUE(reader.parse("7", "t", out));
    EXPECT_TRUE(reader.last_error().empty());
    EXPECT_EQ(out, Json(7.0));

    // A reader made without an argument allows 256 levels, so this text just passes while the
    // table's row with 257 is refused.
    JsonReader full;
    const std::string deepest = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(full.parse(deepest, "t", out)) << full.last_error();
}

TEST(JsonReaderTest, DuplicateKeysInDifferentObjectsAreFine) {
    JsonReader reader;
    Json out;
    // Keys are compared within one object only. The innermost "id" appears while the object around
    // it, which already has an "id", is still open, so the keys seen must be kept per level.
    EXPECT_TRUE(reader.parse("[{\"id\": 1}, {\"id\": 2, \"x\": {\"id\": 3}}]", "t", out))
        << reader.last_error();
    EXPECT_EQ(out[1]["x"]["id"], Json(3.0));
}

TEST(JsonWriterTest, WholeFloatsComeBackAsIntegers) {
    JsonReader reader;
    Json value;
    ASSERT_TRUE(reader.parse(R"({"b": [3, 2.5, -0.0, -12], "a": 9007199254740991, "c": 9007199254740992,
                                "d": 0.1, "e": "t\u00e9\"x"})",
                             "t", value));
    EXPECT_EQ(JsonWriter::write(value),
              "{\"a\":9007199254740991,\"b\":[3,2.5,0,-12],\"c\":9.007199254740992e+15,\"d\":0.1,\"e\":"
              "\"t\xC3\xA9\\\"x\"}");
    Json again;
    ASSERT_TRUE(reader.parse(JsonWriter::write(value), "t", again));
    // Equality survives the trip because the reader turns the integers back into doubles and 0
    // compares equal to -0.0.
    EXPECT_EQ(again, value);
}

TEST(JsonWriterTest, IndentsAndSortsKeys) {
    Json value = Json::object();
    // "z" goes in before "a", so the expected text shows that the output order does not follow
    // insertion.
    value["z"] = 1.0;
    value["a"] = Json::array({true, nullptr});
    EXPECT_EQ(JsonWriter::write(value, 2), "{\n  \"a\": [\n    true,\n    null\n  ],\n  \"z\": 1\n}");
}

TEST(JsonWriterTest, NeverThrowsOnValuesJsonCannotHold) {
    Json value = Json::array({std::nan(""), INFINITY, std::string("\xff")});
    // NaN and infinity have no JSON form and become null; the ill-formed byte becomes U+FFFD, the
    // three bytes EF BF BD.
    EXPECT_EQ(JsonWriter::write(value), "[null,null,\"\xEF\xBF\xBD\"]");
}

}  // namespace
}  // namespace engine
