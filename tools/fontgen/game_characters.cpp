/*
 * Collects the characters the game can show, each with the place it came from: fixed ranges,
 * string values of the JSON tables, the privacy policy, and string literals of the C++ sources.
 * collect() takes them in that order and stops at the first fault, leaving its message in
 * last_error_. All sources end in characters_, where emplace keeps an entry already there, so the
 * recorded origin is the first one met. The sources go through a small scanner that knows just
 * enough C++ to tell string literals from comments, character literals and digit separators.
 */
#include "game_characters.h"

#include <algorithm>
#include <cctype>

#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/line_breaker.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// Shown whatever the texts say: typed and formatted text (ASCII), CJK punctuation, full-width
// forms, and the symbols of the interface (levels Ⅰ-Ⅴ, ✓, ×, ▾, ·).
constexpr std::pair<char32_t, char32_t> FIXED_RANGES[] = {
    {0x0020, 0x007E}, {0x3000, 0x303F}, {0xFF01, 0xFF5E}, {0xFFE0, 0xFFE6},
    {0x2160, 0x2164}, {0x2713, 0x2713}, {0x00D7, 0x00D7}, {0x25BE, 0x25BE}, {0x00B7, 0x00B7},
};

// The cast matters: bytes of UTF-8 text can be negative as char, and isalnum is undefined for
// those.
bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier or number that ends right before `at` ("u8" in u8"...", "1" in 1'000).
std::string_view word_before(std::string_view s, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && is_word(s[start - 1])) --start;
    return s.substr(start, at - start);
}

// Empty counts as a prefix, since a plain literal has none; callers that need a real one test for
// empty themselves.
bool is_encoding_prefix(std::string_view p) { return p.empty() || p == "u8" || p == "u" || p == "U" || p == "L"; }

// Writes one to four bytes by the size of the code point: U+2713 becomes E2 9C 93. Values above
// 0x10FFFF must not come in; read_number caps them.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int digit_value(char c, int base) {
    // 99 is above any base used here, so a character that is no digit gives -1, as does '8' in
    // base 8.
    const int v = std::isdigit(static_cast<unsigned char>(c))   ? c - '0'
                  : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                                 : 99;
    return v < base ? v : -1;
}

// Reads up to `max` digits of `base` at `at`; the value, or -1 when there is none.
long read_number(std::string_view s, std::size_t& at, int base, std::size_t max) {
    // Starting at -1 tells "no digit here" from the value 0. `at` is left on the first character
    // not read.
    long value = -1;
    for (std::size_t n = 0; n < max && at < s.size(); ++n, ++at) {
        const int d = digit_value(s[at], base);
        if (d < 0) break;
        value = (value < 0 ? 0 : value) * base + d;
        // The cap is the last Unicode code point and also keeps a long run of digits from
        // overflowing: FFFFFFFF gives 0x10FFFF.
        if (value > 0x10FFFF) value = 0x10FFFF;
    }
    return value;
}

}  // namespace

