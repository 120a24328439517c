#include "core/config/config_record.h"

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "core/config/row_decoder.h"

namespace game {

namespace {

const nlohmann::json& null_value() {
    static const nlohmann::json value;
    return value;
}

const std::string& empty_text() {
    static const std::string value;
    return value;
}

}  // namespace

ConfigRecord::ConfigRecord(const TableDef& table, std::vector<nlohmann::json> values)
    : table_(&table), values_(std::move(values)) {
    values_.resize(table.fields.size());
}

ConfigRecord::~ConfigRecord() = default;

const nlohmann::json& ConfigRecord::field(std::string_view name) const {
    const std::size_t index = table_->index_of(name);
    return index == TableDef::NO_FIELD ? null_value() : values_[index];
}

bool ConfigRecord::set_field(std::string_view, const nlohmann::json&) const {
    std::cerr << READ_ONLY_MESSAGE << '\n';
    return false;
}

// The accessors below never throw: decoding guarantees the type, and a value of another type
// (a record built by hand) reads as empty, zero or false.
const std::string& ConfigRecord::text_at(std::size_t index) const {
    const auto* text = index < values_.size() ? values_[index].get_ptr<const std::string*>() : nullptr;
    return text ? *text : empty_text();
}

std::int64_t ConfigRecord::int_at(std::size_t index) const {
    const double number = real_at(index);
    // Decoding admits only whole numbers within +-(2^53 - 1), so the conversion is exact.
    if (!(std::fabs(number) <= RowDecoder::MAX_WHOLE)) return 0;
    return static_cast<std::int64_t>(number);
}

double ConfigRecord::real_at(std::size_t index) const {
    if (index >= values_.size() || !values_[index].is_number()) return 0.0;
    return values_[index].get<double>();
}

bool ConfigRecord::flag_at(std::size_t index) const {
    const auto* flag = index < values_.size() ? values_[index].get_ptr<const bool*>() : nullptr;
    return flag ? *flag : false;
}

const nlohmann::json& ConfigRecord::value_at(std::size_t index) const {
    return index < values_.size() ? values_[index] : null_value();
}

}  // namespace game
