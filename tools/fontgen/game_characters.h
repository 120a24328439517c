#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Every character the game can show: each string of the pack's tables, the privacy policy, each
// string literal of the source, and a fixed set (ASCII, CJK punctuation, full-width forms and the
// symbols the interface draws). Characters that draw nothing (controls) are left out. Each
// character keeps the first place it was seen, so a missing glyph can be traced to its text.
class GameCharacters {
public:
    // Reads a repository root: data/generated/*.json, data/privacy_policy.md and every .h and .cpp
    // file under src/ (in name order), plus the fixed set. False when any of them cannot be read.
    bool collect(const std::filesystem::path& root);

    void add_fixed();
    void add_text(std::string_view text, const std::string& origin);
    // Every string value of a JSON document (keys are identifiers, never shown).
    bool add_json(std::string_view json, const std::string& origin);
    // Every string literal of a C++ source file.
    bool add_source(std::string_view source, const std::string& origin);

    // The string literals of C++ source, in order, as UTF-8 with their escapes decoded; comments
    // and character literals are skipped. False with `error` naming the line of an unterminated
    // literal or comment.
    static bool string_literals(std::string_view source, std::vector<std::string>& out, std::string& error);

    // Character -> the first place it was seen ("data/privacy_policy.md", "src/ui/kit.cpp", ...).
    const std::map<char32_t, std::string>& characters() const { return characters_; }
    std::vector<char32_t> list() const;
    const std::string& last_error() const { return last_error_; }

    static constexpr std::string_view FIXED_ORIGIN = "the fixed set";

private:
    std::map<char32_t, std::string> characters_;
    std::string last_error_;
};

}  // namespace game
