/*
 * Reads numbers, text and flags from JSON values whose type is not known beforehand. The strict
 * readers report failure, while the *_or readers give the caller's fallback for a missing or
 * mistyped member. Whole numbers all pass through one function, so range checks, defaults and
 * balance changes share the limit of MAX_EXACT either side of zero.
 */
#include "features/session/profile_value.h"

#include <cmath>
#include <string>

#include "engine/core/numbers.h"

namespace game {

// Writes to out only on success, so a failed read leaves the caller's value alone.
bool ProfileValue::whole(const engine::Json& value, std::int64_t& out) {
    if (value.is_number_integer()) {
        // Unsigned values above int64 range read as negative through get<int64_t>; check first.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(MAX_EXACT)) return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        const auto i = value.get<std::int64_t>();
        if (i > MAX_EXACT || i < -MAX_EXACT) return false;
        out = i;
        return true;
    }
    // A float without a fraction counts as whole: 5.0 reads as 5, while 5.5 is refused.
    if (!value.is_number_float()) return false;
    const double d = value.get<double>();
    // The range is tested before the cast, since casting a double that int64 cannot hold is
    // undefined.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > static_cast<double>(MAX_EXACT)) return false;
    out = static_cast<std::int64_t>(d);
    return true;
}

bool ProfileValue::whole_in(const engine::Json& value, std::int64_t lo, std::int64_t hi) {
    std::int64_t v = 0;
    return whole(value, v) && v >= lo && v <= hi;
}

bool ProfileValue::finite_in(const engine::Json& value, double lo, double hi) {
    if (!value.is_number()) return false;
    const double d = value.get<double>();
    return std::isfinite(d) && d >= lo && d <= hi;
}

std::int64_t ProfileValue::whole_or(const engine::Json& object, std::string_view key, std::int64_t fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(std::string(key));
    std::int64_t v = 0;
    return it != object.end() && whole(*it, v) ? v : fallback;
}

std::string ProfileValue::text_or(const engine::Json& object, std::string_view key, std::string_view fallback) {
    if (object.is_object()) {
        const auto it = object.find(std::string(key));
        if (it != object.end() && it->is_string()) return it->get<std::string>();
    }
    return std::string(fallback);
}

bool ProfileValue::flag_or(const engine::Json& object, std::string_view key, bool fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(std::string(key));
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The result refers either into the object or to one shared empty object, so it must not outlive
// the object passed in.
const engine::Json& ProfileValue::member(const engine::Json& object, std::string_view key) {
    static const engine::Json empty = engine::Json::object();
    if (!object.is_object()) return empty;
    const auto it = object.find(std::string(key));
    return it == object.end() ? empty : *it;
}

// A missing or non-whole balance counts as 0, and a negative amount takes away. With 30 held, -50
// would give -20, so the call returns false and the object keeps its old value.
bool ProfileValue::credit(engine::Json& object, std::string_view key, std::int64_t amount) {
    std::int64_t total = 0;
    if (!object.is_object() || !engine::Numbers::checked_add(whole_or(object, key, 0), amount, total) || total < 0 ||
        total > MAX_EXACT) {
        return false;
    }
    object[std::string(key)] = total;
    return true;
}

}  // namespace game