// Makes one pass, with `i` at the next unread character and `line` kept only for messages.
// Literals go out in source order, with escapes decoded to UTF-8 and neighbouring literals left
// separate. On failure `out` still holds those found before the fault.
bool GameCharacters::string_literals(std::string_view s, std::vector<std::string>& out, std::string& error) {
    std::size_t i = 0;
    int line = 1;
    auto fail = [&](const char* what) {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    // Counts the newlines between `i` and `end` before moving, so anything that may span lines has
    // to be skipped through here.
    auto skip_to = [&](std::size_t end) {
        line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                            s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (c == '/' && next == '/') {
            // Stops on the newline, not after it, so the last branch counts it. The min covers a
            // comment that ends the file, where find gives npos.
            skip_to(std::min(s.find('\n', i), s.size()));
        } else if (c == '/' && next == '*') {
            const std::size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) return fail("unterminated comment");
            skip_to(end + 2);
        } else if (c == '\'') {
            // After a number or a name other than an encoding prefix it is a digit separator.
            const std::string_view prefix = word_before(s, i);
            if (!is_encoding_prefix(prefix)) {
                ++i;
                continue;
            }
            // Character literals are skipped whole, or the quote in '"' would open a string. A
            // backslash takes the next character with it, so '\'' ends at its third quote mark.
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != '\'' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            if (j >= s.size() || s[j] != '\'') return fail("unterminated character literal");
            i = j + 1;
        } else if (c == '"') {
            const std::string_view prefix = word_before(s, i);
            // R, u8R and LR make a raw literal; a name that merely ends in R, such as FOOR, does
            // not, because "FOO" is no encoding prefix.
            const bool raw = !prefix.empty() && prefix.back() == 'R' &&
                             is_encoding_prefix(prefix.substr(0, prefix.size() - 1));
            const std::string_view encoding = raw ? prefix.substr(0, prefix.size() - 1) : prefix;
            // In u"", U"" and L"" an escaped number is a character; in the others, a byte of UTF-8.
            const bool wide = is_encoding_prefix(encoding) && !encoding.empty() && encoding != "u8";
            std::string text;
            if (raw) {
                const std::size_t open = s.find('(', i + 1);
                if (open == std::string_view::npos) return fail("unterminated raw string literal");
                // The delimiter is part of the end mark: in R"x(a)"b)x" the mark is )x", so the
                // text is a)"b.
                const std::string close = ")" + std::string(s.substr(i + 1, open - i - 1)) + "\"";
                const std::size_t end = s.find(close, open + 1);
                if (end == std::string_view::npos) return fail("unterminated raw string literal");
                text = s.substr(open + 1, end - open - 1);
                skip_to(end + close.size());
            } else {
                std::size_t j = i + 1;
                for (;;) {
                    if (j >= s.size() || s[j] == '\n') return fail("unterminated string literal");
                    const char ch = s[j++];
                    if (ch == '"') break;
                    if (ch != '\\') {
                        text += ch;
                        continue;
                    }
                    if (j >= s.size()) return fail("unterminated string literal");
                    const char e = s[j++];
                    // Stays -1 unless the escape is \x or octal; the other escapes append to the
                    // text themselves.
                    long number = -1;
                    switch (e) {
                        case 'n': text += '\n'; break;
                        case 't': text += '\t'; break;
                        case 'r': text += '\r'; break;
                        case 'a': text += '\a'; break;
                        case 'b': text += '\b'; break;
                        case 'f': text += '\f'; break;
                        case 'v': text += '\v'; break;
                        case '\n': ++line; break;  // a line continued inside the literal
                        case 'x': number = read_number(s, j, 16, 8); break;
                        case 'u': append_utf8(text, static_cast<char32_t>(std::max(0L, read_number(s, j, 16, 4)))); break;
                        case 'U': append_utf8(text, static_cast<char32_t>(std::max(0L, read_number(s, j, 16, 8)))); break;
                        default:
                            if (digit_value(e, 8) >= 0) {
                                // Steps back so that the first octal digit is read as part of the
                                // number. "\1012" gives 65, the letter A, and then a plain 2, as
                                // three digits is the limit.
                                --j;
                                number = read_number(s, j, 8, 3);
                            } else {
                                text += e;  // \\, \", \', \?
                            }
                    }
                    if (number >= 0) {
                        // L"\xB7" becomes the two bytes C2 B7, while a plain "\xC2\xB7" supplies
                        // the same bytes one by one.
                        if (wide) {
                            append_utf8(text, static_cast<char32_t>(number));
                        } else {
                            text += static_cast<char>(number & 0xFF);
                        }
                    }
                }
                // No skip_to here: the only newlines passed were continued lines, already counted
                // above.
                i = j;
            }
            out.push_back(std::move(text));
        } else {
            if (c == '\n') ++line;
            ++i;
        }
    }
    return true;
}

