/*
 * Answers membership questions about settings keys and departure maps by linear search through
 * fixed lists.
 */
#include "features/session/settings_rules.h"

#include <algorithm>

#include "core/config/config_catalog.h"
#include "features/session/profile_rules.h"

namespace game {

bool SettingsRules::known_key(std::string_view key) {
    return std::find(KEYS.begin(), KEYS.end(), key) != KEYS.end();
}

bool SettingsRules::selectable_map(const ConfigCatalog& catalog, std::string_view map_id) {
    const auto& maps = ProfileRules::MAP_IDS;
    // The list is tested first, so an id outside it never reaches the catalog.
    return std::find(maps.begin(), maps.end(), map_id) != maps.end() && catalog.get<MapDef>(map_id) != nullptr;
}

}  // namespace game
