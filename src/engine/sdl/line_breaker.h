#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Greedy line wrapping on the Unicode line-break opportunities (libunibreak, with the Chinese
// rules: no line starts with closing punctuation such as "，" or "。"). A run with no opportunity
// that is wider than the line is broken between characters.
class LineBreaker {
public:
    using Measure = std::function<double(std::string_view)>;

    // The lines of `text` (UTF-8): split at line feeds, and wrapped at `width` when it is above 0.
    // Spaces where a line wraps are dropped. An empty text gives one empty line.
    static std::vector<std::string> wrap(std::string_view text, double width, const Measure& measure);
    // The text split at line feeds ("\r\n" counts as one).
    static std::vector<std::string> split_lines(std::string_view text);
    // The characters of a UTF-8 text, decoded as libunibreak decodes them for breaking.
    static std::vector<char32_t> characters(std::string_view text);
};

}  // namespace engine
