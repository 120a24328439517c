#pragma once

#include <string>

#include "core/config/raw_tables.h"
#include "core/config/resource_inspector.h"

namespace game {

// The cross-table stage of a pack load: the rules that span rows and tables and the checks of
// the resources the pack names, run in one fixed order. Keeps no state.
class ConfigAssetValidator {
public:
    // The empty text for a valid pack, else the message of the first rule that fails.
    static std::string validate(const RawTables& tables, ResourceInspector& inspector);
};

}  // namespace game
