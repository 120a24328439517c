/*
 * Checks the kill counts and milestone rewards of the bestiary, mostly through a real session on
 * an injected clock and file store. A kill first goes into a pending map in memory; a flush, the
 * five-second timer or another committing operation moves it into the saved profile. Rewards look
 * at the saved counts alone, so a test has to flush or edit the profile before it can claim. The
 * last test skips the session and calls the static rules on a hand-built profile.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "features/session/bestiary_rules.h"
#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::TestSession;

// Kills come from the raid bookkeeping; the tests feed the bestiary side directly.
class KillSession : public TestSession {
public:
    using GameSession::_bestiary_record_kill;
    using TestSession::TestSession;
};

// Moss pays 50 coins at 10 kills. Fern, listed first by sort order, has milestones at 5 and 1
// kills in that table order.
class BestiaryTest : public SessionTest {
protected:
    void SetUp() override { load_pack(pack()); }

    // Moss is pushed back to sort order 5 so that fern, with 1, comes first. The fern milestones
    // are added as 5 and then 1, so a result in table order differs from one sorted by required
    // kills.
    static fixture::PackFixture pack() {
        auto pack = session_test::session_pack();
        for (Json& row : pack.rows("bestiary_entry")) {
            if (row["id"] == "entry_moss") row["sort_order"] = 5;
        }
        pack.add_row("monster", "monster_fern");
        pack.add_row("bestiary_entry", "entry_fern", {{"monster_id", "monster_fern"}, {"sort_order", 1}});
        pack.add_row("bestiary_reward", "reward_fern_5",
                     {{"bestiary_entry_id", "entry_fern"}, {"required_kills", 5}, {"coins", 20}});
        pack.add_row("bestiary_reward", "reward_fern_1",
                     {{"bestiary_entry_id", "entry_fern"}, {"required_kills", 1}, {"coins", 5}});
        return pack;
    }

    // The clock lambda reads the fixture's now on each call, so it follows later changes to that
    // field. A failed setup is reported but the session is still returned, and the test goes on
    // with it.
    std::unique_ptr<KillSession> start() {
        auto session = std::make_unique<KillSession>(files);
        session->utc_clock = [this] { return now; };
        session->seed_generators(1, 2);
        EXPECT_TRUE(session->setup(*catalog, path)) << session->last_error();
        return session;
    }

    // Records one kill per call, so a species killed three times has three chances to be
    // announced.
    static void kill(KillSession& session, const char* monster, int times) {
        for (int i = 0; i < times; ++i) session._bestiary_record_kill(monster);
    }
};

TEST_F(BestiaryTest, KillsWaitInMemoryAndAFirstKillIsAnnouncedOnce) {
    auto session = start();
    std::vector<std::string> discovered;
    session->bestiary_discovered.connect([&](const std::string& id) { discovered.push_back(id); });

    kill(*session, "monster_moss", 3);
    kill(*session, "monster_ghost", 1);  // not in the pack
    // Three moss kills give one announcement, and the id without a monster row gives none.
    EXPECT_EQ(discovered, std::vector<std::string>{"monster_moss"});
    EXPECT_EQ(session->bestiary_count("monster_moss"), 3);
    EXPECT_EQ(session->bestiary_count("monster_ghost"), 0);
    // The session's count adds pending kills to saved ones, here 0 + 3, while the rules read the
    // profile alone and still see 0.
    EXPECT_EQ(BestiaryRules::count(session->profile(), "monster_moss"), 0);
    EXPECT_FALSE(session->_bestiary_pending.count("monster_ghost"));

    // A species seen in an earlier session is no discovery; one at the cap counts no further.
    edit(*session, [](Json& p) { p["bestiary_counts"] = {{"monster_fern", 2147483646}}; });
    // The moss kills are no longer pending once the edit is through, so the fern count below
    // starts from an empty map.
    EXPECT_TRUE(session->_bestiary_pending.empty());
    kill(*session, "monster_fern", 3);
    EXPECT_EQ(discovered.size(), 1u);
    // Of three kills only one is kept: 2147483646 + 1 reaches the cap, and the other two are
    // dropped when they are recorded instead of being clipped at the save.
    EXPECT_EQ(session->_bestiary_pending.at("monster_fern"), 1);
    EXPECT_EQ(session->bestiary_count("monster_fern"), BestiaryRules::MAX_COUNT);
}

TEST_F(BestiaryTest, PendingKillsAreSavedQuietlyAfterFiveSeconds) {
    auto session = start();
    int changes = 0;
    session->changed.connect([&] { ++changes; });

    // Seven seconds is past the save interval, so idle time that was counted would show here and
    // make the next kill save too early.
    session->tick_bestiary(7.0);  // nothing pending: the timer stays at rest
    EXPECT_EQ(session->_bestiary_elapsed, 0.0);

    kill(*session, "monster_moss", 2);
    const Json before = stored();
    session->tick_bestiary(2.0);
    // NaN and negative steps must leave the timer alone. The valid steps give 2 + 2 = 4, still
    // short of five, and the last second completes it. An added NaN would spoil every later
    // comparison, and an added -3 would leave the total at 2 after that last second.
    session->tick_bestiary(std::numeric_limits<double>::quiet_NaN());
    session->tick_bestiary(-3.0);
    session->tick_bestiary(2.0);
    EXPECT_EQ(stored(), before);
    session->tick_bestiary(1.0);
    EXPECT_EQ(stored()["bestiary_counts"]["monster_moss"], 2);
    EXPECT_EQ(session->profile(), stored());
    EXPECT_TRUE(session->_bestiary_pending.empty());
    EXPECT_EQ(session->_bestiary_elapsed, 0.0);
    // The background save does not emit changed, although the profile has new counts.
    EXPECT_EQ(changes, 0);
}

TEST_F(BestiaryTest, AFailedSaveKeepsTheKillsForTheNextCommit) {
    auto session = start();
    std::vector<std::string> failures;
    session->bestiary_save_failed.connect([&](const std::string& message) { failures.push_back(message); });
    kill(*session, "monster_moss", 4);

    // Each arming fails one save: it has to be repeated before the timer's attempt, and the lock
    // operation further down succeeds without any reset.
    files->fail_step(SaveFsStep::rename);
    EXPECT_FALSE(session->flush_bestiary());
    EXPECT_EQ(failures, std::vector<std::string>{"无法提交存档，请重试"});
    EXPECT_EQ(session->_bestiary_pending.at("monster_moss"), 4);
    // A failed commit leaves the profile in memory as it was. The kills stay in the pending map
    // alone, so they are not counted twice on the retry.
    EXPECT_FALSE(session->profile().contains("bestiary_counts"));

    // The timer tries again five seconds later.
    files->fail_step(SaveFsStep::rename);
    session->tick_bestiary(4.0);
    EXPECT_EQ(failures.size(), 1u);
    session->tick_bestiary(1.0);
    EXPECT_EQ(failures.size(), 2u);

    // Any camp operation that commits carries them.
    ASSERT_TRUE(session->set_item_locked("item_herb", true)) << session->last_error();
    EXPECT_EQ(stored()["bestiary_counts"]["monster_moss"], 4);
    EXPECT_TRUE(session->_bestiary_pending.empty());
}

TEST_F(BestiaryTest, LeavingFlushesTheKillsEvenDuringARaid) {
    auto session = start();
    const auto files_before = files->contents(path);
    EXPECT_TRUE(session->flush_bestiary());  // nothing pending: nothing written
    EXPECT_EQ(files->contents(path), files_before);

    edit(*session, mark_in_raid);
    const Json in_raid = session->profile();
    kill(*session, "monster_moss", 1);
    ASSERT_TRUE(session->flush_bestiary()) << session->last_error();
    // The expected record is the whole in-raid profile plus the new count and one revision step.
    // Comparing complete documents shows that a flush in a raid changes nothing else.
    Json expected = in_raid;
    expected["bestiary_counts"] = {{"monster_moss", 1}};
    expected["revision"] = in_raid["revision"].get<std::int64_t>() + 1;
    EXPECT_EQ(stored(), expected);
}

TEST_F(BestiaryTest, MilestonesCountSavedKillsAndPayOnce) {
    auto session = start();
    int claims = 0;
    session->reward_claimed.connect([&] { ++claims; });
    // Wraps the shared refusal check and puts the reward id into the failure trace, since several
    // refusals run in one test.
    const auto refuse = [&](const char* reward, const char* message) {
        SCOPED_TRACE(reward);
        expect_refused(
            *session, [&] { return session->claim_bestiary_reward(reward); }, message);
    };

    kill(*session, "monster_moss", 10);
    EXPECT_EQ(BestiaryRules::available_count(session->profile(), *catalog), 0);
    refuse("reward_moss_10", "击杀数量尚未达标");  // pending kills are not yet saved
    refuse("reward_ghost", "图鉴奖励不存在");
    ASSERT_TRUE(session->flush_bestiary());
    EXPECT_EQ(BestiaryRules::available_count(session->profile(), *catalog), 1);

    ASSERT_TRUE(session->claim_bestiary_reward("reward_moss_10")) << session->last_error();
    // The first start has 100 coins and the milestone adds 50.
    EXPECT_EQ(session->profile()["coins"], 150);
    EXPECT_EQ(session->profile()["bestiary_claimed"], Json::array({"reward_moss_10"}));
    EXPECT_EQ(stored(), session->profile());
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(BestiaryRules::available_count(session->profile(), *catalog), 0);
    refuse("reward_moss_10", "该阶段奖励已经领取");

    edit(*session, [](Json& p) {
        p["bestiary_counts"]["monster_fern"] = 1;
        // The fern reward of 5 coins would end at MAX_EXACT + 1. The claim is refused as a whole
        // instead of paying the 4 coins that still fit.
        p["coins"] = ProfileValue::MAX_EXACT - 4;
    });
    refuse("reward_fern_1", "金币已达保存上限");
    // The coins are still too high for the reward, yet the raid message appears, so the raid check
    // comes before the coin limit.
    edit(*session, mark_in_raid);
    refuse("reward_fern_1", "请在大厅领取图鉴奖励");
    EXPECT_EQ(claims, 1);
}

TEST_F(BestiaryTest, EntriesAndMilestonesComeInTheirOrder) {
    std::vector<std::string> entries;
    for (const auto& row : BestiaryRules::entries(*catalog)) entries.push_back(row->id());
    EXPECT_EQ(entries, (std::vector<std::string>{"entry_fern", "entry_moss"}));
    std::vector<std::string> rewards;
    for (const auto& row : BestiaryRules::rewards(*catalog, "entry_fern")) rewards.push_back(row->id());
    EXPECT_EQ(rewards, (std::vector<std::string>{"reward_fern_1", "reward_fern_5"}));

    // Five kills reach both fern milestones. The one at 1 is already claimed, which leaves exactly
    // one available.
    const Json profile = {{"bestiary_counts", {{"monster_fern", 5}}},
                          {"bestiary_claimed", {"reward_fern_1"}}};
    EXPECT_TRUE(BestiaryRules::claimed(profile, "reward_fern_1"));
    EXPECT_FALSE(
        BestiaryRules::claimable(profile, *catalog, *catalog->get<BestiaryRewardDef>("reward_fern_1")));
    EXPECT_TRUE(
        BestiaryRules::claimable(profile, *catalog, *catalog->get<BestiaryRewardDef>("reward_fern_5")));
    EXPECT_EQ(BestiaryRules::available_count(profile, *catalog), 1);
}

}  // namespace
}  // namespace game
