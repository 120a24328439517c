/*
 * Drives the rewarded ad service through whole requests, from watch to a grant, a refusal, a
 * failure or a time-out, and checks the messages, the stage and the session's profile after each
 * step. A fake provider records the calls it gets, and the tests emit its signals by hand to play
 * the provider's part. The fixture ties a real session, the service and a message log together.
 * Its start_loading and start_showing helpers bring a request to a known stage and empty the log,
 * so later checks compare against exactly the messages that follow. Tickets come from a counter,
 * which makes them predictable and shows whether one was drawn at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "features/session/profile_value.h"
#include "engine/core/scene_tree.h"
#include "features/session/session_fixture.h"
#include "platform/ads/rewarded_ad_service.h"
#include "platform/ads/stub_rewarded_ad_adapter.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::TestSession;
using Stage = RewardedAdService::Stage;
using Messages = std::vector<std::string>;

}  // namespace

// Lies directly in namespace game, not in the unnamed one, because GoogleTest finds PrintTo by
// argument-dependent lookup in the namespace of the enum's class. NAMES is indexed by the
// enumerator's value, so its order must follow that of Stage.
void PrintTo(RewardedAdService::Stage stage, std::ostream* out) {
    constexpr const char* NAMES[] = {"idle", "loading", "showing", "save_pending"};
    *out << NAMES[static_cast<int>(stage)];
}

namespace {

// A provider that records every call and answers only when told, unless `answer` answers inside
// the call.
class FakeAdapter final : public RewardedAdAdapter {
public:
    // One recorded call. The fields an operation does not take stay empty, so a show_ad or cancel
    // is compared with "" for its placement and ad unit.
    struct Call {
        std::string operation;
        std::string request_id;
        std::string placement_id;
        std::string ad_unit_id;
        bool operator==(const Call&) const = default;
        friend void PrintTo(const Call& call, std::ostream* out) {
            *out << call.operation << "(" << call.request_id << ", " << call.placement_id << ", " << call.ad_unit_id
                 << ")";
        }
    };

    void initialize(const Json& given) override {
        ++initialized;
        options = given;
    }
    void load_ad(const std::string& request_id, const std::string& placement_id,
                 const std::string& ad_unit_id) override {
        called({"load_ad", request_id, placement_id, ad_unit_id});
    }
    void show_ad(const std::string& request_id) override { called({"show_ad", request_id, "", ""}); }
    void cancel(const std::string& request_id) override { called({"cancel", request_id, "", ""}); }

    std::vector<std::string> operations() const {
        std::vector<std::string> out;
        for (const Call& call : calls) out.push_back(call.operation);
        return out;
    }

    int initialized = 0;
    Json options;
    std::vector<Call> calls;
    // Runs inside the adapter call itself, so signals it emits reach the service before load_ad,
    // show_ad or cancel has returned.
    std::function<void(FakeAdapter&, const Call&)> answer;

private:
    // Records the call before answering, so the log keeps the true order when an answer leads to
    // another call. The answer gets the local copy, not calls.back(), because such a nested call
    // appends to the vector and may move its elements.
    void called(Call call) {
        calls.push_back(call);
        if (answer) answer(*this, call);
    }
};

// "ad_gems" (5 gems, 3 a day) and the sign-in make-up placement are served by the provider
// "fake"; "ad_elsewhere" names a provider of its own.
class RewardedAdServiceTest : public SessionTest {
protected:
    void SetUp() override {
        auto pack = session_test::session_pack();
        // Points the pack's existing placements at the fake and gives each a unit name built from
        // its id, such as "unit_ad_gems", which start_loading checks in the recorded call.
        for (Json& row : pack.rows("rewarded_ad")) {
            row["provider_id"] = "fake";
            row["ad_unit_id"] = "unit_" + row["id"].get<std::string>();
        }
        pack.add_row("rewarded_ad", "ad_elsewhere",
                     {{"reward_kind", "gems"}, {"provider_id", "other"}, {"gem_reward", 1}, {"daily_limit", 1}});
        for (int day = 1; day <= 7; ++day) {
            pack.add_row("sign_in_reward", "sign_in_day_" + std::to_string(day), {{"day", day}, {"coins", 10 * day}});
        }
        load_pack(pack);

        session = started();
        // Replaces random tickets with a counter printed as 32 hex digits, so the first is 31
        // zeros and a 1. The buffer holds those digits and the terminator, so a request may ask
        // for at most 16 bytes. Fewer would cut off the low digits that tell tickets apart.
        session->random_hex = [this](std::size_t bytes) {
            char text[33];
            std::snprintf(text, sizeof text, "%032x", ++tickets_drawn);
            return std::string(text, bytes * 2);
        };
        service.set_session(session.get());
        service.updated.connect([this](const std::string& message) { messages.push_back(message); });
    }

    FakeAdapter& add_fake(const std::string& id = "fake", const Json& options = Json::object()) {
        auto adapter = std::make_unique<FakeAdapter>();
        // The reference is taken before the pointer is moved into the service. The adapter itself
        // does not move, so tests can go on using it to emit signals.
        FakeAdapter& raw = *adapter;
        EXPECT_TRUE(service.register_provider(id, std::move(adapter), options));
        return raw;
    }

    // Starts a request on the fake and returns its ticket; clears the messages so far.
    std::string start_loading(FakeAdapter& fake, const char* placement = "ad_gems") {
        // The log must be empty on entry, since the next check expects the loading message and
        // nothing else. A test that starts a second request clears it first.
        service.watch(placement);
        EXPECT_EQ(messages, Messages{std::string(RewardedAdService::LOADING)});
        EXPECT_EQ(service.stage(), Stage::loading);
        messages.clear();
        const std::string ticket = service.request_id();
        EXPECT_EQ(fake.calls.back(), (FakeAdapter::Call{"load_ad", ticket, placement, std::string("unit_") + placement}));
        return ticket;
    }

    std::string start_showing(FakeAdapter& fake) {
        const std::string ticket = start_loading(fake);
        fake.loaded.emit(ticket);
        EXPECT_EQ(service.stage(), Stage::showing);
        EXPECT_EQ(messages, Messages{std::string(RewardedAdService::WATCH_TO_END)});
        messages.clear();
        return ticket;
    }

    std::int64_t gems() const { return ProfileValue::whole_or(session->profile(), "gems", -1); }

    // Nothing is owed or counted and the day's other claims are free again.
    void expect_released(std::int64_t views_left = 3) {
        // The default of 3 is the full daily limit of "ad_gems". Tests pass 2 after one granted
        // view and 0 when the history already holds three.
        EXPECT_EQ(service.stage(), Stage::idle);
        EXPECT_EQ(service.request_id(), "");
        EXPECT_EQ(service.active_provider(), nullptr);
        EXPECT_EQ(service.remaining(), 0.0);
        EXPECT_FALSE(session->ad_request_pending());
        EXPECT_EQ(session->ad_remaining("ad_gems"), views_left);
    }

    // Declared before the service, which keeps a plain pointer to it. Members are destroyed in
    // reverse order, so the session outlives the service.
    std::unique_ptr<TestSession> session;
    RewardedAdService service;
    Messages messages;
    int tickets_drawn = 0;
};

TEST_F(RewardedAdServiceTest, WithNoProviderEveryRequestEndsAtOnce) {
    service.watch("ad_gems");
    EXPECT_EQ(messages, Messages{"广告暂不可用，请稍后再试"});
    // No ticket is drawn when the placement's provider is missing, so the session holds no pending
    // request and the daily claim below goes through.
    EXPECT_EQ(tickets_drawn, 0);
    expect_released();
    EXPECT_TRUE(session->claim_daily()) << session->last_error();
}

TEST_F(RewardedAdServiceTest, TheShippedStubFailsTheLoadAndCountsNothing) {
    ASSERT_TRUE(service.register_provider("fake", std::make_unique<StubRewardedAdAdapter>()));
    const Json before = session->profile();
    service.watch("ad_gems");
    EXPECT_EQ(messages, (Messages{"广告加载中…", "广告暂不可用，请稍后再试"}));
    // Unlike a missing provider, the stub gets as far as a ticket. The request then ends within
    // watch itself, and the profile must equal the copy taken before it.
    EXPECT_EQ(tickets_drawn, 1);
    expect_released();
    EXPECT_EQ(session->profile(), before);
}

TEST_F(RewardedAdServiceTest, AWatchedAdIsGrantedOnce) {
    FakeAdapter& fake = add_fake("fake", {{"app_id", "test"}});
    EXPECT_EQ(fake.initialized, 1);
    EXPECT_EQ(fake.options, Json({{"app_id", "test"}}));
    EXPECT_EQ(service.provider("fake"), &fake);
    int rewards = 0;
    session->reward_claimed.connect([&] { ++rewards; });

    const std::string ticket = start_loading(fake);
    EXPECT_EQ(ticket, "00000000000000000000000000000001");
    EXPECT_EQ(service.active_provider(), &fake);
    EXPECT_EQ(service.remaining(), 30.0);
    EXPECT_TRUE(session->ad_request_pending());
    // A second watch during a request only reports that one is running. The first ticket stays
    // valid, as the signals emitted with it below show.
    service.watch("ad_gems");
    EXPECT_EQ(messages, Messages{"广告正在加载或播放，请稍候"});
    messages.clear();

    fake.loaded.emit(ticket);
    EXPECT_EQ(service.stage(), Stage::showing);
    // Showing has its own limit: the 30 seconds for loading are replaced by 300, not added to.
    EXPECT_EQ(service.remaining(), 300.0);
    EXPECT_EQ(fake.calls.back(), (FakeAdapter::Call{"show_ad", ticket, "", ""}));
    fake.loaded.emit(ticket);  // a second `loaded` shows nothing twice
    EXPECT_EQ(fake.operations(), (std::vector<std::string>{"load_ad", "show_ad"}));

    fake.rewarded.emit(ticket);
    fake.closed.emit(ticket);  // the usual close after the reward changes nothing
    fake.rewarded.emit(ticket);
    EXPECT_EQ(messages, (Messages{"完整观看后领取奖励", "广告奖励已到账"}));
    // Five gems at the start and five from the placement. The second rewarded signal adds nothing,
    // and the view counts once, leaving 2 of 3.
    EXPECT_EQ(gems(), 5 + 5);
    EXPECT_EQ(rewards, 1);
    expect_released(2);
    // The grant must be in the saved file as well as in memory.
    EXPECT_EQ(stored(), session->profile());
    EXPECT_EQ(fake.operations(), (std::vector<std::string>{"load_ad", "show_ad"}));
}

TEST_F(RewardedAdServiceTest, AProviderMayAnswerInsideTheCall) {
    FakeAdapter& fake = add_fake();
    // Each signal arrives while the service is still inside its own call to the adapter. This
    // works only if the service has set its stage and ticket before calling out, or it would take
    // the answer for a report of some other request.
    fake.answer = [](FakeAdapter& self, const FakeAdapter::Call& call) {
        if (call.operation == "load_ad") self.loaded.emit(call.request_id);
        if (call.operation == "show_ad") {
            self.rewarded.emit(call.request_id);
            self.closed.emit(call.request_id);
        }
    };
    service.watch("ad_gems");
    EXPECT_EQ(messages, (Messages{"广告加载中…", "完整观看后领取奖励", "广告奖励已到账"}));
    EXPECT_EQ(gems(), 10);
    expect_released(2);
}

TEST_F(RewardedAdServiceTest, ReportsOfAnotherRequestOrProviderChangeNothing) {
    FakeAdapter& fake = add_fake();
    FakeAdapter& other = add_fake("other");
    const std::string ticket = start_loading(fake);
    // The counter starts at 1, so the all-zero ticket is never drawn and stands for a request that
    // is not the current one.
    const std::string old_ticket = "00000000000000000000000000000000";

    fake.loaded.emit(old_ticket);
    fake.loaded.emit("");
    fake.failed.emit(old_ticket, "old");
    fake.closed.emit(old_ticket);
    // The ticket is the right one here but the sender is not. A report counts only when both the
    // provider and the ticket match the active request.
    other.loaded.emit(ticket);
    other.failed.emit(ticket, "other");
    other.closed.emit(ticket);
    fake.rewarded.emit(ticket);  // no reward before the ad is shown
    EXPECT_EQ(service.stage(), Stage::loading);
    EXPECT_EQ(service.request_id(), ticket);

    fake.loaded.emit(ticket);
    // Drops the messages of the loading and showing steps so that the check below sees only what
    // the stray rewards cause.
    messages.clear();
    other.rewarded.emit(ticket);
    fake.rewarded.emit(old_ticket);
    EXPECT_EQ(service.stage(), Stage::showing);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(gems(), 5);
    EXPECT_TRUE(other.calls.empty());
}

TEST_F(RewardedAdServiceTest, EndingUnrewardedCancelsTheTicketFirst) {
    struct Case {
        const char* name;
        bool shown;
        std::function<void(FakeAdapter&, const std::string&)> report;
        std::string message;
    };
    // The failed cases carry the provider's own text, which must reach the player unchanged. Both
    // closed cases give the same message whether or not the ad was shown.
    const Case cases[] = {
        {"closed while loading", false, [](FakeAdapter& f, const std::string& t) { f.closed.emit(t); },
         "未完成观看，本次不扣次数"},
        {"closed while showing", true, [](FakeAdapter& f, const std::string& t) { f.closed.emit(t); },
         "未完成观看，本次不扣次数"},
        {"load failed", false, [](FakeAdapter& f, const std::string& t) { f.failed.emit(t, "没有可用广告"); },
         "没有可用广告"},
        {"show failed", true, [](FakeAdapter& f, const std::string& t) { f.failed.emit(t, "播放出错"); }, "播放出错"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own service and adapter but shares the session. A ticket or a counted
        // view left over from one case would therefore make the next one fail.
        RewardedAdService fresh;
        fresh.set_session(session.get());
        Messages reported;
        fresh.updated.connect([&](const std::string& message) { reported.push_back(message); });
        auto adapter = std::make_unique<FakeAdapter>();
        FakeAdapter& fake = *adapter;
        ASSERT_TRUE(fresh.register_provider("fake", std::move(adapter)));
        // A provider that reports again when cancelled is not heard.
        fake.answer = [&](FakeAdapter& self, const FakeAdapter::Call& call) {
            if (call.operation != "cancel") return;
            EXPECT_FALSE(session->ad_request_pending()) << "the ticket is cancelled before the provider";
            self.loaded.emit(call.request_id);
            self.rewarded.emit(call.request_id);
            self.failed.emit(call.request_id, "cancelled");
        };

        fresh.watch("ad_gems");
        const std::string ticket = fresh.request_id();
        if (c.shown) fake.loaded.emit(ticket);
        // Clears the loading and showing messages, so the comparison after the report proves that
        // exactly one message is sent, despite the three signals emitted during cancel.
        reported.clear();
        c.report(fake, ticket);
        EXPECT_EQ(reported, Messages{c.message});
        EXPECT_EQ(fake.calls.back(), (FakeAdapter::Call{"cancel", ticket, "", ""}));
        EXPECT_EQ(fresh.stage(), Stage::idle);
        EXPECT_EQ(fresh.request_id(), "");
        EXPECT_FALSE(session->ad_request_pending());
        EXPECT_EQ(session->ad_remaining("ad_gems"), 3);
        EXPECT_EQ(gems(), 5);
    }
}

TEST_F(RewardedAdServiceTest, LoadingAndShowingTimeOut) {
    FakeAdapter& fake = add_fake();
    const std::string ticket = start_loading(fake);
    // Zero, negative, NaN and infinite steps must leave the limit untouched. A NaN that got into
    // the remaining time would make every later comparison false, and the request would never end.
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        service.tick(bad);
    }
    EXPECT_EQ(service.remaining(), 30.0);
    // 29.5 and 0.5 are exact in binary, so the two ticks add up to exactly 30 and the limit is
    // reached with nothing left over.
    service.tick(29.5);
    EXPECT_EQ(service.stage(), Stage::loading);
    service.tick(0.5);
    EXPECT_EQ(messages, Messages{"广告响应超时，请稍后重试"});
    EXPECT_EQ(fake.calls.back(), (FakeAdapter::Call{"cancel", ticket, "", ""}));
    expect_released();

    // Loaded and then silent: 300 s of frames, and the last one ends it however they add up.
    messages.clear();
    start_showing(fake);
    // Runs 17999 of the 18000 frames. 1/60 is not exact in binary, so the time left before the
    // last frame may be slightly off 1/60, yet that frame must still end the request.
    for (int frame = 1; frame < 300 * 60; ++frame) service.tick(1.0 / 60.0);
    EXPECT_EQ(service.stage(), Stage::showing);
    EXPECT_TRUE(messages.empty());
    service.tick(1.0 / 60.0);
    EXPECT_EQ(messages, Messages{"广告响应超时，请稍后重试"});
    expect_released();
}

TEST_F(RewardedAdServiceTest, InATreeFramesRunTheTimeLimitEvenWhilePaused) {
    engine::SceneTree tree;
    // Uses a service that lives in the tree instead of the fixture's own, so that time reaches it
    // through the tree's iteration and not through a direct tick.
    auto* node = tree.get_root()->add<RewardedAdService>();
    node->set_session(session.get());
    auto adapter = std::make_unique<FakeAdapter>();
    FakeAdapter& fake = *adapter;
    ASSERT_TRUE(node->register_provider("fake", std::move(adapter)));
    node->watch("ad_gems");
    ASSERT_EQ(node->stage(), Stage::loading);
    tree.set_paused(true);
    tree.iteration(20.0);
    // 30 seconds less the 20 of the paused iteration. The next 10 use up the rest and end the
    // request with a cancel to the provider.
    EXPECT_EQ(node->remaining(), 10.0);
    tree.iteration(10.0);
    EXPECT_EQ(node->stage(), Stage::idle);
    EXPECT_EQ(fake.operations(), (std::vector<std::string>{"load_ad", "cancel"}));
}

TEST_F(RewardedAdServiceTest, AFailedSaveKeepsTheRewardUntilARetrySavesIt) {
    FakeAdapter& fake = add_fake();
    const std::string ticket = start_showing(fake);
    // Makes the save behind the reward fail at the rename. Nothing resets this by hand, and the
    // retry further down is expected to succeed.
    files->fail_step(SaveFsStep::rename);
    fake.rewarded.emit(ticket);
    // The message joins the service's request to retry with the session's own save error. The gems
    // stay at 5, so a failed save leaves no reward in memory either.
    EXPECT_EQ(messages, Messages{"奖励保存失败，请点击重试领取：无法提交存档，请重试"});
    EXPECT_EQ(service.stage(), Stage::save_pending);
    EXPECT_EQ(service.remaining(), 0.0);
    EXPECT_EQ(gems(), 5);

    // No time limit while the reward waits, and the provider's late reports are not heard.
    service.tick(1000.0);
    fake.closed.emit(ticket);
    fake.failed.emit(ticket, "late");
    EXPECT_EQ(service.stage(), Stage::save_pending);
    EXPECT_EQ(messages.size(), 1u);

    messages.clear();
    // No provider is registered for this placement, so a new request would be refused as
    // unavailable. Getting the owed reward instead shows that a pending save is dealt with before
    // the placement is looked at.
    service.watch("ad_elsewhere");  // a retry, whichever placement the button names
    EXPECT_EQ(messages, Messages{"广告奖励已到账"});
    EXPECT_EQ(gems(), 10);
    expect_released(2);
    EXPECT_EQ(fake.operations(), (std::vector<std::string>{"load_ad", "show_ad"}));
}

// The session ends a request that no retry can mend; the service must not keep waiting on it,
// or every later watch would answer that the ticket is stale and raids and claims would stay shut.
TEST_F(RewardedAdServiceTest, ARequestTheSessionEndedLeavesTheServiceIdle) {
    FakeAdapter& fake = add_fake();
    std::string ticket = start_showing(fake);
    // The reward of 5 would bring the balance to MAX_EXACT + 1, one past the limit, so a retry
    // could not succeed and the request has to end here.
    edit(*session, [](Json& p) { p["gems"] = ProfileValue::MAX_EXACT - 4; });
    fake.rewarded.emit(ticket);
    EXPECT_EQ(messages, Messages{"钻石已达保存上限"});
    expect_released();
    EXPECT_TRUE(session->claim_daily()) << session->last_error();

    // The same after a failed save first left the reward owed.
    edit(*session, [](Json& p) { p["gems"] = 5; });
    messages.clear();
    ticket = start_showing(fake);
    files->fail_step(SaveFsStep::rename);
    fake.rewarded.emit(ticket);
    ASSERT_EQ(service.stage(), Stage::save_pending);
    // Writes the current ticket into the day's claims by hand, so the retry finds its reward
    // already taken. The count of 1 in the same entry is why 2 views are left afterwards.
    edit(*session, [&](Json& p) {
        p["ad_history"] = {{"ad_gems", {{"day", "2024-01-01"}, {"count", 1}, {"claims", {ticket}}}}};
    });
    messages.clear();
    service.watch("ad_gems");
    EXPECT_EQ(messages, Messages{"此广告奖励已领取"});
    expect_released(2);

    messages.clear();
    start_loading(fake);  // a fresh request starts as usual
}

TEST_F(RewardedAdServiceTest, ARequestDroppedBehindTheServiceIsForgotten) {
    FakeAdapter& fake = add_fake();
    const std::string ticket = start_showing(fake);
    // The session drops the ticket without telling the service. The next tick has to notice it:
    // one frame is far too short for the time limit to be the cause.
    session->cancel_rewarded_ad(ticket);
    service.tick(1.0 / 60.0);
    EXPECT_EQ(messages, Messages{"广告奖励凭据已失效"});
    EXPECT_EQ(fake.calls.back(), (FakeAdapter::Call{"cancel", ticket, "", ""}));
    expect_released();
}

TEST_F(RewardedAdServiceTest, RefusalsBeforeATicket) {
    add_fake();
    // Three claims for the session's current day use up the limit of "ad_gems", so that placement
    // is refused before its provider matters.
    edit(*session, [](Json& p) {
        p["ad_history"] = {{"ad_gems", {{"day", "2024-01-01"}, {"count", 3}, {"claims", {"a", "b", "c"}}}}};
    });
    struct Case {
        const char* placement;
        std::int64_t target_day;
        std::string message;
    };
    // A placement the pack does not hold has no views left and gets the same message as a used-up
    // one. "ad_elsewhere" still has its one view, so it gets as far as the provider check.
    const Case cases[] = {
        {"ad_ghost", 0, "今日观看次数已用完"},
        {"ad_gems", 0, "今日观看次数已用完"},
        {"ad_elsewhere", 0, "广告暂不可用，请稍后再试"},  // no provider "other"
        {"ad_makeup", 0, "只能补签本轮已经错过的日期"},  // the session refuses the ticket
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        messages.clear();
        service.watch(c.placement, c.target_day);
        EXPECT_EQ(messages, Messages{c.message});
        expect_released(0);
    }
    // Holds for the make-up case too: the session rejects the target day before it draws a ticket.
    EXPECT_EQ(tickets_drawn, 0);

    // With no session set, watch must still answer with a message instead of using a null pointer.
    RewardedAdService lone;
    Messages reported;
    lone.updated.connect([&](const std::string& message) { reported.push_back(message); });
    lone.watch("ad_gems");
    EXPECT_EQ(reported, Messages{"广告暂不可用，请稍后再试"});
}

TEST_F(RewardedAdServiceTest, AMakeUpAdMarksTheMissedDay) {
    FakeAdapter& fake = add_fake();
    ASSERT_TRUE(session->claim_daily());
    // Day 1 is claimed and the clock moves on two days, so day 2 is the missed one and can be made
    // up.
    now += 2 * 86400;
    service.watch("ad_makeup", 2);
    const std::string ticket = service.request_id();
    ASSERT_FALSE(ticket.empty()) << (messages.empty() ? "" : messages.back());
    fake.loaded.emit(ticket);
    fake.rewarded.emit(ticket);
    EXPECT_EQ(messages.back(), "广告奖励已到账");
    // The statuses count from zero, so index 1 is day 2.
    EXPECT_EQ(session->sign_in_view().statuses[1], SignInStatus::MAKEUP);
    EXPECT_EQ(service.stage(), Stage::idle);
}

TEST_F(RewardedAdServiceTest, AProviderIdIsRegisteredOnce) {
    FakeAdapter& first = add_fake();
    // The second registration must fail without replacing or initializing again the adapter
    // already held, and a null adapter must leave no entry behind.
    EXPECT_FALSE(service.register_provider("fake", std::make_unique<FakeAdapter>()));
    EXPECT_FALSE(service.register_provider("none", nullptr));
    EXPECT_EQ(service.provider("fake"), &first);
    EXPECT_EQ(service.provider("none"), nullptr);
    EXPECT_EQ(first.initialized, 1);
}

}  // namespace
}  // namespace game
