#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/config/table_def.h"

namespace game {

// A decoded row of one table: read-only once built. Holds its own copy of the row's values in
// schema order; the generated record types add one typed accessor per field on top.
class ConfigRecord {
public:
    static constexpr std::string_view READ_ONLY_MESSAGE = "Configuration definitions are read-only";

    // `values` are the row's values in the order of `table.fields`, already decoded.
    ConfigRecord(const TableDef& table, std::vector<nlohmann::json> values);
    virtual ~ConfigRecord();
    ConfigRecord(const ConfigRecord&) = delete;
    ConfigRecord& operator=(const ConfigRecord&) = delete;

    const TableDef& table() const { return *table_; }
    const std::string& id() const { return text_at(0); }
    // The stored value of a field read by its name; null for a name the table lacks.
    const nlohmann::json& field(std::string_view name) const;
    // Records never change: the write is refused and logged, the value stays as it was.
    bool set_field(std::string_view name, const nlohmann::json& value) const;

protected:
    const std::string& text_at(std::size_t index) const;
    std::int64_t int_at(std::size_t index) const;
    double real_at(std::size_t index) const;
    bool flag_at(std::size_t index) const;
    const nlohmann::json& value_at(std::size_t index) const;

private:
    const TableDef* table_;
    std::vector<nlohmann::json> values_;
};

}  // namespace game
