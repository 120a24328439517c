#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"

namespace game {

// The rewarded-ad ledger's day arithmetic. A placement's day is its calendar date in its own
// zone, as "YYYY-MM-DD"; such texts compare in calendar order as plain text.
class AdRules {
public:
    static constexpr std::size_t TICKET_BYTES = 16;

    // The placement's date at Unix time `now`.
    static std::string day(const RewardedAdDef& placement, std::int64_t now);
    // Views counted for the placement's day `today`: the stored count when the entry belongs to
    // that day or a later one (a clock set back keeps the later day's count), else 0.
    static std::int64_t used(const engine::Json& profile, const RewardedAdDef& placement,
                             std::string_view today);
    // `daily_limit` less the views used, never below 0.
    static std::int64_t remaining(const engine::Json& profile, const RewardedAdDef& placement,
                                  std::string_view today);
    // The entry a view granted on `grant_day` is counted in: the stored one unless it belongs to
    // an earlier day, else a fresh one for `grant_day`.
    static engine::Json entry_for(const engine::Json& profile, const RewardedAdDef& placement,
                                  std::string_view grant_day);
    // 32 lowercase hexadecimal digits.
    static bool well_formed_ticket(std::string_view ticket);
};

}  // namespace game
