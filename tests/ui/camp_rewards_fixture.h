#pragma once

#include <cstdint>

#include "features/session/profile_value.h"
#include "ui/camp_fixture.h"

namespace game::camp_test {

// The camp on a clock the test moves: the session reads `now` from the start.
class CampRewardsTest : public CampTest {
protected:
    // 2024-06-03 12:00 in the sign-in zone (UTC+8), day 19877.
    static constexpr std::int64_t NOW = 1717387200;
    static constexpr std::int64_t HOUR = 3600;
    static constexpr std::int64_t DAY = 86400;

    GameApp& start_rewards(PageKind page = PageKind::LOBBY) {
        GameApp& shell = start_camp(page);
        shell.session()->utc_clock = [this] { return now; };
        shell.refresh_page();
        return shell;
    }

    std::int64_t saved(const char* key) const { return ProfileValue::whole_or(saved_profile(), key, -1); }
    std::int64_t live(const char* key) const { return ProfileValue::whole_or(app->session()->profile(), key, -1); }

    std::int64_t now = NOW;
};

}  // namespace game::camp_test
