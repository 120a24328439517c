#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json_reader.h"

namespace game {

// Typed reads of values from the profile, where every number may come back as a real, and the
// one checked change of a balance. A whole number is finite and equal to its floor; only those
// within +-(2^53 - 1) are accepted, since JSON cannot carry larger ones exactly and converting
// them to int64 could overflow.
class ProfileValue {
public:
    static constexpr std::int64_t MAX_EXACT = 9007199254740991;

    static bool whole(const engine::Json& value, std::int64_t& out);
    static bool whole_in(const engine::Json& value, std::int64_t lo, std::int64_t hi);
    static bool finite_in(const engine::Json& value, double lo, double hi);
    // object[key] as a whole number, or `fallback` when absent or not whole.
    static std::int64_t whole_or(const engine::Json& object, std::string_view key, std::int64_t fallback);
    // object[key] when it is text, else `fallback`.
    static std::string text_or(const engine::Json& object, std::string_view key, std::string_view fallback);
    // object[key] when it is a boolean, else `fallback`.
    static bool flag_or(const engine::Json& object, std::string_view key, bool fallback);
    // object[key], or an empty object when `object` is no object or lacks the key.
    static const engine::Json& member(const engine::Json& object, std::string_view key);

    // object[key] += amount, refused (the object untouched) when the balance would leave
    // 0..MAX_EXACT; an absent or unreadable balance counts as 0.
    static bool credit(engine::Json& object, std::string_view key, std::int64_t amount);
};

}  // namespace game
