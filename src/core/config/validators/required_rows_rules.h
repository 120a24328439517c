#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/raw_tables.h"

namespace game {

// Rows the game looks up by a fixed id and the pack must therefore hold.
class RequiredRowsRules {
public:
    // (table, id) pairs, checked in order.
    using Required = std::vector<std::pair<std::string_view, std::string_view>>;

    // "<table>: missing required row <id>" for the first pair the tables lack.
    static std::string validate(const RawTables& tables, const Required& required);
};

}  // namespace game
