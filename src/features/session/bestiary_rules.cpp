/*
 * Answers questions about kill milestones by joining two profile keys, bestiary_counts and
 * bestiary_claimed, with catalog rows. A reward leads to its entry, the entry to its species, and
 * the species to the saved count that is compared with the threshold. The queries read a damaged
 * save as no kills or no claims, while valid rejects it. Nothing here changes the profile.
 */
#include "features/session/bestiary_rules.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/config/config_catalog.h"
#include "features/session/profile_value.h"

namespace game {

std::vector<std::shared_ptr<const BestiaryEntryDef>> BestiaryRules::entries(const ConfigCatalog& catalog) {
    auto out = catalog.rows<BestiaryEntryDef>();
    // The stable sort keeps rows with an equal sort_order in catalog order, so the list does not
    // shuffle between calls.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->sort_order() < b->sort_order(); });
    return out;
}

std::vector<std::shared_ptr<const BestiaryRewardDef>> BestiaryRules::rewards(const ConfigCatalog& catalog,
                                                                             std::string_view entry_id) {
    std::vector<std::shared_ptr<const BestiaryRewardDef>> out;
    for (const auto& row : catalog.rows<BestiaryRewardDef>()) {
        if (row->bestiary_entry_id() == entry_id) out.push_back(row);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->required_kills() < b->required_kills(); });
    return out;
}

bool BestiaryRules::claimed(const engine::Json& profile, std::string_view reward_id) {
    if (!profile.is_object()) return false;
    const auto list = profile.find("bestiary_claimed");
    if (list == profile.end() || !list->is_array()) return false;
    return std::any_of(list->begin(), list->end(), [&](const engine::Json& id) {
        // Elements that are not text are skipped; the type test has to come before the string
        // reference is taken.
        return id.is_string() && id.get_ref<const std::string&>() == reward_id;
    });
}

bool BestiaryRules::claimable(const engine::Json& profile, const ConfigCatalog& catalog,
                              const BestiaryRewardDef& reward) {
    if (claimed(profile, reward.id())) return false;
    const auto entry = catalog.get<BestiaryEntryDef>(reward.bestiary_entry_id());
    // A reward whose entry is missing can't be claimed. The threshold itself is enough: with
    // required_kills 100, a count of 99 fails and 100 passes.
    return entry && count(profile, entry->monster_id()) >= reward.required_kills();
}

std::int64_t BestiaryRules::available_count(const engine::Json& profile, const ConfigCatalog& catalog) {
    std::int64_t n = 0;
    for (const auto& row : catalog.rows<BestiaryRewardDef>()) {
        if (claimable(profile, catalog, *row)) ++n;
    }
    return n;
}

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
            // Species are checked against the current catalog, so removing a monster from it makes
            // saves that counted that monster invalid.
            if (!catalog.get_monster(monster_id) || !ProfileValue::whole_in(value, 0, MAX_COUNT))
                return false;
        }
    }
    const auto claimed = profile.find("bestiary_claimed");
    if (claimed == profile.end()) return true;
    if (!claimed->is_array()) return false;
    std::set<std::string, std::less<>> seen;
    for (const auto& id : *claimed) {
        // The insert reports false for an id already seen, which is how a reward claimed twice is
        // caught.
        if (!id.is_string() || !seen.insert(id.get<std::string>()).second) return false;
        const auto reward = catalog.get<BestiaryRewardDef>(id.get_ref<const std::string&>());
        if (!reward) return false;
        const auto entry = catalog.get<BestiaryEntryDef>(reward->bestiary_entry_id());
        // Uses today's threshold, not the one in force at the claim: a reward claimed at 50 kills
        // fails here if required_kills rises to 100 while the count is 60.
        if (!entry || count(profile, entry->monster_id()) < reward->required_kills()) return false;
    }
    return true;
}

}  // namespace game
