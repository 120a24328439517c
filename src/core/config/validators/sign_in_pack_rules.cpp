/*
 * Checks the rewarded ads first, then the sign-in rule that refers to one of them, then the daily
 * rewards. The ads are indexed by id so that both the fixed gem placement and the rule's makeup
 * placement can be looked up. The result is the first failure, or an empty string.
 */
#include "core/config/validators/sign_in_pack_rules.h"

#include <set>

#include "core/config/validators/raw_rows.h"

namespace game {

std::string SignInPackRules::validate(const RawTables& tables) {
    const auto& ads = RawRows::table(tables, "rewarded_ad");
    for (const auto& ad : ads) {
        const std::string kind = RawRows::text(ad, "reward_kind");
        const std::int64_t gems = RawRows::whole(ad, "gem_reward");
        // Reward kinds other than these two pass this check whatever their gem amount.
        if ((kind == "gems" && gems <= 0) || (kind == "sign_in_makeup" && gems != 0)) {
            return "rewarded_ad/" + RawRows::id(ad) + ": reward does not match its purpose";
        }
    }
    const RawRows::Index ad_index = RawRows::index_by(ads, "id");
    const auto* gem_ad = RawRows::find(ad_index, GEM_PLACEMENT);
    if (!gem_ad || RawRows::text(*gem_ad, "reward_kind") != "gems")
        return "rewarded_ad/ad_gems: must grant gems";

    const auto& rules = RawRows::table(tables, "sign_in_rule");
    if (rules.size() != 1 || RawRows::id(rules[0]) != RULE_ID ||
        RawRows::whole(rules[0], "cycle_days") != CYCLE_DAYS) {
        return "sign_in_rule: requires one sign_in_default rule with a seven-day cycle";
    }
    const auto& rule = rules[0];
    const auto* makeup = RawRows::find(ad_index, RawRows::text(rule, "makeup_ad_id"));
    if (!makeup || RawRows::text(*makeup, "reward_kind") != "sign_in_makeup") {
        return "sign_in_rule: makeup_ad_id must reference a makeup placement";
    }
    // An offset left out reads as 0 and so matches an explicit 0.
    if (RawRows::whole(*makeup, "reset_utc_offset_minutes") !=
        RawRows::whole(rule, "reset_utc_offset_minutes")) {
        return "sign_in_rule: makeup placement and sign-in timezones must match";
    }

    std::set<std::int64_t> days;
    for (const auto& reward : RawRows::table(tables, "sign_in_reward")) {
        const std::int64_t day = RawRows::whole(reward, "day");
        if (day < 1 || day > CYCLE_DAYS || !days.insert(day).second) {
            return "sign_in_reward: day must be unique and in range 1..7";
        }
        const std::int64_t coins = RawRows::whole(reward, "coins");
        const std::int64_t gems = RawRows::whole(reward, "gems");
        // Negative amounts are refused first, so the sum is 0 only when both are 0. Saturating
        // keeps two huge amounts from wrapping to a negative sum.
        if (coins < 0 || gems < 0 || RawRows::saturating_add(coins, gems) <= 0) {
            return "sign_in_reward: reward must be nonnegative and nonempty";
        }
    }
    // The days are distinct and within 1..7, so seven of them must be the whole cycle.
    if (static_cast<std::int64_t>(days.size()) != CYCLE_DAYS)
        return "sign_in_reward: all seven days are required";
    return {};
}

}  // namespace game
