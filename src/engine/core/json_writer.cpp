/*
 * Turns a Json tree into text in two passes. needs_rewrite first looks for a whole float and stops
 * at the first one; when it finds one, rewritten builds a converted copy for dump(). A tree
 * without whole floats is dumped as it stands and costs no copy, and the caller's value is never
 * changed.
 */
#include "engine/core/json_writer.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {
namespace {

constexpr double MAX_EXACT_INTEGER = 9007199254740991.0;  // 2^53 - 1

bool wants_integer(const Json& value) {
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    // 3.0 and -7.0 pass; 2.5, NaN and 1e300 fail and stay floats. The bound also keeps the cast to
    // int64 in rewritten within range.
    return std::isfinite(number) && std::floor(number) == number && std::fabs(number) <= MAX_EXACT_INTEGER;
}

bool needs_rewrite(const Json& value) {
    if (wants_integer(value)) return true;
    if (value.is_structured()) {
        for (const Json& child : value) {
            if (needs_rewrite(child)) return true;
        }
    }
    return false;
}

Json rewritten(const Json& value) {
    if (wants_integer(value)) return Json(static_cast<std::int64_t>(value.get<double>()));
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& child : value) out.push_back(rewritten(child));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = rewritten(it.value());
        return out;
    }
    return value;
}

}  // namespace

std::string JsonWriter::write(const Json& value, int indent) {
    try {
        const int width = indent < 0 ? -1 : indent;
        // Objects are std::map based, so dump() already writes keys in byte order.
        if (!needs_rewrite(value)) return value.dump(width, ' ', false, Json::error_handler_t::replace);
        return rewritten(value).dump(width, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        // Only allocation can fail here; an empty text is never valid JSON, so callers notice.
        return std::string();
    }
}

}  // namespace engine
