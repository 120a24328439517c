/*
 * Tests the collection display, which earns coins over time for items taken out of the stash.
 * Income is kept as value times seconds, and 36000 such units make one coin. A view computes the
 * income up to the clock without saving, while display, withdraw and claim first credit the
 * elapsed time and then store a new last_time. The tests move the fixture's now to simulate
 * waiting, a clock set back and long absences. The display has to be set up before time is moved,
 * since nothing accrues on an empty one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/session/collection_rules.h"
#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::stack;
using session_test::TestSession;

// The relic (value 30) and the fang (value 60) can be displayed; ten value units make a coin an
// hour, and at most one hour is credited between claims. One relic earns 3 coins an hour.
class CollectionTest : public SessionTest {
protected:
    void SetUp() override { load_pack(pack()); }

    // The fang needs a monster, an item and a price row before its collection entry can refer to
    // them. Its sell price of 60 is also its display value. Sort order 1 puts it ahead of the
    // relic at 5, although its row is added later.
    static fixture::PackFixture pack() {
        auto pack = session_test::session_pack();
        for (Json& row : pack.rows("collection_entry")) {
            if (row["id"] == "collection_relic") row["sort_order"] = 5;
        }
        pack.add_row("monster", "monster_fern");
        pack.add_row("item", "item_fang",
                     {{"category", "collectible"}, {"rarity_id", "rarity_rare"}, {"max_stack", 1}});
        pack.add_row("item_economy", "economy_fang", {{"item_id", "item_fang"}, {"sell_price", 60}});
        pack.add_row("collection_entry", "collection_fang",
                     {{"monster_id", "monster_fern"}, {"item_id", "item_fang"}, {"sort_order", 1}});
        return pack;
    }

    // A stash holding one relic, one fang and nothing worn.
    std::unique_ptr<TestSession> with_collectibles() {
        auto session = started();
        edit(*session, [](Json& p) {
            p["stash"] = Json::array({stack("item_relic", 1), stack("item_fang", 1)});
            p["equipment"] = {{"weapon", ""}, {"armor", ""}};
        });
        return session;
    }

    // Reads the saved units, not the live ones: time since last_time is missing until an operation
    // credits it.
    static std::int64_t units(const TestSession& session) {
        return session.profile()["collection"]["income_units"].get<std::int64_t>();
    }
};

TEST_F(CollectionTest, IncomeIsKeptInWholeUnitsSoNoFractionIsLost) {
    auto session = with_collectibles();
    ASSERT_TRUE(session->display_collection("collection_relic")) << session->last_error();
    EXPECT_EQ(session->profile()["collection"], Json({{"displayed", {"collection_relic"}},
                                                      {"last_time", NOW},
                                                      {"elapsed_seconds", 0},
                                                      {"income_units", 0}}));
    // Displaying moves the item: the relic leaves the stash and from then on exists only as an
    // entry in displayed.
    EXPECT_EQ(TestSession::item_count(session->profile()["stash"], "item_relic"), 0);

    now += 600;  // half a coin
    // 30 x 600 = 18000 units, half of the 36000 for a coin. The coin count rounds down to 0 while
    // the elapsed time is still shown in full.
    const CollectionView half = session->collection_view();
    EXPECT_EQ(half.total_value, 30);
    EXPECT_DOUBLE_EQ(half.hourly_rate, 3.0);
    EXPECT_EQ(half.coins, 0);
    EXPECT_EQ(half.elapsed_seconds, 600);
    EXPECT_FALSE(half.capped);
    expect_refused(
        *session, [&] { return session->claim_collection_income(); }, "收益尚不足1金币");

    now += 600;  // the refused claim saved nothing, so those ten minutes still count
    // 30 x 1200 = 36000 units, exactly one coin. Had the refused claim moved last_time, only 18000
    // would be there now.
    EXPECT_EQ(session->collection_view().coins, 1);
    int claims = 0;
    session->reward_claimed.connect([&] { ++claims; });
    ASSERT_TRUE(session->claim_collection_income()) << session->last_error();
    EXPECT_EQ(session->profile()["coins"], 101);
    // The claim takes 36000 units for its coin, which here leaves no remainder.
    EXPECT_EQ(units(*session), 0);
    EXPECT_EQ(session->profile()["collection"]["elapsed_seconds"], 0);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(stored(), session->profile());
}

TEST_F(CollectionTest, IncomeStopsAtTheCapacityAndAClockSetBackPaysNothingTwice) {
    auto session = with_collectibles();
    ASSERT_TRUE(session->display_collection("collection_relic"));

    // A day back before anything was credited: nothing runs until the display time comes again.
    now = NOW - 86400;
    // A clock behind last_time counts as zero elapsed seconds, not as a negative span that would
    // eat into the income.
    EXPECT_EQ(session->collection_view().elapsed_seconds, 0);
    now = NOW + 1200;
    EXPECT_EQ(session->collection_view().elapsed_seconds, 1200);

    now = NOW + 7200;  // two hours credit one
    CollectionView view = session->collection_view();
    // The capped hour gives 30 x 3600 = 108000 units, or 3 coins. Without the cap two hours would
    // give 6.
    EXPECT_EQ(view.coins, 3);
    EXPECT_EQ(view.elapsed_seconds, 3600);
    EXPECT_TRUE(view.capped);
    ASSERT_TRUE(session->claim_collection_income()) << session->last_error();
    EXPECT_EQ(session->profile()["coins"], 103);
    // last_time moves to the present, not to the end of the credited hour. Otherwise the second
    // hour could be claimed straight afterwards.
    EXPECT_EQ(session->profile()["collection"]["last_time"], now);
    const std::int64_t claimed_at = now;

    // The clock set back a day after the claim: the credited hours are not credited again.
    now -= 86400;
    EXPECT_EQ(session->collection_view().elapsed_seconds, 0);
    expect_refused(
        *session, [&] { return session->claim_collection_income(); }, "收益尚不足1金币");
    // One second before the claim still gives nothing; accrual resumes when the clock passes the
    // stored time.
    now = claimed_at - 1;
    EXPECT_EQ(session->collection_view().elapsed_seconds, 0);
    now = claimed_at + 1200;
    view = session->collection_view();
    // The views and the refused claim made while the clock was behind did not move last_time, so
    // the count runs from the claim itself: 30 x 1200 units, one coin.
    EXPECT_EQ(view.elapsed_seconds, 1200);
    EXPECT_EQ(view.coins, 1);
    EXPECT_FALSE(view.capped);

    // A jump far ahead still credits one capacity window, once.
    now = claimed_at + 10 * 86400;
    // Ten days pay the same 3 coins as one hour, from 103 to 106, and the view afterwards starts
    // again at zero.
    ASSERT_TRUE(session->claim_collection_income());
    EXPECT_EQ(session->profile()["coins"], 106);
    EXPECT_EQ(session->collection_view().coins, 0);
    EXPECT_EQ(session->collection_view().elapsed_seconds, 0);
}

TEST_F(CollectionTest, AChangeOfTheDisplayCreditsTheTimeSoFarAtTheOldTotal) {
    auto session = with_collectibles();
    ASSERT_TRUE(session->display_collection("collection_relic"));
    now += 1200;
    ASSERT_TRUE(session->display_collection("collection_fang")) << session->last_error();
    // The first 1200 seconds are credited at 30 before the fang raises the total to 90. Crediting
    // after the change would price them at 90 and pay for time the fang was not on display.
    EXPECT_EQ(units(*session), 30 * 1200);
    now += 1200;
    EXPECT_EQ(session->collection_view().total_value, 90);
    // 36000 + 108000 = 144000 units, so 4 coins. Using 90 for the whole time would give 6. The
    // 2400 seconds together stay below the one-hour capacity.
    EXPECT_EQ(session->collection_view().coins, (30 * 1200 + 90 * 1200) / 36000);

    ASSERT_TRUE(session->withdraw_collection("collection_fang")) << session->last_error();
    // A withdrawal credits the running time too, but keeps it as units and pays no coins.
    EXPECT_EQ(units(*session), 30 * 1200 + 90 * 1200);
    EXPECT_EQ(session->profile()["collection"]["displayed"], Json::array({"collection_relic"}));
    EXPECT_EQ(TestSession::item_count(session->profile()["stash"], "item_fang"), 1);
}

TEST_F(CollectionTest, ViewsComputeWithoutSaving) {
    auto session = with_collectibles();
    ASSERT_TRUE(session->display_collection("collection_relic"));
    const Json before = session->profile();
    // Fifteen minutes give 27000 units, less than a coin, so the coin counts alone would prove
    // little; the elapsed seconds and the unchanged profile carry the test.
    now += 900;
    const CollectionView a = session->collection_view();
    const CollectionView b = session->collection_view();
    EXPECT_EQ(a.elapsed_seconds, b.elapsed_seconds);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.displayed, std::vector<std::string>{"collection_relic"});
    EXPECT_EQ(session->profile(), before);
    EXPECT_EQ(stored(), before);
}

TEST_F(CollectionTest, TheClockIsReadWithinItsRange) {
    // The view needs the collection part of a profile and the catalog; no stash or session is
    // involved.
    const Json ledger = {{"collection",
                          {{"displayed", {"collection_relic"}},
                           {"last_time", CollectionRules::MAX_TIME - 100},
                           {"elapsed_seconds", 0},
                           {"income_units", 0}}}};
    // The clock reading is cut to MAX_TIME before the subtraction, which leaves the 100 seconds up
    // to the limit.
    EXPECT_EQ(CollectionRules::view(ledger, *catalog, CollectionRules::MAX_TIME + 1000000).elapsed_seconds,
              100);
    // With no saved collection the state starts at the given time, cut to the range: -5 becomes 0.
    EXPECT_EQ(CollectionRules::state(Json::object(), -5)["last_time"], 0);
    EXPECT_EQ(CollectionRules::state(Json::object(), CollectionRules::MAX_TIME + 1)["last_time"],
              CollectionRules::MAX_TIME);
}

TEST_F(CollectionTest, RefusalsComeInOrder) {
    auto session = with_collectibles();
    const auto refuse = [&](const std::function<bool()>& operation, const char* message) {
        SCOPED_TRACE(message);
        expect_refused(*session, operation, message);
    };
    // Returns the operation instead of running it, so the refusal check can call it later. The id
    // is captured by value because the parameter is gone by then; the session outlives the lambda
    // and can be held by reference.
    const auto display = [&](const char* id) {
        return [&session, id] { return session->display_collection(id); };
    };
    const auto withdraw = [&](const char* id) {
        return [&session, id] { return session->withdraw_collection(id); };
    };

    refuse(display("collection_ghost"), "收藏品不存在");
    refuse(withdraw("collection_ghost"), "收藏品不存在");
    refuse(withdraw("collection_relic"), "该收藏品尚未陈列");
    ASSERT_TRUE(session->display_collection("collection_relic"));
    refuse(display("collection_relic"), "每种收藏品只能陈列一件");

    // A fang planned for the raid is reserved; so is the last one when it is all there is.
    edit(*session, [](Json& p) { p["loadout"] = Json::array({stack("item_fang", 1)}); });
    // The stash still contains one fang, but 1 - 1 planned leaves none free to display.
    refuse(display("collection_fang"), "仓库中没有可陈列的收藏品，战备预留已保留");

    // An hour at 30 earns 3 coins, and MAX_EXACT - 2 + 3 is one past the limit, so the claim is
    // refused and not cut short.
    now += 3600;
    edit(*session, [](Json& p) { p["coins"] = ProfileValue::MAX_EXACT - 2; });
    refuse([&] { return session->claim_collection_income(); }, "金币已达保存上限");

    // The earlier obstacles remain: the fang is reserved and the coins are near the limit. The
    // raid messages appear anyway, so that check comes first in all three operations.
    edit(*session, mark_in_raid);
    refuse(display("collection_fang"), "请在大厅陈列收藏品");
    refuse(withdraw("collection_relic"), "请在大厅取回收藏品");
    refuse([&] { return session->claim_collection_income(); }, "请在大厅领取收藏收益");
}

TEST_F(CollectionTest, AWithdrawalIntoAFullStashGoesToThePendingLoot) {
    auto session = with_collectibles();
    ASSERT_TRUE(session->display_collection("collection_relic"));
    // The stash is replaced after the relic went on display, and its four single items take all
    // four slots.
    edit(*session, [](Json& p) {
        p["stash"] = Json::array(
            {stack("item_fang", 1), stack("item_bow", 1), stack("item_sword", 1), stack("item_mail", 1)});
    });
    ASSERT_TRUE(session->withdraw_collection("collection_relic")) << session->last_error();
    // A full stash does not block the withdrawal. The relic goes to the pending loot, so it is
    // neither lost nor left on display.
    EXPECT_EQ(TestSession::item_count(session->profile()["pending_loot"], "item_relic"), 1);
    EXPECT_EQ(TestSession::item_count(session->profile()["stash"], "item_relic"), 0);
    EXPECT_TRUE(session->profile()["collection"]["displayed"].empty());
}

TEST_F(CollectionTest, EntriesAndCollectiblesAreFoundByOrderAndItem) {
    std::vector<std::string> ids;
    for (const auto& row : CollectionRules::entries(*catalog)) ids.push_back(row->id());
    EXPECT_EQ(ids, (std::vector<std::string>{"collection_fang", "collection_relic"}));
    // The lookup returns null for an item without an entry, so this assertion has to stop the test
    // before the pointer is used.
    ASSERT_TRUE(CollectionRules::entry_for_item(*catalog, "item_relic"));
    EXPECT_EQ(CollectionRules::entry_for_item(*catalog, "item_relic")->id(), "collection_relic");
    EXPECT_EQ(CollectionRules::entry_for_item(*catalog, "item_herb"), nullptr);
}

}  // namespace
}  // namespace game
