/*
 * Runs the rewarded-ad flow of a session against an in-memory save and a fixed clock. A begun ad
 * hands out a ticket; completing it pays the gems and records the view in the profile's
 * ad_history, while cancelling it frees the session. When the save fails, the ticket turns into an
 * owed reward, which blocks other claims until a retry is saved. The tests walk tickets through
 * these states by the order of their calls and check gems, error text and the pending flag; the
 * last test asks AdRules directly about day borders.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "features/session/ad_rules.h"
#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::TestSession;

// "ad_gems" pays 5 gems, three times a day, with days counted in UTC; the fixed clock is noon
// of 2024-01-01. Tickets are numbered so that tests can tell them apart.
class RewardedAdTest : public SessionTest {
protected:
    // Noon plus 12 x 3600 = 43200 seconds is 00:00 UTC of 2024-01-02, the first second of the next
    // day for ad_gems.
    static constexpr std::int64_t MIDNIGHT = NOW + 12 * 3600;

    // The extra sign-in row gives claim_daily() something to pay, so that its success or refusal
    // shows whether an ad request still blocks the session.
    void SetUp() override {
        auto pack = session_test::session_pack();
        pack.add_row("sign_in_reward", "sign_in_day_1", {{"day", 1}, {"coins", 10}});
        load_pack(pack);
    }

    // Swaps the random source after the session is up, so the first ad ticket is 31 zeros and a 1.
    // The counter lives in the fixture and runs on when a test starts another session.
    std::unique_ptr<TestSession> start() {
        auto session = started();
        session->random_hex = [this](std::size_t bytes) {
            if (random_fails) return std::string();
            // 32 hex digits and the closing NUL.
            char text[33];
            std::snprintf(text, sizeof text, "%032x", ++tickets_drawn);
            // Two digits stand for one byte: a request for 16 bytes takes all 32 digits. The
            // buffer holds no more, so bytes must not be larger than 16.
            return std::string(text, bytes * 2);
        };
        return session;
    }

    // An empty ticket stops the && before the completion, so last_error() still tells why the
    // begin was refused.
    static bool watch(TestSession& session) {
        const std::string ticket = session.begin_rewarded_ad("ad_gems");
        return !ticket.empty() && session.complete_rewarded_ad(ticket);
    }

    bool random_fails = false;
    int tickets_drawn = 0;
};

TEST_F(RewardedAdTest, ViewsAreLimitedPerPlacementDay) {
    auto session = start();
    int rewards = 0;
    session->reward_claimed.connect([&] { ++rewards; });
    EXPECT_EQ(session->ad_remaining("ad_gems"), 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(watch(*session)) << i << ": " << session->last_error();
    // Starts at 5 gems; three views at 5 each add 15.
    EXPECT_EQ(session->profile()["gems"], 5 + 15);
    EXPECT_EQ(rewards, 3);
    EXPECT_EQ(session->ad_remaining("ad_gems"), 0);
    EXPECT_EQ(session->profile()["ad_history"]["ad_gems"]["day"], "2024-01-01");
    EXPECT_EQ(session->profile()["ad_history"]["ad_gems"]["count"], 3);
    EXPECT_EQ(session->begin_rewarded_ad("ad_gems"), "");
    EXPECT_EQ(session->last_error(), "今日观看次数已用完");

    now = MIDNIGHT;  // the stored entry still says 3, but for yesterday
    EXPECT_EQ(session->ad_remaining("ad_gems"), 3);
    ASSERT_TRUE(watch(*session));
    // The ticket ends in 4, as the refused fourth begin drew no number, and the new day's claims
    // replace the old list instead of joining it.
    EXPECT_EQ(session->profile()["ad_history"]["ad_gems"],
              Json({{"day", "2024-01-02"}, {"count", 1}, {"claims", {"00000000000000000000000000000004"}}}));
    EXPECT_EQ(stored(), session->profile());
    EXPECT_EQ(session->ad_remaining("ad_ghost"), 0);
}

TEST_F(RewardedAdTest, AnOwedRewardIsGrantedOnceAcrossAFailedSave) {
    auto session = start();
    int rewards = 0;
    session->reward_claimed.connect([&] { ++rewards; });
    const std::string ticket = session->begin_rewarded_ad("ad_gems");
    EXPECT_EQ(ticket, "00000000000000000000000000000001");
    EXPECT_EQ(session->last_error(), "");

    // The rename is the commit, so failing it must leave the profile without the view and the
    // signal unsent.
    files->fail_step(SaveFsStep::rename);
    EXPECT_FALSE(session->complete_rewarded_ad(ticket));
    EXPECT_EQ(session->last_error(), "无法提交存档，请重试");
    EXPECT_FALSE(session->profile().contains("ad_history"));
    EXPECT_EQ(rewards, 0);

    // Owed now: a cancel does not drop it, and the daily claim waits for it.
    session->cancel_rewarded_ad(ticket);
    EXPECT_TRUE(session->ad_request_pending());
    expect_refused(
        *session, [&] { return session->claim_daily(); }, "请先完成当前广告或奖励领取");
    EXPECT_EQ(session->begin_rewarded_ad("ad_gems"), "");
    EXPECT_EQ(session->last_error(), "请先完成当前广告或奖励领取");

    // The retry comes after midnight and still counts for the day of the first attempt.
    now = MIDNIGHT + 60;
    ASSERT_TRUE(session->complete_rewarded_ad(ticket)) << session->last_error();
    // 5 + 5: the failed attempt and the retry together pay once.
    EXPECT_EQ(session->profile()["gems"], 10);
    EXPECT_EQ(session->profile()["ad_history"]["ad_gems"],
              Json({{"day", "2024-01-01"}, {"count", 1}, {"claims", {ticket}}}));
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(session->ad_request_pending());
    EXPECT_EQ(session->ad_remaining("ad_gems"), 3);

    expect_refused(
        *session, [&] { return session->complete_rewarded_ad(ticket); }, "广告奖励凭据已失效");
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(session->claim_daily()) << session->last_error();
}

TEST_F(RewardedAdTest, OnlyTheOpenUnverifiedTicketCanBeCancelled) {
    auto session = start();
    const std::string ticket = session->begin_rewarded_ad("ad_gems");
    ASSERT_EQ(ticket.size(), 32u);
    session->cancel_rewarded_ad("ffffffffffffffffffffffffffffffff");
    EXPECT_TRUE(session->ad_request_pending());
    expect_refused(
        *session, [&] { return session->complete_rewarded_ad(""); }, "广告奖励凭据已失效");
    expect_refused(
        *session, [&] { return session->complete_rewarded_ad("ffffffffffffffffffffffffffffffff"); },
        "广告奖励凭据已失效");
    EXPECT_TRUE(session->ad_request_pending());

    session->cancel_rewarded_ad(ticket);
    EXPECT_FALSE(session->ad_request_pending());
    expect_refused(
        *session, [&] { return session->complete_rewarded_ad(ticket); }, "广告奖励凭据已失效");
    EXPECT_EQ(session->ad_remaining("ad_gems"), 3);  // nothing was counted
}

TEST_F(RewardedAdTest, BeginRefusals) {
    auto session = start();
    EXPECT_EQ(session->begin_rewarded_ad("ad_ghost"), "");
    EXPECT_EQ(session->last_error(), "今日观看次数已用完");

    random_fails = true;  // no ticket without fresh random bytes
    EXPECT_EQ(session->begin_rewarded_ad("ad_gems"), "");
    EXPECT_EQ(session->last_error(), "广告暂不可用，请稍后再试");
    EXPECT_FALSE(session->ad_request_pending());

    random_fails = false;
    // The raid refusal shares its text with that of a pending request; the flag checked below
    // shows that none was opened.
    edit(*session, mark_in_raid);
    EXPECT_EQ(session->begin_rewarded_ad("ad_gems"), "");
    EXPECT_EQ(session->last_error(), "请先完成当前广告或奖励领取");
    EXPECT_FALSE(session->ad_request_pending());
}

TEST_F(RewardedAdTest, ARefusalNoRetryCanMendEndsTheRequest) {
    struct Case {
        const char* name;
        std::function<void(Json&, const std::string& ticket)> change;
        std::string message;
    };
    const Case cases[] = {
        // The clock had run a day ahead and used up that day's views; it was set back since.
        {"limit of a later day",
         [](Json& p, const std::string&) {
             p["ad_history"] = {
                 {"ad_gems", {{"day", "2024-01-02"}, {"count", 3}, {"claims", {"a", "b", "c"}}}}};
         },
         "今日观看次数已用完"},
        {"ticket already granted",
         [](Json& p, const std::string& ticket) {
             p["ad_history"] = {{"ad_gems", {{"day", "2024-01-01"}, {"count", 1}, {"claims", {ticket}}}}};
         },
         "此广告奖励已领取"},
        {"gems at the exact limit",
         [](Json& p, const std::string&) { p["gems"] = ProfileValue::MAX_EXACT - 4; }, "钻石已达保存上限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file system per case, so no case loads the profile that the one before it changed.
        files = std::make_shared<MemorySaveFileSystem>();
        auto session = start();
        const std::string ticket = session->begin_rewarded_ad("ad_gems");
        ASSERT_FALSE(ticket.empty()) << session->last_error();
        // The change comes between begin and completion: made earlier, it could have stopped the
        // ticket from being issued. In the gems case MAX_EXACT - 4 + 5 passes the limit by 1.
        edit(*session, [&](Json& p) { c.change(p, ticket); });
        expect_refused(
            *session, [&] { return session->complete_rewarded_ad(ticket); }, c.message);
        EXPECT_FALSE(session->ad_request_pending());
        // An ended request must not hold up the daily claim as an owed one does.
        EXPECT_TRUE(session->claim_daily()) << session->last_error();
    }
}

TEST_F(RewardedAdTest, PlacementDaysFollowTheirOwnZone) {
    const auto makeup = catalog->get<RewardedAdDef>("ad_makeup");  // UTC+8
    const auto gems = catalog->get<RewardedAdDef>("ad_gems");      // UTC
    // Noon UTC is 20:00 in UTC+8, so midnight there comes 4 hours later; one second before it the
    // day is still the first.
    EXPECT_EQ(AdRules::day(*makeup, NOW + 4 * 3600 - 1), "2024-01-01");
    EXPECT_EQ(AdRules::day(*makeup, NOW + 4 * 3600), "2024-01-02");
    EXPECT_EQ(AdRules::day(*gems, NOW + 4 * 3600), "2024-01-01");

    // A later day's count applies to an earlier one; an earlier day's does not.
    const Json profile = {
        {"ad_history", {{"ad_gems", {{"day", "2024-01-02"}, {"count", 2}, {"claims", {"a", "b"}}}}}}};
    EXPECT_EQ(AdRules::remaining(profile, *gems, "2024-01-01"), 1);
    EXPECT_EQ(AdRules::remaining(profile, *gems, "2024-01-02"), 1);
    EXPECT_EQ(AdRules::remaining(profile, *gems, "2024-01-03"), 3);
    EXPECT_EQ(AdRules::entry_for(profile, *gems, "2024-01-03"),
              Json({{"day", "2024-01-03"}, {"count", 0}, {"claims", Json::array()}}));
}

}  // namespace
}  // namespace game
