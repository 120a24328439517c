#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/raw_tables.h"

namespace game {

// Reading the raw tables without throwing. Decoding has already proven every row against its
// definition; these still answer a safe default for an absent or mistyped value, so no rule can
// throw on a table that reached it some other way.
class RawRows {
public:
    using Json = nlohmann::json;
    // Text key -> row, for look-ups by id or by a key field.
    using Index = std::map<std::string, const Json*, std::less<>>;
    // Text key -> rows in file order.
    using Groups = std::map<std::string, std::vector<const Json*>, std::less<>>;

    // The table's rows in file order; an empty array when the table is absent or not an array.
    static const Json& table(const RawTables& tables, std::string_view name);

    // Missing or null.
    static bool is_null(const Json& row, std::string_view key);
    // The text value; empty when it is not a text.
    static std::string text(const Json& row, std::string_view key);
    static std::string id(const Json& row) { return text(row, "id"); }
    // The numeric value; 0 when it is not a finite number.
    static double number(const Json& row, std::string_view key);
    // A whole-number field (rounded half away from zero, saturating); 0 when not a number.
    static std::int64_t whole(const Json& row, std::string_view key);
    // The boolean value; false when it is not a boolean.
    static bool flag(const Json& row, std::string_view key);

    // Rows by the text of `key`; where several rows share one value the last in file order counts.
    static Index index_by(const Json& rows, std::string_view key);
    // Rows grouped by the text of `key`, each group in file order; rows whose value is null are left out.
    static Groups group_by(const Json& rows, std::string_view key);
    // The group of `key`, or an empty list.
    static const std::vector<const Json*>& group(const Groups& groups, std::string_view key);
    // The indexed row of `key`, or nullptr.
    static const Json* find(const Index& index, std::string_view key);

    // a + b, held at the int64 bounds instead of overflowing: a sum of weights that saturates
    // is above every cap the rules compare it with.
    static std::int64_t saturating_add(std::int64_t a, std::int64_t b);
};

}  // namespace game
