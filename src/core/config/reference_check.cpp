/*
 * Checks references by reading values from the raw rows and looking up their targets in the
 * decoded tables, stopping at the first failure. Both sides are needed: the raw rows give file
 * order, the decoded ones lookup by id.
 */
#include "core/config/reference_check.h"

#include <nlohmann/json.hpp>

#include "core/config/value_text.h"

namespace game {

std::string ReferenceCheck::first_failure(std::span<const TableDef> tables, const RawTables& raw,
                                          const PackTables& decoded) {
    // Stands in for a referenced table that was not decoded, so any reference to it fails as a
    // missing row.
    static const TableRows no_rows;
    for (const TableDef& table : tables) {
        const auto rows = raw.find(table.name);
        if (rows == raw.end() || !rows->second.is_array()) continue;
        for (const nlohmann::json& row : rows->second) {
            if (!row.is_object()) continue;
            for (const FieldDef& field : table.fields) {
                if (field.ref.empty()) continue;
                const auto value = row.find(field.name);
                if (value == row.end() || value->is_null()) continue;
                const auto target_table = decoded.find(field.ref);
                const TableRows& targets = target_table == decoded.end() ? no_rows : target_table->second;
                const std::string target_id = ValueText::of(*value);
                const TableRows::Record& target = targets.find(target_id);
                const auto id = row.find("id");
                const std::string row_id = id == row.end() ? std::string("?") : ValueText::of(*id);
                const std::string where = std::string(table.name) + "/" + row_id + "/" + std::string(field.name);
                // Must come before the asset check, which dereferences the target.
                if (!target) return where + ": missing " + std::string(field.ref) + "/" + target_id;
                if (!field.asset_kind.empty()) {
                    // A target table without a `kind` field yields null here, which is reported as
                    // a wrong type.
                    const nlohmann::json& kind = target->field("kind");
                    if (!kind.is_string() || kind.get_ref<const std::string&>() != field.asset_kind) {
                        return where + ": wrong asset type";
                    }
                }
            }
        }
    }
    return {};
}

}  // namespace game
