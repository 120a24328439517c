/*
 * Checks a row of JSON against a table definition and copies its values out in the definition's
 * field order. decode settles the row's shape and asks value_passes about the fields in turn,
 * which tests null, then the type and number range, then the enum list and pattern. There is no
 * state and no error text, just a yes or no.
 */
#include "core/config/row_decoder.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/pattern_matcher.h"

namespace game {

namespace {

// Keeps at least one character once bytes of code 32 or below are stripped from both ends.
bool has_content(const std::string& text) {
    for (const char c : text) {
        // The cast matters where char is signed: bytes of UTF-8 text above 127 would otherwise be
        // negative and count as blank.
        if (static_cast<unsigned char>(c) > 32) return true;
    }
    return false;
}

bool number_passes(const FieldDef& field, const nlohmann::json& value) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return false;
    if (field.type == FieldType::int_type) {
        // Judged by value, not by JSON spelling: 3.0 passes as an int, 3.5 does not.
        if (number != std::floor(number)) return false;
        if (std::fabs(number) > RowDecoder::MAX_WHOLE) return false;
    }
    if (field.has_min && number < field.min) return false;
    if (field.has_max && number > field.max) return false;
    return true;
}

}  // namespace

bool RowDecoder::value_passes(const FieldDef& field, const nlohmann::json& value) {
    // Null is decided here alone, so a nullable field with an enum or pattern still takes it.
    if (value.is_null()) return field.nullable;
    switch (field.type) {
        case FieldType::string_type:
            if (!value.is_string() || !has_content(value.get_ref<const std::string&>())) return false;
            break;
        case FieldType::bool_type:
            if (!value.is_boolean()) return false;
            break;
        case FieldType::int_type:
        case FieldType::float_type:
            if (!number_passes(field, value)) return false;
            break;
        default:
            return false;
    }
    if (!field.enum_values.empty()) {
        if (!value.is_string()) return false;
        const std::string& text = value.get_ref<const std::string&>();
        bool listed = false;
        for (const std::string_view allowed : field.enum_values) {
            if (allowed == text) {
                listed = true;
                break;
            }
        }
        if (!listed) return false;
    }
    if (!field.pattern.empty()) {
        if (!value.is_string()) return false;
        if (!PatternMatcher::search(field.pattern, value.get_ref<const std::string&>())) return false;
    }
    return true;
}

bool RowDecoder::decode(const TableDef& table, const nlohmann::json& row, std::vector<nlohmann::json>& values) {
    values.clear();
    // With distinct field names, equal counts plus every field found below mean no extra key: 4
    // keys against 3 fields fail here.
    if (!row.is_object() || row.size() != table.fields.size()) return false;
    values.reserve(table.fields.size());
    for (const FieldDef& field : table.fields) {
        const auto found = row.find(field.name);
        if (found == row.end() || !value_passes(field, *found)) {
            values.clear();
            return false;
        }
        values.push_back(*found);
    }
    return true;
}

}  // namespace game
