#pragma once

#include <span>
#include <string>

#include "core/config/raw_tables.h"
#include "core/config/table_def.h"
#include "core/config/table_rows.h"

namespace game {

// The reference rule of a pack: every non-null value of a field with `ref` names a row of the
// referenced table, and one with `asset_kind` names an asset of that kind.
class ReferenceCheck {
public:
    // Walks `tables` in the order given, each raw row in file order, each field in schema
    // order. Returns the empty text or the first failure message.
    static std::string first_failure(std::span<const TableDef> tables, const RawTables& raw, const PackTables& decoded);
};

}  // namespace game
