/*
 * Turns dates and clock times into day numbers and derives the sign-in cycle from them. The view
 * is built on the normalised state, which is a copy, so the profile passed in stays unchanged.
 * Cycles follow each other every seven days from the origin, and the latest day seen never moves
 * back, which is how a clock set to an earlier day is noticed. The validity checks hold a stored
 * state to the same arithmetic.
 */
#include "features/session/sign_in_rules.h"

#include <algorithm>
#include <string>

#include "engine/core/calendar.h"
#include "features/session/profile_value.h"
#include "features/session/saturating_math.h"

namespace game {

namespace {

// Rounds towards negative infinity where plain division rounds towards zero: -1 / 7 gives 0, but
// floor_div(-1, 7) gives -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

bool SignInRules::day_number(std::string_view date, std::int64_t& out) {
    std::int64_t midnight = 0;
    if (!engine::Calendar::parse_date(date, midnight)) return false;
    out = engine::Calendar::day_number(midnight);
    return true;
}

std::string SignInRules::date_string(std::int64_t day) {
    const std::int64_t dated = std::clamp(day, engine::Calendar::MIN_DAY, engine::Calendar::MAX_DAY);
    return engine::Calendar::date_text(dated * SECONDS_PER_DAY);
}

std::int64_t SignInRules::day_of(std::int64_t now, std::int64_t offset_minutes) {
    // Offsets come from the pack (-720..840 minutes); the clock may hold anything.
    return engine::Calendar::day_number(SaturatingMath::add(now, offset_minutes * 60));
}

engine::Json SignInRules::state(const engine::Json& profile, std::int64_t today) {
    engine::Json result;
    const auto stored = profile.is_object() ? profile.find("sign_in") : profile.end();
    if (profile.is_object() && stored != profile.end() && stored->is_object()) {
        result = *stored;
    } else {
        // An origin of -1 means that no cycle has started yet.
        result = {{"origin", -1}, {"cycle", 0}, {"high_day", today}, {"claims", engine::Json::object()}};
        const std::string claim = ProfileValue::text_or(profile, "daily_claim", "");
        std::int64_t claim_day = 0;
        // Dates written as YYYY-MM-DD sort as text in calendar order, so comparing strings is
        // enough. An older claim leaves the cycle unstarted.
        if (!claim.empty() && claim >= date_string(today) && day_number(claim, claim_day)) {
            result["origin"] = claim_day;
            result["high_day"] = claim_day;
            result["claims"] = {{"1", std::string(NORMAL_CLAIM)}};
        }
    }
    const std::int64_t origin = ProfileValue::whole_or(result, "origin", -1);
    // A claim dated ahead of today keeps its later day here, which makes the view blocked until
    // the clock catches up.
    const std::int64_t high_day = std::max(ProfileValue::whole_or(result, "high_day", today), today);
    result["high_day"] = high_day;
    if (origin >= 0) {
        // With origin 100 and latest day 115, 15 / 7 gives cycle 2. Claims are cleared only when
        // the cycle number grows, so another call on the same day keeps them.
        const std::int64_t cycle = floor_div(high_day - origin, LENGTH);
        if (cycle > ProfileValue::whole_or(result, "cycle", 0)) {
            result["cycle"] = cycle;
            result["claims"] = engine::Json::object();
        }
    }
    return result;
}

SignInView SignInRules::view(const engine::Json& profile, std::int64_t today) {
    SignInView out;
    out.state = state(profile, today);
    out.today = today;
    const std::int64_t origin = ProfileValue::whole_or(out.state, "origin", -1);
    const std::int64_t cycle = ProfileValue::whole_or(out.state, "cycle", 0);
    out.started = origin >= 0;
    // Continuing that example, the start is 100 + 2 * 7 = 114, and day 115 is the cycle's day 2.
    out.start = out.started ? origin + cycle * LENGTH : today;
    // A clock set back before the start would give zero or less; the clamp shows day 1 and keeps
    // the value in range.
    out.day = std::clamp<std::int64_t>(today - out.start + 1, 1, LENGTH);
    out.blocked = today < ProfileValue::whole_or(out.state, "high_day", today);
    const auto found = out.state.find("claims");
    const engine::Json claims = found == out.state.end() ? engine::Json::object() : *found;
    for (std::int64_t d = 1; d <= LENGTH; ++d) {
        const std::string kind = ProfileValue::text_or(claims, std::to_string(d), "");
        SignInStatus& status = out.statuses[static_cast<std::size_t>(d - 1)];
        if (!kind.empty()) {
            // The stored state was checked on load: a claim is "normal" or "makeup".
            status = kind == MAKEUP_CLAIM ? SignInStatus::MAKEUP : SignInStatus::NORMAL;
            ++out.count;
        } else {
            status = d < out.day ? SignInStatus::MISSED : (d == out.day ? SignInStatus::TODAY : SignInStatus::FUTURE);
        }
    }
    return out;
}

std::optional<SignInDayReward> SignInRules::reward(const ConfigCatalog& catalog, std::int64_t day) {
    for (const auto& row : catalog.rows<SignInRewardDef>()) {
        if (row->day() == day) return SignInDayReward{row->coins(), row->gems()};
    }
    return std::nullopt;
}

bool SignInRules::valid(const engine::Json& value) {
    if (!value.is_object()) return false;
    std::int64_t origin = 0;
    std::int64_t cycle = 0;
    std::int64_t high_day = 0;
    const auto claims = value.find("claims");
    if (!value.contains("origin") || !ProfileValue::whole(value["origin"], origin) || origin < -1)
        return false;
    if (!value.contains("cycle") || !ProfileValue::whole(value["cycle"], cycle) || cycle < 0) return false;
    if (!value.contains("high_day") || !ProfileValue::whole(value["high_day"], high_day) || high_day < 0)
        return false;
    if (claims == value.end() || !claims->is_object()) return false;
    // A cycle not yet started can hold neither a cycle number nor claims.
    if (origin == -1) return cycle == 0 && claims->empty();
    // The latest day is not before the origin past the first test, so plain division agrees with
    // floor_div here.
    if (high_day < origin || cycle != (high_day - origin) / LENGTH) return false;
    const std::int64_t current_day = (high_day - origin) % LENGTH + 1;
    for (const auto& [key, kind] : claims->items()) {
        if (key.size() != 1 || key[0] < '1' || key[0] > '7') return false;
        // Days still to come cannot be claimed: with origin 100 and latest day 115 the current day
        // is 2, so a claim for "3" is refused.
        if (key[0] - '0' > current_day) return false;
        if (kind != NORMAL_CLAIM && kind != MAKEUP_CLAIM) return false;
    }
    return true;
}

bool SignInRules::valid_daily_claim(const engine::Json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty()) return true;
    std::int64_t day = 0;
    // Writing the day back must reproduce the text exactly, so only the form date_string produces
    // is accepted.
    return text.size() == 10 && day_number(text, day) && date_string(day) == text;
}

}  // namespace game
