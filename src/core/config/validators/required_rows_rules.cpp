/*
 * Scans the named table for each required pair in turn and reports the first id not found; an
 * absent table reads as empty, so it fails like a missing row.
 */
#include "core/config/validators/required_rows_rules.h"

#include "core/config/validators/raw_rows.h"

namespace game {

std::string RequiredRowsRules::validate(const RawTables& tables, const Required& required) {
    for (const auto& [table, id] : required) {
        bool present = false;
        for (const auto& row : RawRows::table(tables, table)) {
            if (RawRows::id(row) == id) {
                present = true;
                break;
            }
        }
        if (!present) return std::string(table) + ": missing required row " + std::string(id);
    }
    return {};
}

}  // namespace game
