/*
 * Tests drawing from weighted reward pools and trading the stones won there for players. A draw
 * takes the pool's price, picks a row by weight or, at the pity point, the stone row, then updates
 * the pool's miss count and the profile, all in one save. Refused or failed batches must leave
 * both the profile and the random generator as they were. To prove the latter, tests draw a
 * reference batch on a separate session and expect the same ids after the failures, which relies
 * on started() giving each session the same generator state. SetUp loads the pools before a test
 * starts its session.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "features/session/summon_rules.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::stack;
using session_test::TestSession;

// The pool costs 10 coins a draw with a stone at the latest on the tenth. Its stone is rare by
// weight, so draws before the pity point almost never give one; coins and herbs share the rest.
// More pools: one with a pity limit of 1; one without rows; one without a stone row, which fails
// at its pity point; one paying a million coins a draw.
class SummonTest : public SessionTest {
protected:
    void SetUp() override { load_pack(pack()); }

    static fixture::PackFixture pack() {
        auto pack = session_test::session_pack();
        // The weights add up to 10001 with 1 for the stone, so tests can take a stone before the
        // pity point as practically excluded.
        pack.add_row("summon_reward", "reward_coins",
                     {{"pool_id", "pool_leiming"}, {"reward_kind", "coins"}, {"weight", 5000}, {"count", 3}});
        pack.add_row("summon_reward", "reward_stone",
                     {{"pool_id", "pool_leiming"}, {"reward_kind", "stone"}, {"weight", 1}, {"count", 1}});
        pack.add_row("summon_reward", "reward_herb",
                     {{"pool_id", "pool_leiming"},
                      {"reward_kind", "item"},
                      {"weight", 5000},
                      {"count", 2},
                      {"item_id", "item_herb"}});
        pack.add_row("summon_pool", "pool_sure", {{"coin_cost", 1}, {"pity_limit", 1}});
        // Coins outweigh the stone 100 to 1, so ten stones in a row can only come from the pity
        // rule and not from luck.
        pack.add_row("summon_reward", "sure_coins",
                     {{"pool_id", "pool_sure"}, {"reward_kind", "coins"}, {"weight", 100}, {"count", 1}});
        pack.add_row("summon_reward", "sure_stone",
                     {{"pool_id", "pool_sure"}, {"reward_kind", "stone"}, {"weight", 1}, {"count", 1}});
        pack.add_row("summon_pool", "pool_lucky", {{"coin_cost", 1}, {"pity_limit", 10}});
        pack.add_row("summon_reward", "lucky_coins",
                     {{"pool_id", "pool_lucky"}, {"reward_kind", "coins"}, {"weight", 1}, {"count", 1}});
        // The opposite of pool_sure: the stone has 100000 of 100001 parts, so a draw far from the
        // pity point still gives one.
        pack.add_row("summon_reward", "lucky_stone",
                     {{"pool_id", "pool_lucky"}, {"reward_kind", "stone"}, {"weight", 100000}, {"count", 1}});
        pack.add_row("summon_pool", "pool_empty", {{"coin_cost", 1}, {"pity_limit", 3}});
        pack.add_row("summon_pool", "pool_broken", {{"coin_cost", 1}, {"pity_limit", 3}});
        // With coins as the only row, draws by weight succeed until the third one has to be a
        // stone.
        pack.add_row("summon_reward", "broken_coins",
                     {{"pool_id", "pool_broken"}, {"reward_kind", "coins"}, {"weight", 1}, {"count", 1}});
        pack.add_row("summon_pool", "pool_rich", {{"coin_cost", 1}, {"pity_limit", 5}});
        pack.add_row(
            "summon_reward", "rich_coins",
            {{"pool_id", "pool_rich"}, {"reward_kind", "coins"}, {"weight", 100}, {"count", 1000000}});
        pack.add_row("summon_reward", "rich_stone",
                     {{"pool_id", "pool_rich"}, {"reward_kind", "stone"}, {"weight", 1}, {"count", 1}});
        pack.add_row("summon_exchange", "exchange_archer",
                     {{"player_id", "player_archer"}, {"stone_cost", 3}});
        return pack;
    }

    // Reduces rows to their ids, so batches from different sessions can be compared; a refused
    // batch gives an empty list.
    static std::vector<std::string> ids(const SummonRules::Rewards& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(row->id());
        return out;
    }

    std::shared_ptr<const SummonPoolDef> pool(const char* id) const {
        return catalog->get<SummonPoolDef>(id);
    }
};

TEST_F(SummonTest, ATenDrawCrossesThePityPointAndAFailedSaveRestoresTheGenerator) {
    // The same batch on a session that never failed shows what the failed one would have drawn.
    std::vector<std::string> reference;
    {
        auto clean = started();
        edit(*clean, [](Json& p) {
            // Ten draws at 10 coins take 100, so the price is no obstacle. Five misses against a
            // limit of 10 put the pity point in the middle of the batch.
            p["coins"] = 1000;
            p["summon_misses"] = {{"pool_leiming", 5}};
        });
        reference = ids(clean->summon_batch("pool_leiming", 10));
        ASSERT_EQ(reference.size(), 10u) << clean->last_error();
    }

    files = std::make_shared<MemorySaveFileSystem>();
    auto session = started();
    edit(*session, [](Json& p) {
        p["coins"] = 1000;
        p["summon_misses"] = {{"pool_leiming", 5}};
        // An empty stash has room for the herbs of all ten draws, so the count further down need
        // not look into the pending loot.
        p["stash"] = Json::array();
        p["equipment"] = {{"weapon", ""}, {"armor", ""}};
    });
    EXPECT_EQ(session->summon_remaining(*pool("pool_leiming")), 5);

    const Json before = session->profile();
    // Makes the save fail at its rename step, after the draws are done. The failure serves one
    // save only: the next batch goes through without clearing it.
    files->fail_step(SaveFsStep::rename);
    EXPECT_TRUE(session->summon_batch("pool_leiming", 10).empty());
    EXPECT_EQ(session->last_error(), "无法提交存档，请重试");
    EXPECT_EQ(session->profile(), before);

    const auto drawn = ids(session->summon_batch("pool_leiming", 10));
    // Equal ids show that the failed batch put the generator back; had it stayed moved, this batch
    // would continue from the eleventh draw.
    ASSERT_EQ(drawn, reference) << session->last_error();
    // The first four draws go by weight; the fifth is the guaranteed stone, which restarts the
    // count; the last five go by weight again.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(drawn[i] == "reward_stone", i == 4) << i;
    // Misses run 5, 6, 7, 8, 9, then the stone sets them to 0, and the five draws after it bring
    // them to 5 again.
    EXPECT_EQ(session->profile()["summon_misses"]["pool_leiming"], 5);
    EXPECT_EQ(session->summon_remaining(*pool("pool_leiming")), 5);
    EXPECT_EQ(session->profile()["summon_stones"], 1);

    // The price is taken once for all ten draws; winnings come on top, 3 coins or 2 herbs for each
    // matching row.
    std::int64_t coins = 1000 - 100;
    std::int64_t herbs = 0;
    for (const auto& id : drawn) {
        if (id == "reward_coins") coins += 3;
        if (id == "reward_herb") herbs += 2;
    }
    EXPECT_EQ(session->profile()["coins"], coins);
    EXPECT_EQ(TestSession::item_count(session->profile()["stash"], "item_herb"), herbs);
    EXPECT_EQ(stored(), session->profile());
}

TEST_F(SummonTest, StonesResetTheMissCountWhetherGuaranteedOrDrawn) {
    auto session = started();
    edit(*session, [](Json& p) { p["coins"] = 100; });
    // With a pity limit of 1 every draw is the guaranteed stone, and no miss count is kept.
    const auto sure = ids(session->summon_batch("pool_sure", 10));
    EXPECT_EQ(sure, std::vector<std::string>(10, "sure_stone"));
    EXPECT_EQ(session->profile()["summon_stones"], 10);
    EXPECT_FALSE(session->profile()["summon_misses"].contains("pool_sure"));
    EXPECT_EQ(session->profile()["coins"], 90);

    // A stone drawn by weight well before the pity point restarts the count just the same.
    edit(*session, [](Json& p) { p["summon_misses"] = {{"pool_lucky", 3}}; });
    EXPECT_EQ(session->summon_remaining(*pool("pool_lucky")), 7);
    const auto lucky = session->summon("pool_lucky");
    ASSERT_TRUE(lucky) << session->last_error();
    EXPECT_EQ(lucky->id(), "lucky_stone");
    // The entry is removed rather than set to 0, and a pool without an entry has its full limit
    // ahead of it, here 10.
    EXPECT_FALSE(session->profile()["summon_misses"].contains("pool_lucky"));
    EXPECT_EQ(session->summon_remaining(*pool("pool_lucky")), 10);
}

TEST_F(SummonTest, TicketsWalkTheRowsInTableOrder) {
    const auto rows = SummonRules::rewards(*catalog, "pool_leiming");
    ASSERT_EQ(ids(rows), (std::vector<std::string>{"reward_coins", "reward_stone", "reward_herb"}));
    EXPECT_EQ(SummonRules::total_weight(rows), 10001);
    // The ticket is uniform over 1..10001: 1..5000 coins, 5001 the stone, the rest herbs.
    std::map<std::string, int> seen;
    // A fixed seed gives the same 2000 tickets in each run, so the bounds below cannot fail by
    // chance now and then.
    engine::SeededStream stream(3);
    // Passing false leaves the choice to the weights. Coins and herbs expect about 1000 hits each
    // and the stone about 0.2, so the bounds are wide, yet a row given the wrong share of tickets
    // would miss them.
    for (int i = 0; i < 2000; ++i) ++seen[SummonRules::choose(rows, false, stream)->id()];
    EXPECT_GT(seen["reward_coins"], 800);
    EXPECT_GT(seen["reward_herb"], 800);
    EXPECT_LT(seen["reward_stone"], 10);
}

TEST_F(SummonTest, ItemsThatDoNotFitTheStashGoToThePendingLoot) {
    auto session = started();
    // The four stash slots are full; herbs need a new stack.
    edit(*session, [](Json& p) {
        // Pays for exactly the ten draws the loop may make at 10 coins each.
        p["coins"] = 100;
        p["stash"] = Json::array(
            {stack("item_bow", 1), stack("item_sword", 1), stack("item_mail", 1), stack("item_potion", 5)});
    });
    std::int64_t herbs = 0;
    // Stops at the first herb row, so exactly one reward of 2 herbs is looked for, however many
    // coin rows came before it.
    for (int i = 0; i < 10 && herbs == 0; ++i) {
        const auto row = session->summon("pool_leiming");
        ASSERT_TRUE(row) << session->last_error();
        if (row->id() == "reward_herb") herbs = 2;
    }
    ASSERT_EQ(herbs, 2) << "no herb in ten draws";
    EXPECT_EQ(TestSession::item_count(session->profile()["stash"], "item_herb"), 0);
    EXPECT_EQ(TestSession::item_count(session->profile()["pending_loot"], "item_herb"), 2);
}

TEST_F(SummonTest, RefusedBatchesChangeNothingNotEvenTheGenerator) {
    // What an untouched generator draws for the same profile.
    const auto rich = [](Json& p) { p["coins"] = 2000; };
    std::vector<std::string> reference;
    {
        auto clean = started();
        edit(*clean, rich);
        reference = ids(clean->summon_batch("pool_leiming", 10));
        ASSERT_EQ(reference.size(), 10u) << clean->last_error();
    }
    files = std::make_shared<MemorySaveFileSystem>();

    auto session = started();
    const auto refuse = [&](const char* pool_id, std::int64_t count, const std::string& message) {
        SCOPED_TRACE(std::string(pool_id) + " x" + std::to_string(count));
        expect_refused(
            *session, [&] { return !session->summon_batch(pool_id, count).empty(); }, message);
    };
    refuse("pool_ghost", 1, "当前无法召唤");
    // Batches of 1 and 10 are drawn elsewhere in these tests; 5, 0 and 11 stand for a size between
    // them, none at all and one too many.
    refuse("pool_leiming", 5, "当前无法召唤");
    refuse("pool_leiming", 0, "当前无法召唤");
    refuse("pool_leiming", 11, "当前无法召唤");
    // One coin short of the 10 x 10 for the batch: the price is checked for all ten draws up
    // front, not draw by draw.
    edit(*session, [](Json& p) { p["coins"] = 99; });
    refuse("pool_leiming", 10, "金币不足，召唤需要 100 金币");
    refuse("pool_empty", 1, "召唤奖励配置无效");
    // Two draws by weight, then the pity draw finds no stone: the generator has moved and must
    // be put back.
    refuse("pool_broken", 10, "召唤奖励配置无效");
    // The draw costs 1 coin and pays a million, far past the limit from here. A stone would pay no
    // coins, but its weight is 1 in 101.
    edit(*session, [](Json& p) { p["coins"] = ProfileValue::MAX_EXACT - 5; });
    refuse("pool_rich", 1, "金币已达保存上限");
    edit(*session, [](Json& p) {
        p["coins"] = 2000;
        // The guaranteed stone of pool_sure would push the full stone balance one over the limit.
        // The coins go back to 2000 for the reference batch that follows.
        p["summon_stones"] = ProfileValue::MAX_EXACT;
    });
    refuse("pool_sure", 1, "兑换石已达保存上限");
    edit(*session, [](Json& p) { p["summon_stones"] = 0; });
    // The first batch to succeed on this session, so its ids match the reference only if no
    // refusal above moved the generator.
    EXPECT_EQ(ids(session->summon_batch("pool_leiming", 10)), reference);

    edit(*session, mark_in_raid);
    refuse("pool_leiming", 1, "当前无法召唤");
}

TEST_F(SummonTest, RedeemingUnlocksThePlayerWithoutSelectingIt) {
    auto session = started();
    const auto refuse = [&](const char* offer, const char* message) {
        SCOPED_TRACE(offer);
        expect_refused(
            *session, [&] { return session->redeem_summon(offer); }, message);
    };
    refuse("exchange_ghost", "当前无法兑换");
    refuse("exchange_archer", "兑换石不足");
    // Exactly the price of 3 stones, with the ownership fields gone: redeeming has to fill in the
    // default player_warrior as owned and selected before it adds the archer, or the player would
    // lose the starting one.
    edit(*session, [](Json& p) {
        p["summon_stones"] = 3;
        p.erase("owned_players");
        p.erase("selected_player_id");
    });
    ASSERT_TRUE(session->redeem_summon("exchange_archer")) << session->last_error();
    EXPECT_EQ(session->profile()["summon_stones"], 0);
    EXPECT_EQ(session->profile()["owned_players"], Json::array({"player_warrior", "player_archer"}));
    EXPECT_EQ(session->profile()["selected_player_id"], "player_warrior");
    EXPECT_EQ(stored(), session->profile());

    // 5 stones cover the price of 3, so owning the archer already is what stops the second trade.
    edit(*session, [](Json& p) { p["summon_stones"] = 5; });
    refuse("exchange_archer", "已拥有这只史莱姆");
    edit(*session, mark_in_raid);
    refuse("exchange_archer", "当前无法兑换");

    ASSERT_TRUE(SummonRules::exchange_for_player(*catalog, "player_archer"));
    EXPECT_EQ(SummonRules::exchange_for_player(*catalog, "player_archer")->id(), "exchange_archer");
    // A player without an exchange row gives null, which callers have to expect.
    EXPECT_EQ(SummonRules::exchange_for_player(*catalog, "player_warrior"), nullptr);
}

TEST_F(SummonTest, MissCountsMustStayBelowTheirPoolsPityLimit) {
    // A count must be a whole number from 0 to one below the limit: 9 passes and 10 fails for a
    // limit of 10, and a limit of 1 allows only 0. 9.0 counts as whole, 2.5 does not. An unknown
    // pool fails even at 0, and so does an array in place of the object.
    const std::pair<Json, bool> cases[] = {
        {Json::object(), true},          {{{"pool_leiming", 9}}, true},   {{{"pool_leiming", 9.0}}, true},
        {{{"pool_leiming", 10}}, false}, {{{"pool_leiming", -1}}, false}, {{{"pool_leiming", 2.5}}, false},
        {{{"pool_sure", 0}}, true},      {{{"pool_sure", 1}}, false},     {{{"pool_ghost", 0}}, false},
        {Json::array(), false},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(SummonRules::valid_progress(value, *catalog), expected) << value.dump();
    }
}

}  // namespace
}  // namespace game
