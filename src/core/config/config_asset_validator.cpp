#include "core/config/config_asset_validator.h"

namespace game {

// The cross-table rules are not written yet: every pack that decodes and resolves its
// references passes this stage.
std::string ConfigAssetValidator::validate(const RawTables& /*tables*/, ResourceInspector& /*inspector*/) {
    return {};
}

}  // namespace game
