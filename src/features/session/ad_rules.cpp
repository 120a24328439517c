/*
 * Reads one placement's entry in the profile's ad_history and decides whether it still counts for
 * a given day. The day text acts as the reset: a stale entry is ignored rather than cleared, so
 * nothing has to run at midnight. Nothing here writes to the profile.
 */
#include "features/session/ad_rules.h"

#include <algorithm>

#include "features/session/profile_value.h"
#include "features/session/sign_in_rules.h"

namespace game {

namespace {

// The pointer leads into the profile itself, so it must not be kept across a change to that JSON.
const engine::Json* stored_entry(const engine::Json& profile, const RewardedAdDef& placement) {
    if (!profile.is_object()) return nullptr;
    const auto history = profile.find("ad_history");
    if (history == profile.end() || !history->is_object()) return nullptr;
    const auto entry = history->find(placement.id());
    return entry == history->end() || !entry->is_object() ? nullptr : &*entry;
}

}  // namespace

std::string AdRules::day(const RewardedAdDef& placement, std::int64_t now) {
    return SignInRules::date_string(SignInRules::day_of(now, placement.reset_utc_offset_minutes()));
}

std::int64_t AdRules::used(const engine::Json& profile, const RewardedAdDef& placement,
                           std::string_view today) {
    const engine::Json* entry = stored_entry(profile, placement);
    if (!entry || ProfileValue::text_or(*entry, "day", "") < today) return 0;
    // A negative saved count reads as 0; otherwise it would raise the remaining views above the
    // daily limit.
    return std::max<std::int64_t>(0, ProfileValue::whole_or(*entry, "count", 0));
}

std::int64_t AdRules::remaining(const engine::Json& profile, const RewardedAdDef& placement,
                                std::string_view today) {
    // With a limit lowered to 3 after 5 views, this gives 0, not -2.
    return std::max<std::int64_t>(0, placement.daily_limit() - used(profile, placement, today));
}

engine::Json AdRules::entry_for(const engine::Json& profile, const RewardedAdDef& placement,
                                std::string_view grant_day) {
    const engine::Json* entry = stored_entry(profile, placement);
    // Returned as a copy, so counting a view in it leaves the profile untouched until the caller
    // stores it.
    if (entry && ProfileValue::text_or(*entry, "day", "") >= grant_day) return *entry;
    return {{"day", std::string(grant_day)}, {"count", 0}, {"claims", engine::Json::array()}};
}

bool AdRules::well_formed_ticket(std::string_view ticket) {
    return ticket.size() == TICKET_BYTES * 2 && std::all_of(ticket.begin(), ticket.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace game
