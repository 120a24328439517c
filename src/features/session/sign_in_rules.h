#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "features/session/sign_in_day_reward.h"
#include "features/session/sign_in_view.h"

namespace game {

// Calendar arithmetic and state of the seven-day sign-in. Day numbers count whole days since
// 1970-01-01; dates are "YYYY-MM-DD" texts.
class SignInRules {
public:
    static constexpr std::int64_t LENGTH = 7;
    // How the profile stores a claimed day: on its day, or made up later.
    static constexpr std::string_view NORMAL_CLAIM = "normal";
    static constexpr std::string_view MAKEUP_CLAIM = "makeup";
    static constexpr std::int64_t SECONDS_PER_DAY = 86400;
    // The days a profile can store as a date: 1970-01-01 to 9999-12-31.
    static constexpr std::int64_t FIRST_DAY = 0;
    static constexpr std::int64_t LAST_DAY =
        std::chrono::sys_days(std::chrono::year(9999) / 12 / 31).time_since_epoch().count();

    // The day number of a real calendar date; false for anything else.
    static bool day_number(std::string_view date, std::int64_t& out);
    // A day beyond the calendar's years gives the nearest day with a date.
    static std::string date_string(std::int64_t day);
    static bool in_date_range(std::int64_t day) { return day >= FIRST_DAY && day <= LAST_DAY; }
    // The day holding Unix time `now` in a zone `offset_minutes` east of UTC.
    static std::int64_t day_of(std::int64_t now, std::int64_t offset_minutes);

    // The stored state normalised for `today`: created when absent (carrying over a claim of the
    // older once-a-day scheme made today or later), its latest day raised, a new cycle begun.
    static engine::Json state(const engine::Json& profile, std::int64_t today);
    // The cycle as the sign-in window shows it today.
    static SignInView view(const engine::Json& profile, std::int64_t today);
    // The reward row of a cycle day, or none.
    static std::optional<SignInDayReward> reward(const ConfigCatalog& catalog, std::int64_t day);

    // Validity of the profile's `sign_in` value (the caller treats an absent key as valid).
    static bool valid(const engine::Json& value);
    // Validity of `daily_claim`: empty, or a real date of 10 characters.
    static bool valid_daily_claim(const engine::Json& value);
};

}  // namespace game
