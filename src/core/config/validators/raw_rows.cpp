/*
 * Turns raw JSON rows into plain values and look-up maps for the validators. The scalar readers go
 * through value_of, which yields a null pointer for a missing field or a row that is no object,
 * and each maps that to its own default. Indexes and groups hold pointers into the table they were
 * built from, so that table must outlive them and stay unchanged.
 */
#include "core/config/validators/raw_rows.h"

#include <cmath>
#include <limits>

#include "engine/core/numbers.h"

namespace game {

namespace {

const nlohmann::json* value_of(const nlohmann::json& row, std::string_view key) {
    if (!row.is_object()) return nullptr;
    const auto found = row.find(key);
    return found == row.end() ? nullptr : &*found;
}

}  // namespace

const nlohmann::json& RawRows::table(const RawTables& tables, std::string_view name) {
    // Static, so the returned reference stays valid after the call.
    static const Json empty = Json::array();
    const auto found = tables.find(name);
    return found != tables.end() && found->second.is_array() ? found->second : empty;
}

bool RawRows::is_null(const Json& row, std::string_view key) {
    const Json* value = value_of(row, key);
    return !value || value->is_null();
}

std::string RawRows::text(const Json& row, std::string_view key) {
    const Json* value = value_of(row, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

double RawRows::number(const Json& row, std::string_view key) {
    const Json* value = value_of(row, key);
    if (!value || !value->is_number()) return 0.0;
    const double number = value->get<double>();
    return std::isfinite(number) ? number : 0.0;
}

std::int64_t RawRows::whole(const Json& row, std::string_view key) {
    // Passes through double, so whole numbers are exact up to 2^53 in magnitude.
    return engine::Numbers::round_half_away(number(row, key));
}

bool RawRows::flag(const Json& row, std::string_view key) {
    const Json* value = value_of(row, key);
    return value && value->is_boolean() && value->get<bool>();
}

RawRows::Index RawRows::index_by(const Json& rows, std::string_view key) {
    Index index;
    for (const Json& row : rows) {
        if (is_null(row, key)) continue;
        // Assignment lets a later row replace an earlier one. A key that is present but not a text
        // is filed under the empty string.
        index[text(row, key)] = &row;
    }
    return index;
}

RawRows::Groups RawRows::group_by(const Json& rows, std::string_view key) {
    Groups groups;
    for (const Json& row : rows) {
        if (is_null(row, key)) continue;
        groups[text(row, key)].push_back(&row);
    }
    return groups;
}

const std::vector<const nlohmann::json*>& RawRows::group(const Groups& groups, std::string_view key) {
    static const std::vector<const Json*> empty;
    const auto found = groups.find(key);
    return found == groups.end() ? empty : found->second;
}

const nlohmann::json* RawRows::find(const Index& index, std::string_view key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

std::int64_t RawRows::saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (engine::Numbers::checked_add(a, b, sum)) return sum;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // bound was crossed: the maximum plus 1 stays at the maximum.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace game
