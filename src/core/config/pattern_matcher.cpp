/*
 * Tests text against regular expressions, compiling each distinct pattern once into a cache shared
 * by all threads. Both search and is_valid go through that cache, but a search with the identifier
 * pattern takes a hand-written path that needs neither the lock nor a compiled expression.
 */
#include "core/config/pattern_matcher.h"

#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>

namespace game {

namespace {

struct CompiledPattern {
    bool valid = false;
    std::regex expression;
};

const CompiledPattern& compiled(std::string_view pattern) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CompiledPattern>, std::less<>> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(pattern);
    if (found != cache.end()) return *found->second;
    auto entry = std::make_unique<CompiledPattern>();
    try {
        entry->expression = std::regex(pattern.begin(), pattern.end(), std::regex::ECMAScript);
        entry->valid = true;
    } catch (const std::regex_error&) {
        // The failure is cached too, so a bad pattern is not compiled again on every value.
        entry->valid = false;
    }
    // Taken before the pointer is moved into the map. The object stays where it is and entries are
    // never erased, so callers may use the reference after the lock is released.
    const CompiledPattern& result = *entry;
    cache.emplace(std::string(pattern), std::move(entry));
    return result;
}

}  // namespace

bool PatternMatcher::is_identifier(std::string_view text) {
    if (text.empty() || text[0] < 'a' || text[0] > 'z') return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool PatternMatcher::search(std::string_view pattern, std::string_view text) {
    if (pattern == ID_PATTERN) return is_identifier(text);
    const CompiledPattern& entry = compiled(pattern);
    if (!entry.valid) return false;
    try {
        return std::regex_search(text.begin(), text.end(), entry.expression);
    } catch (const std::regex_error&) {
        // Too complex for the engine (e.g. catastrophic backtracking): refuse the value.
        return false;
    }
}

bool PatternMatcher::is_valid(std::string_view pattern) {
    return compiled(pattern).valid;
}

}  // namespace game
