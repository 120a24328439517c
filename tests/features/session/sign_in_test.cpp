/*
 * Drives the seven-day sign-in cycle through a whole session: claiming today, making up a missed
 * day with an advertisement, and refusing either. The tests move the clock through now, act on the
 * session, then compare the view, the profile or the last error. The day of the cycle is counted
 * from an origin kept in the profile, so moving the clock is enough to miss days or reach a later
 * cycle. A make-up takes two calls, begin_rewarded_ad for a ticket and complete_rewarded_ad with
 * it, and several tests change the clock or the profile in between.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <limits>
#include <string>

#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "features/session/sign_in_rules.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::TestSession;
using Statuses = std::array<std::string, 7>;

// The days of a view by name, so a whole cycle reads as one line.
Statuses names(const std::array<SignInStatus, 7>& statuses) {
    // A status without a case below leaves its name empty, which matches none of the expected
    // names, so the comparison fails visibly.
    Statuses out;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        switch (statuses[i]) {
            case SignInStatus::NORMAL: out[i] = "normal"; break;
            case SignInStatus::MAKEUP: out[i] = "makeup"; break;
            case SignInStatus::MISSED: out[i] = "missed"; break;
            case SignInStatus::TODAY: out[i] = "today"; break;
            case SignInStatus::FUTURE: out[i] = "future"; break;
        }
    }
    return out;
}

// Day d of the cycle pays 10 x d coins, day 7 also 5 gems. The sign-in zone is UTC+8; the fixed
// clock (12:00 UTC) is 20:00 there on day 19723, 2024-01-01.
class SignInTest : public SessionTest {
protected:
    static constexpr std::int64_t TODAY = 19723;

    void SetUp() override { load_pack(pack()); }

    // Without day one the table starts at day 2: a new player's first claim then finds no reward,
    // while the later days keep theirs.
    static fixture::PackFixture pack(bool with_day_one = true) {
        auto pack = session_test::session_pack();
        // A full cycle adds up to 10 + 20 + ... + 70 = 280 coins, the sum the whole-cycle test
        // expects on top of the starting 100.
        for (int day = with_day_one ? 1 : 2; day <= 7; ++day) {
            pack.add_row("sign_in_reward", "sign_in_day_" + std::to_string(day),
                         {{"day", day}, {"coins", 10 * day}, {"gems", day == 7 ? 5 : 0}});
        }
        // Shares its reward kind with a make-up placement, so a check of the kind alone would
        // accept it; OnlyAMissedDayOfThisCycleCanBeMadeUp relies on that.
        pack.add_row("rewarded_ad", "ad_makeup_other", {{"reward_kind", "sign_in_makeup"}});
        return pack;
    }

    // The clock at 20:00 of a day in the sign-in zone.
    void on_day(std::int64_t day) { now = NOW + (day - TODAY) * 86400; }

    std::unique_ptr<TestSession> start() {
        auto session = started();
        // Replaces the random ids by a counter, so runs repeat exactly. The counter sits in the
        // last of 32 digits, so ids differ only when all 16 bytes are asked for, and text holds no
        // more than that.
        session->random_hex = [n = 0](std::size_t bytes) mutable {
            char text[33];
            std::snprintf(text, sizeof text, "%032x", ++n);
            return std::string(text, bytes * 2);
        };
        return session;
    }

    // Watches the make-up advertisement for a missed day to the end.
    static bool make_up(TestSession& session, std::int64_t day) {
        // An empty ticket means the request was refused. Nothing is completed then, so last_error
        // still tells why.
        const std::string ticket = session.begin_rewarded_ad("ad_makeup", day);
        return !ticket.empty() && session.complete_rewarded_ad(ticket);
    }

    static Statuses statuses(const TestSession& session) { return names(session.sign_in_view().statuses); }
};

TEST_F(SignInTest, AWholeCycleWithAMadeUpDay) {
    auto session = start();
    int claims = 0;
    // Counts the signal for claims and make-ups alike: six daily claims and the one made-up day
    // give the 7 expected at the end.
    session->reward_claimed.connect([&] { ++claims; });

    SignInView view = session->sign_in_view();
    // Before the first claim no cycle is stored, yet the view already shows the one that a claim
    // today would start.
    EXPECT_FALSE(view.started);
    EXPECT_EQ(view.start, TODAY);
    EXPECT_EQ(view.day, 1);
    EXPECT_EQ(view.count, 0);
    EXPECT_EQ(names(view.statuses), (Statuses{"today", "future", "future", "future", "future", "future", "future"}));

    ASSERT_TRUE(session->claim_daily()) << session->last_error();
    // The origin and high_day are day numbers since 1970, while the keys of claims are days of the
    // cycle, 1 to 7, as text.
    EXPECT_EQ(session->profile()["sign_in"],
              Json({{"origin", TODAY}, {"cycle", 0}, {"high_day", TODAY}, {"claims", {{"1", "normal"}}}}));
    EXPECT_EQ(session->profile()["daily_claim"], "2024-01-01");
    EXPECT_EQ(session->profile()["coins"], 110);
    expect_refused(
        *session, [&] { return session->claim_daily(); }, "今日已领取");

    // Skips TODAY + 1, so day 2 of the cycle is missed and this claim is for day 3, paying 30
    // coins.
    on_day(TODAY + 2);
    ASSERT_TRUE(session->claim_daily());
    on_day(TODAY + 3);
    EXPECT_EQ(statuses(*session),
              (Statuses{"normal", "missed", "normal", "today", "future", "future", "future"}));

    // Day 2 is made up by watching the make-up advertisement; today's claim waits for it.
    const std::string ticket = session->begin_rewarded_ad("ad_makeup", 2);
    ASSERT_FALSE(ticket.empty()) << session->last_error();
    expect_refused(
        *session, [&] { return session->claim_daily(); }, "请先完成当前广告或奖励领取");
    ASSERT_TRUE(session->complete_rewarded_ad(ticket)) << session->last_error();
    EXPECT_EQ(statuses(*session),
              (Statuses{"normal", "makeup", "normal", "today", "future", "future", "future"}));
    EXPECT_EQ(session->profile()["coins"], 100 + 10 + 30 + 20);
    EXPECT_EQ(session->profile()["ad_history"]["ad_makeup"]["day"], "2024-01-04");
    EXPECT_EQ(session->profile()["daily_claim"], "2024-01-03");  // a make-up is no daily claim

    // The first turn stays on the day of the make-up, which shows that making up day 2 did not use
    // up the claim of day 4.
    for (std::int64_t day = 3; day <= 6; ++day) {
        on_day(TODAY + day);
        ASSERT_TRUE(session->claim_daily()) << day << ": " << session->last_error();
    }
    view = session->sign_in_view();
    EXPECT_EQ(view.count, 7);
    EXPECT_EQ(view.day, 7);
    EXPECT_EQ(session->profile()["coins"], 100 + 280);
    EXPECT_EQ(session->profile()["gems"], 5 + 5);
    EXPECT_EQ(session->profile()["daily_claim"], "2024-01-07");
    EXPECT_EQ(claims, 7);
    EXPECT_EQ(stored(), session->profile());

    // A complete cycle still ends after seven days.
    on_day(TODAY + 7);
    view = session->sign_in_view();
    // Seven days after the origin is 7 / 7 = cycle 1 with remainder 0, hence day 1 again.
    EXPECT_EQ(view.state["cycle"], 1);
    EXPECT_EQ(view.start, TODAY + 7);
    EXPECT_EQ(view.day, 1);
    EXPECT_EQ(view.count, 0);
    EXPECT_EQ(view.statuses[0], SignInStatus::TODAY);
    EXPECT_EQ(session->profile()["sign_in"]["cycle"], 0);  // the view saves nothing
}

TEST_F(SignInTest, DaysFollowTheZoneAndCyclesRunOnWithoutThePlayer) {
    auto session = start();
    now = NOW + 4 * 3600 - 1;  // 15:59:59 UTC is 23:59:59 in the zone
    EXPECT_EQ(session->sign_in_today(), TODAY);
    now += 1;
    EXPECT_EQ(session->sign_in_today(), TODAY + 1);

    now = NOW;
    ASSERT_TRUE(session->claim_daily());
    // 20 days after the origin is two whole cycles and 6 days: cycle 2 starts at TODAY + 14 and
    // today is its day 7. The one claim belongs to cycle 0, so it does not show here.
    on_day(TODAY + 20);
    const SignInView view = session->sign_in_view();
    EXPECT_EQ(view.state["cycle"], 2);
    EXPECT_EQ(view.start, TODAY + 14);
    EXPECT_EQ(view.day, 7);
    EXPECT_EQ(names(view.statuses), (Statuses{"missed", "missed", "missed", "missed", "missed", "missed", "today"}));
}

TEST_F(SignInTest, AClockSetBackCannotReopenADay) {
    auto session = start();
    // The first claim falls on TODAY + 1, which makes that day 1; the claim on TODAY + 3 is day 3
    // and raises high_day to it.
    on_day(TODAY + 1);
    ASSERT_TRUE(session->claim_daily());
    on_day(TODAY + 3);
    ASSERT_TRUE(session->claim_daily());

    // Day 2 was skipped, so only the comparison with high_day keeps it from being claimed now. It
    // cannot be made up either: by this clock it is today, not a missed day.
    on_day(TODAY + 2);
    EXPECT_TRUE(session->sign_in_view().blocked);
    expect_refused(
        *session, [&] { return session->claim_daily(); }, "设备日期早于签到记录，请检查时间");
    EXPECT_EQ(session->begin_rewarded_ad("ad_makeup", 2), "");
    EXPECT_EQ(session->last_error(), "只能补签本轮已经错过的日期");
    EXPECT_FALSE(session->ad_request_pending());
}

TEST_F(SignInTest, OnlyAMissedDayOfThisCycleCanBeMadeUp) {
    auto session = start();
    ASSERT_TRUE(session->claim_daily());
    on_day(TODAY + 3);  // day 4: day 1 claimed, days 2 and 3 missed
    const auto refuse = [&](const char* placement, std::int64_t day) {
        SCOPED_TRACE(std::string(placement) + " day " + std::to_string(day));
        EXPECT_EQ(session->begin_rewarded_ad(placement, day), "");
        EXPECT_EQ(session->last_error(), "只能补签本轮已经错过的日期");
        EXPECT_FALSE(session->ad_request_pending());
    };
    // 0, 8 and -1 lie outside the cycle, 1 is claimed, 4 is today and 5 is still to come.
    for (std::int64_t day : {0, 1, 4, 5, 8, -1}) refuse("ad_makeup", day);
    refuse("ad_makeup_other", 2);  // a make-up placement the sign-in rule does not name
    // A valid request right after the refusals shows that none of them left a request open that
    // would block it.
    EXPECT_TRUE(make_up(*session, 3)) << session->last_error();
}

TEST_F(SignInTest, AMakeUpFinishedInALaterCyclePaysWithoutAClaim) {
    auto session = start();
    ASSERT_TRUE(session->claim_daily());
    on_day(TODAY + 6);
    const std::string ticket = session->begin_rewarded_ad("ad_makeup", 2);
    ASSERT_FALSE(ticket.empty()) << session->last_error();
    // The ticket was taken on day 7 and is finished on day 1 of the next cycle. The 20 coins of
    // day 2 are still paid, but no claim is written, as day 2 of the new cycle is a different
    // date.
    on_day(TODAY + 7);
    ASSERT_TRUE(session->complete_rewarded_ad(ticket)) << session->last_error();
    EXPECT_EQ(session->profile()["sign_in"],
              Json({{"origin", TODAY}, {"cycle", 1}, {"high_day", TODAY + 7}, {"claims", Json::object()}}));
    EXPECT_EQ(session->profile()["coins"], 100 + 10 + 20);
}

TEST_F(SignInTest, AMakeUpThatNoLongerMatchesEndsTheRequest) {
    // Each change breaks one thing the ticket depends on: the first fills day 2 before the make-up
    // does, the second shifts the origin, so day 2 would mean another date.
    for (const auto& [change, message] : std::vector<std::pair<std::function<void(Json&)>, std::string>>{
             {[](Json& p) { p["sign_in"]["claims"]["2"] = "makeup"; }, "此日期已经签到"},
             {[](Json& p) { p["sign_in"]["origin"] = TODAY + 1; }, "补签周期记录异常"},
         }) {
        SCOPED_TRACE(message);
        // A new store and the clock back at NOW keep the save of the previous case out of this
        // one.
        files = std::make_shared<MemorySaveFileSystem>();
        now = NOW;
        auto session = start();
        ASSERT_TRUE(session->claim_daily());
        on_day(TODAY + 3);
        const std::string ticket = session->begin_rewarded_ad("ad_makeup", 2);
        ASSERT_FALSE(ticket.empty()) << session->last_error();
        // As if the record had changed meanwhile (on a later day, so the state has moved on).
        edit(*session, [&](Json& p) {
            p["sign_in"]["high_day"] = TODAY + 3;
            change(p);
            p["sign_in"] = SignInRules::state(p, TODAY + 3);
        });
        expect_refused(
            *session, [&] { return session->complete_rewarded_ad(ticket); }, message);
        // No retry could mend it, so the request is over and today's claim is open again.
        EXPECT_FALSE(session->ad_request_pending());
        EXPECT_TRUE(session->claim_daily()) << session->last_error();
    }
}

TEST_F(SignInTest, ClaimRefusals) {
    auto session = start();
    // Day 1 pays 10 coins, so a balance 9 below the limit would end one above it.
    edit(*session, [](Json& p) { p["coins"] = ProfileValue::MAX_EXACT - 9; });
    expect_refused(
        *session, [&] { return session->claim_daily(); }, "金币已达保存上限");
    edit(*session, mark_in_raid);
    expect_refused(
        *session, [&] { return session->claim_daily(); }, "请在大厅签到");

    load_pack(pack(false));
    // An empty store puts the new session on day 1, the very day whose row is gone.
    files = std::make_shared<MemorySaveFileSystem>();
    auto without_day_one = start();
    expect_refused(
        *without_day_one, [&] { return without_day_one->claim_daily(); }, "签到奖励配置不存在");
    EXPECT_FALSE(without_day_one->sign_in_reward(1));
    EXPECT_EQ(without_day_one->sign_in_reward(7), (SignInDayReward{70, 5}));
}

TEST_F(SignInTest, AClockOutsideTheYearsADateCanHoldIsRefusedByName) {
    constexpr std::int64_t ZONE = 8 * 3600;
    // The end of LAST_DAY as the zone counts it, moved back eight hours, since the clock itself
    // runs in UTC seconds.
    constexpr std::int64_t LAST_SECOND = (SignInRules::LAST_DAY + 1) * 86400 - 1 - ZONE;
    struct Case {
        std::int64_t clock;
        bool claims;
        bool gem_ad_shown;  // its days run in UTC, eight hours behind the sign-in zone
    };
    // LAST_SECOND + 1 is already year 10000 in the zone but 16:00 on 9999-12-31 in UTC, so only
    // the claim is refused; ZONE seconds later UTC has left the year too. At the largest value,
    // adding the zone's eight hours would overflow, so it has to be refused before that sum.
    const Case cases[] = {
        {-ZONE, true, false},          {-ZONE - 1, false, false},  // 1970-01-01 00:00 in the zone, and before
        {LAST_SECOND, true, true},     {LAST_SECOND + 1, false, true},  // 9999-12-31 23:59:59, then year 10000
        {LAST_SECOND + ZONE + 1, false, false},
        {std::numeric_limits<std::int64_t>::max(), false, false},
        {std::numeric_limits<std::int64_t>::min(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        files = std::make_shared<MemorySaveFileSystem>();
        // The session starts under a valid clock and only then gets the one of the case, so the
        // refusal comes from the claim and not from starting.
        now = NOW;
        auto session = start();
        now = c.clock;
        if (c.claims) {
            EXPECT_TRUE(session->claim_daily()) << session->last_error();
            continue;
        }
        expect_refused(
            *session, [&] { return session->claim_daily(); }, "设备日期无效，请检查时间");
        if (c.gem_ad_shown) continue;
        // No advertisement is shown for a reward that could not be saved.
        EXPECT_EQ(session->begin_rewarded_ad("ad_gems"), "");
        EXPECT_EQ(session->last_error(), "设备日期无效，请检查时间");
        EXPECT_FALSE(session->ad_request_pending());
    }
}

TEST_F(SignInTest, AnAdvertisementFinishedUnderAWrongClockStaysOwed) {
    auto session = start();
    ASSERT_TRUE(session->claim_daily());
    on_day(TODAY + 2);
    const std::string makeup = session->begin_rewarded_ad("ad_makeup", 2);
    ASSERT_FALSE(makeup.empty()) << session->last_error();
    // The clock goes wrong between the two calls. Unlike a record that no longer matches, a clock
    // can be corrected, so the request stays pending and the same ticket pays later.
    now = std::numeric_limits<std::int64_t>::max();
    expect_refused(
        *session, [&] { return session->complete_rewarded_ad(makeup); }, "设备日期无效，请检查时间");
    EXPECT_TRUE(session->ad_request_pending());
    on_day(TODAY + 2);
    ASSERT_TRUE(session->complete_rewarded_ad(makeup)) << session->last_error();
    EXPECT_EQ(statuses(*session)[1], "makeup");
    // The wrong clock must not reach high_day, or each real date after it would count as set back.
    EXPECT_EQ(session->profile()["sign_in"]["high_day"], TODAY + 2);
}

TEST_F(SignInTest, AClaimOfTheOlderSchemeMadeTodayCounts) {
    auto session = start();
    // Only the date of the last claim is set, with no sign_in record; the reloaded session has to
    // derive day 1 as claimed from it, or the player would be paid twice today.
    edit(*session, [](Json& p) { p["daily_claim"] = "2024-01-01"; });
    put_profile(session->profile());
    auto reloaded = start();
    EXPECT_EQ(reloaded->sign_in_view().statuses[0], SignInStatus::NORMAL);
    expect_refused(
        *reloaded, [&] { return reloaded->claim_daily(); }, "今日已领取");
}

}  // namespace
}  // namespace game
