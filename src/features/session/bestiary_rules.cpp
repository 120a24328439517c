#include "features/session/bestiary_rules.h"

#include <set>
#include <string>

#include "core/config/config_catalog.h"
#include "features/session/profile_value.h"

namespace game {

std::int64_t BestiaryRules::count(const engine::Json& profile, std::string_view monster_id) {
    if (!profile.is_object()) return 0;
    const auto counts = profile.find("bestiary_counts");
    if (counts == profile.end()) return 0;
    return ProfileValue::whole_or(*counts, monster_id, 0);
}

bool BestiaryRules::valid(const engine::Json& profile, const ConfigCatalog& catalog) {
    if (!profile.is_object()) return false;
    const auto counts = profile.find("bestiary_counts");
    if (counts != profile.end()) {
        if (!counts->is_object()) return false;
        for (const auto& [monster_id, value] : counts->items()) {
            if (!catalog.get_monster(monster_id) || !ProfileValue::whole_in(value, 0, MAX_COUNT)) return false;
        }
    }
    const auto claimed = profile.find("bestiary_claimed");
    if (claimed == profile.end()) return true;
    if (!claimed->is_array()) return false;
    std::set<std::string, std::less<>> seen;
    for (const auto& id : *claimed) {
        if (!id.is_string() || !seen.insert(id.get<std::string>()).second) return false;
        const auto reward = catalog.get<BestiaryRewardDef>(id.get_ref<const std::string&>());
        if (!reward) return false;
        const auto entry = catalog.get<BestiaryEntryDef>(reward->bestiary_entry_id());
        if (!entry || count(profile, entry->monster_id()) < reward->required_kills()) return false;
    }
    return true;
}

}  // namespace game