void GameCharacters::add_fixed() {
    const std::string origin(FIXED_ORIGIN);
    for (const auto& [first, last] : FIXED_RANGES) {
        // Both ends are included, so 0x2160 to 0x2164 adds five characters.
        for (char32_t c = first; c <= last; ++c) characters_.emplace(c, origin);
    }
}

void GameCharacters::add_text(std::string_view text, const std::string& origin) {
    for (char32_t c : engine::LineBreaker::characters(text)) {
        // Characters that need no glyph are left out, so the script is not asked for them on
        // account of a text.
        if (engine::FontLibrary::needs_glyph(c)) characters_.emplace(c, origin);
    }
}

bool GameCharacters::add_json(std::string_view json, const std::string& origin) {
    engine::JsonReader reader;
    engine::Json document;
    if (!reader.parse(json, origin, document)) {
        last_error_ = reader.last_error();
        return false;
    }
    // An explicit stack in place of recursion. The pointers reach into `document`, which must not
    // change during the walk. Iterating an object yields its values, so keys add no characters,
    // and numbers, booleans and nulls are passed over.
    std::vector<const engine::Json*> pending{&document};
    while (!pending.empty()) {
        const engine::Json* value = pending.back();
        pending.pop_back();
        if (value->is_string()) {
            add_text(value->get_ref<const std::string&>(), origin);
        } else if (value->is_structured()) {
            for (const engine::Json& child : *value) pending.push_back(&child);
        }
    }
    return true;
}

bool GameCharacters::add_source(std::string_view source, const std::string& origin) {
    std::vector<std::string> literals;
    std::string error;
    // Literals are gathered in full first, so a source that fails to scan adds nothing. File names
    // in quoted includes count as literals too.
    if (!string_literals(source, literals, error)) {
        last_error_ = origin + ": " + error;
        return false;
    }
    for (const std::string& literal : literals) add_text(literal, origin);
    return true;
}

bool GameCharacters::collect(const fs::path& root) {
    // First, so that these characters keep the fixed origin even when a text also uses them.
    add_fixed();
    auto read = [&](const fs::path& path, std::string& out) {
        std::string error;
        if (engine::PackageFiles::read_file(path, out, error)) return true;
        last_error_ = error;
        return false;
    };
    // Origins are given relative to the root with forward slashes, so they do not depend on where
    // the tree lies.
    auto relative = [&](const fs::path& path) { return path.lexically_relative(root).generic_string(); };

    std::vector<fs::path> tables;
    if (!engine::PackageFiles::list_files(root / "data/generated", ".json", tables, last_error_)) return false;
    for (const fs::path& table : tables) {
        std::string text;
        if (!read(table, text) || !add_json(text, relative(table))) return false;
    }
    const fs::path policy = root / "data/privacy_policy.md";
    std::string text;
    if (!read(policy, text)) return false;
    // The whole file counts as shown text, its markup included.
    add_text(text, relative(policy));

    std::vector<fs::path> sources;
    std::error_code error;
    // The error_code forms do not throw on a folder that cannot be read; the loop ends and the
    // error is reported after it.
    for (fs::recursive_directory_iterator it(root / "src", error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if ((path.extension() == ".cpp" || path.extension() == ".h") && it->is_regular_file(error)) {
            sources.push_back(path);
        }
    }
    if (error) {
        last_error_ = "cannot list " + (root / "src").string() + ": " + error.message();
        return false;
    }
    // Directory order is unspecified. Sorting makes the recorded origins, and which fault is
    // reported first, the same from run to run.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& source : sources) {
        if (!read(source, text) || !add_source(text, relative(source))) return false;
    }
    return true;
}

// Gives the bare code points for the subset job, in the order of characters_ and without their
// origins.
std::vector<char32_t> GameCharacters::list() const {
    std::vector<char32_t> out;
    out.reserve(characters_.size());
    for (const auto& [c, origin] : characters_) out.push_back(c);
    return out;
}

}  // namespace game
