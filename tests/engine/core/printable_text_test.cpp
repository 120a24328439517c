/*
 * Checks that PrintableText keeps valid text, Chinese and emoji included, and turns control
 * characters and broken UTF-8 into visible escapes.
 */
#include "engine/core/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(PrintableTextTest, ControlBytesAndBrokenUtf8BecomeEscapes) {
    // Broken input is escaped byte by byte: E6 A1 before an x gives two escapes and the x
    // survives. A valid sequence is judged as one character, so C2 9B gives the single escape for
    // U+009B.
    const struct {
        const char* what;
        std::string text;
        std::string printed;
    } cases[] = {
        {"plain text", "asset/badge_common: expected texture", "asset/badge_common: expected texture"},
        {"Chinese and emoji stay", "档案读取失败 \xF0\x9F\x98\x80", "档案读取失败 \xF0\x9F\x98\x80"},
        {"a NUL", std::string("a\0b", 3), "a\\u0000b"},
        {"an escape sequence", "\x1b[2Jgone", "\\u001b[2Jgone"},
        {"line breaks and tabs", "one\ntwo\r\tthree", "one\\u000atwo\\u000d\\u0009three"},
        {"DEL and a C1 control", "\x7f\xC2\x9B", "\\u007f\\u009b"},
        {"a stray continuation byte", "a\x80z", "a\\u0080z"},
        {"a lone lead byte at the end", "ab\xE6", "ab\\u00e6"},
        {"an overlong slash", "\xC0\xAF", "\\u00c0\\u00af"},
        {"a surrogate", "\xED\xA0\x80", "\\u00ed\\u00a0\\u0080"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\u00f4\\u0090\\u0080\\u0080"},
        {"a sequence cut by another lead", "\xE6\xA1x", "\\u00e6\\u00a1x"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText::of(c.text), c.printed) << c.what;
}

}  // namespace
}  // namespace engine
