/*
 * Exercises how a session creates, checks, saves, reloads and repairs the player profile. A test
 * either edits a copy of the live profile and hands it to the session to commit, or plants a
 * profile as a file and starts a session on it; the outcome is then read from the live profile,
 * the last error and the stored file. The catalogue, the path and the in-memory file system are
 * shared through the fixture, so a loop that needs a first start must replace the file system
 * before it starts a session, or it would load the previous round's file.
 */
#include "features/session/game_session.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/session/inventory_store.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::TestSession;

// Whole lists are compared with entries built here, and Json equality is exact, so a third key in
// a stored entry would fail those comparisons.
Json stack(const char* item_id, int count) { return {{"item_id", item_id}, {"count", count}}; }

// Calling fresh_profile() starts a session, and a first start writes a file at path. Tests that
// use it therefore put their own profile over that file, or swap the file system afterwards.
class GameSessionTest : public SessionTest {
protected:
    // The profile a first start writes, as the base that the checks below break one key at a time.
    Json fresh_profile() { return started()->profile(); }
};

TEST_F(GameSessionTest, FirstStartBuildsTheDefaultProfileAndWritesRevisionOne) {
    auto session = make_session();
    int changes = 0;
    // Connected before setup() so that a signal sent during the start is counted too.
    session->changed.connect([&] { ++changes; });
    ASSERT_TRUE(session->setup(*catalog, path)) << session->last_error();
    const Json& p = session->profile();

    // A key added to or dropped from the default profile has to be reflected in this count.
    EXPECT_EQ(p.size(), 22u);
    EXPECT_EQ(p["revision"], 1);
    EXPECT_EQ(p["save_version"], 1);
    EXPECT_EQ(p["config_version"], "0.0.test");
    EXPECT_EQ(p["owned_players"], Json::array({"player_warrior"}));
    EXPECT_EQ(p["selected_player_id"], "player_warrior");
    EXPECT_EQ(p["coins"], 100);
    EXPECT_EQ(p["gems"], 5);
    EXPECT_EQ(p["growth"], 2);
    // Starting items in table order; what the 4-slot stash cannot take waits as pending loot.
    EXPECT_EQ(p["stash"], Json::array({stack("item_bow", 1), stack("item_sword", 1), stack("item_mail", 1),
                                       stack("item_potion", 5)}));
    // Bow, sword and mail take three of the four slots and a potion stack holds at most 5, so of
    // the 7 starting potions 5 fill the last slot and 2 are left over.
    EXPECT_EQ(p["pending_loot"], Json::array({stack("item_potion", 2)}));
    // The bow is the first equipment row but fits only archers; the warrior takes the sword.
    EXPECT_EQ(p["equipment"], Json({{"weapon", "item_sword"}, {"armor", "item_mail"}}));
    EXPECT_EQ(p["settings"], Json({{"reduced_motion", false},
                                   {"volume", 1.0},
                                   {"hud_scale", 1.0},
                                   {"music_volume", 0.5},
                                   {"sfx_volume", 1.0}}));
    // An empty text means "none yet" for these three keys. While active_raid is true an empty
    // raid_id is refused, as a case of the big table below shows.
    for (const char* key : {"raid_id", "last_settlement_id", "daily_claim"}) EXPECT_EQ(p[key], "") << key;
    EXPECT_EQ(p["active_raid"], false);
    EXPECT_EQ(p["last_result"], Json::object());
    // Filling the stash, putting on equipment and writing the file together count as a single
    // change for listeners.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session->last_error(), "");
    EXPECT_EQ(stored(), p);
    EXPECT_EQ(session->stash_capacity(), 4);
    EXPECT_EQ(session->raid_capacity(), 3);
    EXPECT_EQ(session->selected_player()->id(), "player_warrior");
    EXPECT_TRUE(session->owns_player("player_warrior"));
    EXPECT_FALSE(session->owns_player("player_archer"));
}

TEST_F(GameSessionTest, AChangedProfileIsSavedAndLoadsBackEqualWithoutBeingRewritten) {
    auto session = started();
    // The live profile is only read through a const reference; changes go into a copy, which
    // replaces it when _commit accepts and stores it.
    Json copy = session->profile();
    copy["coins"] = 250;
    copy["settings"]["volume"] = 0.4;
    copy["locked_items"] = {{"item_herb", true}};
    ASSERT_TRUE(session->_commit(copy)) << session->last_error();
    // The copy still carried revision 1. The commit sets the number itself, so callers need not
    // touch it.
    EXPECT_EQ(session->profile()["revision"], 2);

    // Comparing the raw bytes also catches a rewrite that changes nothing but the revision, which
    // a look at the coins would miss.
    const std::string bytes = *files->contents(path);
    auto reloaded = make_session();
    int changes = 0;
    reloaded->changed.connect([&] { ++changes; });
    ASSERT_TRUE(reloaded->setup(*catalog, path)) << reloaded->last_error();
    EXPECT_EQ(reloaded->profile(), session->profile());
    EXPECT_EQ(*files->contents(path), bytes) << "an unchanged profile is not written";
    // Loading a file that needs no repair is not a change, so listeners hear nothing.
    EXPECT_EQ(changes, 0);
}

TEST_F(GameSessionTest, AFailedSaveLeavesTheLiveProfileTheFilesAndTheRevision) {
    // Each step of a save is paired with the message the player sees. Failures while writing,
    // syncing and reading back share one message, since all three mean that the temporary file
    // cannot be relied on.
    const std::pair<SaveFsStep, const char*> cases[] = {
        {SaveFsStep::create_directories, "无法创建存档目录"},
        {SaveFsStep::open, "无法写入存档临时文件"},
        {SaveFsStep::write, "存档临时文件校验失败"},
        {SaveFsStep::sync, "存档临时文件校验失败"},
        {SaveFsStep::read, "存档临时文件校验失败"},
        {SaveFsStep::copy, "无法保存上一代存档"},
        {SaveFsStep::rename, "无法提交存档，请重试"},
    };
    for (const auto& [step, message] : cases) {
        SCOPED_TRACE(message);
        // A new, empty file system per round makes started() a first start again, so the revisions
        // below begin at 1 each time.
        files = std::make_shared<MemorySaveFileSystem>();
        auto session = started();
        ASSERT_TRUE(session->save());  // revision 2, so there is a backup to copy
        const Json before = session->profile();
        const std::string main_before = *files->contents(path);
        // Kills wait outside the profile until a commit folds them in. Setting one here shows that
        // a failed commit does not drop it.
        session->_bestiary_pending["monster_moss"] = 2;
        int changes = 0;
        session->changed.connect([&] { ++changes; });

        Json copy = before;
        copy["coins"] = 7;
        // The failure hits one attempt only: the same copy is committed again below without any
        // reset and succeeds.
        files->fail_step(step);
        EXPECT_FALSE(session->_commit(copy));
        EXPECT_EQ(session->last_error(), message);
        EXPECT_EQ(session->profile(), before);
        // New content reaches the main file only through the final rename, so a failure at any of
        // the steps, the rename included, leaves the old bytes in place.
        EXPECT_EQ(*files->contents(path), main_before);
        EXPECT_EQ(session->_bestiary_pending.at("monster_moss"), 2);
        EXPECT_EQ(changes, 0);

        // The next commit still counts from the last saved revision, and carries the kills.
        ASSERT_TRUE(session->_commit(copy)) << session->last_error();
        // The first start took revision 1, save() took 2 and this commit takes 3. The failed
        // attempt used up no number; otherwise this would be 4.
        EXPECT_EQ(session->profile()["revision"], 3);
        EXPECT_EQ(session->profile()["bestiary_counts"]["monster_moss"], 2);
        EXPECT_EQ(session->last_error(), "");
        EXPECT_EQ(stored(), session->profile());
    }
}

TEST_F(GameSessionTest, CommitRefusesInvalidCandidatesWithTheirMessages) {
    auto session = started();
    const Json before = session->profile();
    session->_bestiary_pending["monster_moss"] = 1;

    // The counts must be an object before a pending kill can be added to them, so a wrong shape is
    // reported with a message of its own instead of the general one that the negative coins get
    // below.
    Json bad_counts = before;
    bad_counts["bestiary_counts"] = Json::array();
    EXPECT_FALSE(session->_commit(bad_counts));
    EXPECT_EQ(session->last_error(), "图鉴数据无效，未保存");

    Json bad_profile = before;
    bad_profile["coins"] = -1;
    EXPECT_FALSE(session->_commit(bad_profile));
    EXPECT_EQ(session->last_error(), "档案数据无效，未保存");

    EXPECT_EQ(session->profile(), before);
    EXPECT_EQ(stored(), before);
    // A refused candidate must not consume the waiting kill, or it would be missing from the next
    // valid commit.
    EXPECT_EQ(session->_bestiary_pending.size(), 1u);
}

TEST_F(GameSessionTest, EveryCommitFoldsThePendingKillsUpToTheCap) {
    auto session = started();
    Json copy = session->profile();
    copy["bestiary_counts"] = {{"monster_moss", 2147483645}};
    ASSERT_TRUE(session->_commit(copy));

    // 2147483645 plus 5 would be 2147483650, past the largest 32-bit signed value, so the sum
    // stops at 2147483647 and the surplus 3 kills are dropped.
    session->_bestiary_pending["monster_moss"] = 5;
    // A non-zero value is set so that the check below can see the commit put the timer back to
    // zero along with emptying the pending kills.
    session->_bestiary_elapsed = 3.0;
    ASSERT_TRUE(session->save());
    EXPECT_EQ(session->profile()["bestiary_counts"]["monster_moss"], 2147483647);
    EXPECT_TRUE(session->_bestiary_pending.empty());
    EXPECT_EQ(session->_bestiary_elapsed, 0.0);
    EXPECT_EQ(stored()["bestiary_counts"]["monster_moss"], 2147483647);
}

TEST_F(GameSessionTest, SaveThatFailsKeepsTheLastSavedProfile) {
    auto session = started();
    const Json before = session->profile();
    files->fail_step(SaveFsStep::rename);
    EXPECT_FALSE(session->save());
    EXPECT_EQ(session->last_error(), "无法提交存档，请重试");
    EXPECT_EQ(session->profile(), before);
    // The retry needs no preparation and gets revision 2, the number the failed save left unused.
    EXPECT_TRUE(session->save());
    EXPECT_EQ(session->profile()["revision"], 2);
}

// One row of the table below: edit changes a copy of the default profile, strict is the expected
// answer of _valid_profile(p, false) and lenient that of _valid_profile(p, true). The two differ
// only for a weapon of another profession. The lenient check lets it pass, which fits the load
// test further down, where such a weapon is taken off instead of the file being refused.
struct ProfileCase {
    const char* name;
    std::function<void(Json&)> edit;
    bool strict;
    bool lenient;
};

TEST_F(GameSessionTest, ProfileCheckLooksAtEveryKey) {
    auto session = started();
    const Json base = session->profile();
    // These helpers return the edit itself. The inner lambda captures by value because it runs
    // long after the helper has returned and its parameters are gone.
    const auto set = [](const char* key, Json value) { return [=](Json& p) { p[key] = value; }; };
    const auto drop = [](const char* key) { return [=](Json& p) { p.erase(key); }; };
    const auto setting = [](const char* key, Json value) { return [=](Json& p) { p["settings"][key] = value; }; };
    // An income of 38999 is the highest accepted with this pack; the row that sets 39000 must
    // fail. The rows below copy this ledger and break one field at a time.
    const Json valid_ledger = {{"displayed", {"collection_relic"}}, {"last_time", 100}, {"elapsed_seconds", 100},
                               {"income_units", 38999}};
    const Json valid_ads = {{"ad_gems", {{"day", "2024-01-01"}, {"count", 1}, {"claims", {"t1"}}}}};
    // Builds a valid running raid: worn pieces must be among the carried items, and the raid needs
    // an id. It overwrites every key it needs, so rows can call it first and then damage a single
    // detail.
    const auto in_raid = [](Json& p) {
        p["active_raid"] = true;
        p["raid_id"] = "1704110400.5_99";
        p["active_items"] = Json::array({stack("item_sword", 1), stack("item_mail", 1), stack("item_potion", 3),
                                         stack("item_herb", 1), stack("item_ore", 1)});
        p["active_equipment"] = {{"weapon", "item_sword"}, {"armor", "item_mail"}};
    };

    // Limits are often tested from both sides, for example 9 and 10 summon misses or a sale
    // remainder of 99 and 100. A loadout may draw only on what the stash holds beyond the worn
    // pieces: the bow is spare, but the only sword is worn. Pending loot does not count for it, so
    // 5 + 1 potions fail against the 5 in the stash although 2 more are pending.
    const std::vector<ProfileCase> cases = {
        {"as created", [](Json&) {}, true, true},
        {"an unknown key is ignored", set("note", "hi"), true, true},
        {"not an object", [](Json& p) { p = Json::array(); }, false, false},
        {"save_version 2", set("save_version", 2), false, false},
        {"save_version read back as a real", set("save_version", 1.0), true, true},
        {"revision negative", set("revision", -1), false, false},
        {"revision fractional", set("revision", 2.5), false, false},
        {"config_version a number", set("config_version", 3), false, false},
        {"coins missing", drop("coins"), false, false},
        {"coins fractional", set("coins", 1.5), false, false},
        {"coins as text", set("coins", "5"), false, false},
        {"coins negative", set("coins", -1), false, false},
        {"coins beyond exact JSON numbers", set("coins", 1e300), false, false},
        {"coins at the exact limit", set("coins", 9007199254740991.0), true, true},
        {"gems null", set("gems", nullptr), false, false},
        {"growth missing", drop("growth"), false, false},
        {"summon_stones negative", set("summon_stones", -1), false, false},
        {"summon misses below the pity limit", set("summon_misses", {{"pool_leiming", 9}}), true, true},
        {"summon misses at the pity limit", set("summon_misses", {{"pool_leiming", 10}}), false, false},
        {"summon misses of an unknown pool", set("summon_misses", {{"pool_other", 1}}), false, false},
        {"summon misses not an object", set("summon_misses", Json::array()), false, false},
        {"owned players without a selection", drop("selected_player_id"), false, false},
        {"a selection without owned players", drop("owned_players"), false, false},
        {"neither players key", [](Json& p) { p.erase("owned_players"); p.erase("selected_player_id"); }, true, true},
        {"owned player twice", set("owned_players", {"player_warrior", "player_warrior"}), false, false},
        {"owned players lack the default", [](Json& p) {
             // The selection moves along with the owned list, so that the missing default player
             // is the only rule broken.
             p["owned_players"] = {"player_archer"};
             p["selected_player_id"] = "player_archer";
         }, false, false},
        {"selected player not owned", set("selected_player_id", "player_archer"), false, false},
        {"owned player unknown", set("owned_players", {"player_warrior", "player_ghost"}), false, false},
        {"upgrades missing", drop("upgrades"), false, false},
        {"upgrade unknown", set("upgrades", {{"upgrade_ghost", true}}), false, false},
        {"upgrade value not a boolean", set("upgrades", {{"upgrade_pack_1", 1}}), false, false},
        {"upgrade marked false", set("upgrades", {{"upgrade_pack_1", false}}), true, true},
        {"growth_tree_version 2", set("growth_tree_version", 2), false, false},
        {"growth_tree_version absent", drop("growth_tree_version"), true, true},
        {"stash holds an unknown item", [](Json& p) { p["stash"].push_back(stack("item_ghost", 1)); }, false, false},
        {"stash over its capacity", [](Json& p) { p["stash"].push_back(stack("item_herb", 1)); }, false, false},
        {"stash stack above max_stack", [](Json& p) { p["stash"][3]["count"] = 6; }, false, false},
        {"pending loot has no limit", [](Json& p) {
             // With the one entry already there this makes 11, far more than the 4 stash slots.
             // The slot limit does not apply to this list.
             for (int i = 0; i < 10; ++i) p["pending_loot"].push_back(stack("item_herb", 1));
         }, true, true},
        {"pending loot not a list", set("pending_loot", Json::object()), false, false},
        {"loadout over the bag", set("loadout", Json::array({stack("item_potion", 1), stack("item_potion", 1),
                                                             stack("item_potion", 1), stack("item_potion", 1)})),
         false, false},
        {"loadout within the bag that an upgrade widens", [](Json& p) {
             // The bag takes 3 stacks and this upgrade makes room for a fourth. Stacks are
             // counted, not units: the row above has the same four single potions without the
             // upgrade and fails.
             p["upgrades"] = {{"upgrade_pack_1", true}};
             p["loadout"] = Json::array({stack("item_potion", 1), stack("item_potion", 1), stack("item_potion", 1),
                                         stack("item_potion", 1)});
         }, true, true},
        {"loadout of a spare item", set("loadout", Json::array({stack("item_bow", 1)})), true, true},
        {"loadout of the worn sword needs a second one", set("loadout", Json::array({stack("item_sword", 1)})),
         false, false},
        {"loadout beyond the stash", set("loadout", Json::array({stack("item_potion", 5), stack("item_potion", 1)})),
         false, false},
        {"active_items missing", drop("active_items"), false, false},
        {"equipment lacks the armour slot", [](Json& p) { p["equipment"].erase("armor"); }, false, false},
        {"weapon slot not text", [](Json& p) { p["equipment"]["weapon"] = 1; }, false, false},
        {"armour in the weapon slot", [](Json& p) { p["equipment"]["weapon"] = "item_mail"; }, false, false},
        {"weapon without an equipment row", [](Json& p) { p["equipment"]["weapon"] = "item_herb"; }, false, false},
        {"weapon of another profession", [](Json& p) { p["equipment"]["weapon"] = "item_bow"; }, false, true},
        {"worn weapon held nowhere", [](Json& p) { p["stash"].erase(1); }, false, false},
        {"worn weapon held only as pending loot", [](Json& p) {
             // Index 1 is the sword. Removing it alone breaks the rule that a worn piece must be
             // held somewhere, as the previous row shows; pending loot counts as a place to hold
             // it.
             p["stash"].erase(1);
             p["pending_loot"].push_back(stack("item_sword", 1));
         }, true, true},
        {"in a raid", in_raid, true, true},
        {"in a raid without a raid id", [&](Json& p) { in_raid(p); p["raid_id"] = ""; }, false, false},
        {"in a raid wearing another profession's weapon", [&](Json& p) {
             in_raid(p);
             // The bow replaces the sword both in the carried list and in the slot, so it is
             // carried as required and only the profession is wrong.
             p["active_items"][0] = stack("item_bow", 1);
             p["active_equipment"]["weapon"] = "item_bow";
         }, false, true},
        {"in a raid with an unknown slot", [&](Json& p) { in_raid(p); p["active_equipment"]["ring"] = ""; }, false,
         false},
        {"in a raid wearing what it does not carry", [&](Json& p) {
             in_raid(p);
             // Entry 0 is the sword, which active_equipment still names.
             p["active_items"].erase(0);
         }, false, false},
        {"in a raid carrying more than the bag", [&](Json& p) {
             in_raid(p);
             // The worn sword and mail do not use bag space: five carried entries less those two
             // make 3, exactly the raid capacity. A sixth entry, the unworn bow, is one too many.
             p["active_items"].push_back(stack("item_bow", 1));
         }, false, false},
        {"active_raid not a boolean", set("active_raid", "yes"), false, false},
        {"active_equipment not an object", set("active_equipment", Json::array()), false, false},
        {"active_entry_fee negative", set("active_entry_fee", -5), false, false},
        {"raid_id not text", set("raid_id", 5), false, false},
        {"last_settlement_id missing", drop("last_settlement_id"), false, false},
        {"last_result not an object", set("last_result", Json::array()), false, false},
        {"daily claim on a real date", set("daily_claim", "2024-01-01"), true, true},
        {"daily claim on 30 February", set("daily_claim", "2024-02-30"), false, false},
        {"daily claim missing", drop("daily_claim"), false, false},
        {"sign-in state", set("sign_in", {{"origin", 10}, {"cycle", 0}, {"high_day", 12}, {"claims", {{"1", "normal"}}}}),
         true, true},
        {"sign-in cycle not matching its latest day",
         set("sign_in", {{"origin", 10}, {"cycle", 0}, {"high_day", 17}, {"claims", Json::object()}}), false, false},
        {"bestiary count of an unknown monster", set("bestiary_counts", {{"monster_ghost", 1}}), false, false},
        {"bestiary count above the cap", set("bestiary_counts", {{"monster_moss", 2147483648.0}}), false, false},
        {"bestiary claim reached", [](Json& p) {
             // This reward is reached at 10 kills. The next row has 9 and must fail, so the limit
             // itself counts as reached.
             p["bestiary_counts"] = {{"monster_moss", 10}};
             p["bestiary_claimed"] = {"reward_moss_10"};
         }, true, true},
        {"bestiary claim not reached", [](Json& p) {
             p["bestiary_counts"] = {{"monster_moss", 9}};
             p["bestiary_claimed"] = {"reward_moss_10"};
         }, false, false},
        {"bestiary claim twice", [](Json& p) {
             // The count is high enough for the reward, which leaves the repeated claim as the
             // only fault.
             p["bestiary_counts"] = {{"monster_moss", 10}};
             p["bestiary_claimed"] = {"reward_moss_10", "reward_moss_10"};
         }, false, false},
        {"collection ledger", set("collection", valid_ledger), true, true},
        {"collection income above what all entries earn", [&](Json& p) {
             p["collection"] = valid_ledger;
             p["collection"]["income_units"] = 39000;
         }, false, false},
        {"collection elapsed beyond the capacity", [&](Json& p) {
             p["collection"] = valid_ledger;
             p["collection"]["elapsed_seconds"] = 3601;
         }, false, false},
        {"collection displays an entry twice", [&](Json& p) {
             p["collection"] = valid_ledger;
             p["collection"]["displayed"] = {"collection_relic", "collection_relic"};
         }, false, false},
        {"collection time after year 9999", [&](Json& p) {
             p["collection"] = valid_ledger;
             // This is 10000-01-01 00:00:00 UTC in Unix seconds, the first second after year 9999.
             p["collection"]["last_time"] = 253402300800.0;
         }, false, false},
        {"ad history", set("ad_history", valid_ads), true, true},
        {"ad history count differs from its claims", [&](Json& p) {
             p["ad_history"] = valid_ads;
             p["ad_history"]["ad_gems"]["count"] = 2;
         }, false, false},
        {"ad history on 31 February", [&](Json& p) {
             p["ad_history"] = valid_ads;
             p["ad_history"]["ad_gems"]["day"] = "2024-02-31";
         }, false, false},
        {"ad history of an unknown placement", set("ad_history", {{"ad_ghost", valid_ads["ad_gems"]}}), false, false},
        {"ad history ticket twice", [&](Json& p) {
             p["ad_history"] = valid_ads;
             p["ad_history"]["ad_gems"]["claims"] = {"t1", "t1"};
             // Raised to match the two claims; otherwise the row would fail for the differing
             // count and not for the repeated ticket.
             p["ad_history"]["ad_gems"]["count"] = 2;
         }, false, false},
        {"locked item", set("locked_items", {{"item_herb", true}}), true, true},
        {"locked unknown item", set("locked_items", {{"item_ghost", true}}), false, false},
        {"lock not a boolean", set("locked_items", {{"item_herb", 1}}), false, false},
        {"tower floor above the cap", set("highest_tower_floor", 2147483648.0), false, false},
        {"rift floor negative", set("highest_rift_floor", -1), false, false},
        {"selected map rift", set("selected_map_id", "map_rift"), true, true},
        {"selected map outside the three", set("selected_map_id", "map_test"), false, false},
        {"sale remainder 99", set("sale_remainder", 99), true, true},
        {"sale remainder 100", set("sale_remainder", 100), false, false},
        {"settings missing", drop("settings"), false, false},
        {"volume 1.2", setting("volume", 1.2), false, false},
        {"hud scale 0.75", setting("hud_scale", 0.75), true, true},
        {"hud scale 0.7", setting("hud_scale", 0.7), false, false},
        {"reduced motion missing", [](Json& p) { p["settings"].erase("reduced_motion"); }, false, false},
        {"music volume missing", [](Json& p) { p["settings"].erase("music_volume"); }, true, true},
        {"sfx volume 1.5", setting("sfx_volume", 1.5), false, false},
        {"fixed joystick as text", setting("fixed_joystick", "yes"), false, false},
        {"skip summon animation as a number", setting("skip_summon_animation", 1), false, false},
        {"empty control layout", setting("control_layout", Json::object()), true, true},
        {"control layout of one entry", setting("control_layout", {{"move", {0.5, 0.5}}}), false, false},
    };
    for (const ProfileCase& c : cases) {
        // Every row starts from an untouched copy, so one row's damage cannot hide in the next.
        Json p = base;
        c.edit(p);
        EXPECT_EQ(session->_valid_profile(p, false), c.strict) << c.name << " (strict)";
        EXPECT_EQ(session->_valid_profile(p, true), c.lenient) << c.name << " (lenient)";
    }
}

TEST_F(GameSessionTest, ACorruptedMainFileLoadsFromTheBackup) {
    Json first;
    {
        auto session = started();
        first = session->profile();
        Json copy = first;
        copy["coins"] = 300;
        // Saving a second time moves the revision 1 content into the backup, which is why the next
        // start has to return to first.
        ASSERT_TRUE(session->_commit(copy));
    }
    std::string damaged = *files->contents(path);
    // Turning 300 into 400 leaves a plausible number, so range checks alone would not notice; the
    // stored content itself has to be verified.
    damaged[damaged.find("300")] = '4';
    files->put(path, damaged);

    auto session = started();
    EXPECT_EQ(session->profile(), first);
    EXPECT_EQ(*files->contents(path), damaged) << "nothing was repaired, so nothing was written";
}

// One changed byte in the main file, beside a good backup, on the real file system: the start
// goes back to the backup's progress, keeps the damaged file aside and says so; the next save
// neither touches the kept file nor copies the damaged one over the backup.
TEST_F(GameSessionTest, ADamagedMainFileIsKeptAsideWhileTheBackupsProgressLoads) {
    const std::string main = (dir / "saves" / "profile.json").string();
    // Sets up a session on a real path instead of the fixture's in-memory files, with the
    // fixture's clock so that the date stays fixed.
    const auto start = [&] {
        auto session = std::make_unique<TestSession>();
        session->utc_clock = [this] { return now; };
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
        // has to return the session.
        EXPECT_TRUE(session->setup(*catalog, main)) << session->last_error();
        return session;
    };
    {
        auto session = start();
        edit(*session, [](Json& p) { p["coins"] = 300; });
        // The first start wrote revision 1, the edit above revision 2 and this one revision 3.
        // Each save keeps its predecessor, so the backup now holds revision 2 with 300 coins.
        edit(*session, [](Json& p) { p["coins"] = 777; });
    }
    std::string damaged = fixture::TempDir::read_file(main);
    damaged[damaged.find("777")] = '8';
    ASSERT_TRUE(fixture::TempDir::write_file(main, damaged));
    const std::string backup = fixture::TempDir::read_file(main + ".bak");

    auto session = start();
    EXPECT_EQ(session->profile()["coins"], 300);
    EXPECT_EQ(session->profile()["revision"], 2);
    EXPECT_EQ(fixture::TempDir::read_file(main + ".rejected"), damaged);
    // Falling back counts as a successful start, so the player's message is found on the
    // repository and not reported as a failed setup().
    EXPECT_EQ(session->repository()->restore_notice(),
              "主存档校验失败，已改用备份；原文件已另存为 profile.json.rejected");

    edit(*session, [](Json& p) { p["coins"] = 301; });
    EXPECT_EQ(fixture::TempDir::read_file(main + ".rejected"), damaged);
    // The backup already holds revision 2, the state this save builds on. Copying the main file as
    // usual would have replaced the only good older copy with the damaged one.
    EXPECT_EQ(fixture::TempDir::read_file(main + ".bak"), backup);
    auto again = start();
    EXPECT_EQ(again->profile()["coins"], 301);
    EXPECT_EQ(again->repository()->restore_notice(), "") << "a sound main file is nothing to tell";
}

// An item list equal to the live profile's is not looked up entry by entry again; any list that
// changed is.
TEST_F(GameSessionTest, OnlyItemListsThatChangedAreCheckedAgainstThePack) {
    auto session = started();
    // Gives the loadout an entry, so that the unchanged lists compared below are not trivially
    // empty.
    edit(*session, [](Json& p) { p["loadout"] = Json::array({stack("item_potion", 1)}); });
    const Json checked = session->profile();
    const auto stash_with = [&](std::size_t at, Json entry) {
        Json stash = checked["stash"];
        stash[at] = std::move(entry);
        return stash;
    };
    const std::size_t last = checked["stash"].size() - 1;
    // The cases below rely on the last entry being a full potion stack: 6 is above the cap only
    // for this item. If the pack changes, this stops the test before it checks something else.
    ASSERT_EQ(checked["stash"][last], stack("item_potion", 5));
    struct Case {
        const char* what;
        const char* list;
        Json value;
        bool valid;
    };
    const Case cases[] = {
        {"the same stash", "stash", checked["stash"], true},
        {"an unknown item in the stash", "stash", stash_with(last, stack("item_ghost", 5)), false},
        {"a stack above its cap", "stash", stash_with(last, stack("item_potion", 6)), false},
        {"an unknown pending item", "pending_loot", Json::array({stack("item_ghost", 1)}), false},
        {"an unknown loadout item", "loadout", Json::array({stack("item_ghost", 1)}), false},
        {"carried items of the wrong shape", "active_items", Json::array({Json::array()}), false},
    };
    // Built once from the catalogue and passed to each call, as the index does not depend on the
    // profile under test.
    const ProfileRules::EquipmentIndex equipment = ProfileRules::equipment_index(*catalog);
    for (const Case& c : cases) {
        Json candidate = checked;
        candidate[c.list] = c.value;
        // Each candidate is checked with and without the already accepted profile. Passing that
        // profile may save lookups but must not change the answer, so both lines expect the same
        // result.
        EXPECT_EQ(ProfileRules::valid(candidate, *catalog, equipment, false, &checked), c.valid) << c.what;
        EXPECT_EQ(ProfileRules::valid(candidate, *catalog, equipment, false), c.valid) << c.what;
    }
}

TEST_F(GameSessionTest, FilesThatFailTheCheckAreRefused) {
    const Json base = fresh_profile();
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
    };
    const Case cases[] = {
        {"an unknown item", [](Json& p) { p["pending_loot"].push_back(stack("item_ghost", 1)); }},
        {"a wrong type", [](Json& p) { p["gems"] = "5"; }},
        {"more stash stacks than the current stash rule allows",
         [](Json& p) { p["stash"].push_back(stack("item_herb", 1)); }},
        {"a loadout beyond the current bag", [](Json& p) {
             p["loadout"] = Json::array({stack("item_potion", 1), stack("item_potion", 1), stack("item_potion", 1),
                                         stack("item_potion", 1)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files = std::make_shared<MemorySaveFileSystem>();
        Json bad = base;
        c.edit(bad);
        // Higher than the backup's revision 1, so that the choice made below cannot be explained
        // by the newer file winning.
        bad["revision"] = 5;
        put_profile(bad);

        // Alone it cannot be loaded, and both files stay as they are.
        auto alone = make_session();
        EXPECT_FALSE(alone->setup(*catalog, path));
        EXPECT_EQ(alone->last_error(), "存档及备份均无效，已保留原文件，请恢复有效备份。");
        // A refused start must not write a default profile over the file, since the player could
        // still restore it by hand.
        EXPECT_EQ(stored(), bad);

        // With a valid backup, the backup is used although its revision is lower.
        put_profile(base, true);
        auto session = started();
        // The equality includes the revision, so the backup was taken as it is, without a further
        // save.
        EXPECT_EQ(session->profile(), base);
    }
}

TEST_F(GameSessionTest, AnInterruptedRaidLoadsAsLostAndIsWrittenAtOnce) {
    Json raid_profile = fresh_profile();
    raid_profile["revision"] = 4;
    raid_profile["coins"] = 60;
    raid_profile["active_raid"] = true;
    raid_profile["active_entry_fee"] = 40;
    raid_profile["raid_id"] = "1704110400.25_123";
    // Sword and mail have moved from the stash to the carried items, while the equipment key
    // copied from the fresh profile still names both. This is the state a program stopped in
    // mid-raid leaves behind.
    raid_profile["stash"] = Json::array({stack("item_bow", 1), stack("item_potion", 5)});
    raid_profile["active_items"] = Json::array({stack("item_sword", 1), stack("item_mail", 1)});
    raid_profile["active_equipment"] = {{"weapon", "item_sword"}, {"armor", "item_mail"}};
    put_profile(raid_profile);

    auto session = started();
    const Json& p = session->profile();
    EXPECT_EQ(p["active_raid"], false);
    EXPECT_EQ(p["coins"], 60) << "the fee is not refunded";
    EXPECT_EQ(p["active_entry_fee"], 0);
    EXPECT_EQ(p["active_items"], Json::array());
    EXPECT_EQ(p["active_equipment"], Json::object());
    // The worn pieces went into the raid and are lost with it. Slots that still named them would
    // point at items held nowhere, which the profile check refuses.
    EXPECT_EQ(p["equipment"], Json({{"weapon", ""}, {"armor", ""}}));
    EXPECT_EQ(p["stash"], raid_profile["stash"]) << "nothing carried returns";
    // The id of the lost raid is recorded as settled, and the result below carries the same id.
    EXPECT_EQ(p["last_settlement_id"], "1704110400.25_123");
    EXPECT_EQ(p["last_result"], Json({{"success", false},
                                      {"reason", "上次对局中断，携带物品已遗失"},
                                      {"items", Json::array()},
                                      {"kills", 0},
                                      {"raid_id", "1704110400.25_123"}}));
    // The planted file had revision 4, so the loss was saved during the start and not left for the
    // next commit. A second start finds no running raid to settle.
    EXPECT_EQ(p["revision"], 5);
    EXPECT_EQ(stored(), p);
}

TEST_F(GameSessionTest, AWeaponOfAnotherProfessionIsTakenOffAtLoad) {
    Json archer = fresh_profile();
    archer["owned_players"] = {"player_warrior", "player_archer"};
    archer["selected_player_id"] = "player_archer";  // still wearing the warrior's sword
    put_profile(archer);

    auto session = started();
    // Only the weapon slot is emptied; the mail stays on.
    EXPECT_EQ(session->profile()["equipment"], Json({{"weapon", ""}, {"armor", "item_mail"}}));
    EXPECT_EQ(session->profile()["stash"], archer["stash"]) << "the sword stays in the stash";
    EXPECT_EQ(stored()["equipment"]["weapon"], "");
    EXPECT_EQ(session->profile()["revision"], 2);
}

TEST_F(GameSessionTest, AnOlderGrowthTreeIsMigratedOnceAtLoad) {
    Json old = fresh_profile();
    old.erase("growth_tree_version");
    old["growth"] = 3;
    old["upgrades"] = {{"upgrade_agility_2", true}, {"upgrade_guard_3", true}, {"upgrade_courage_1", true},
                       {"upgrade_pack_1", false}};
    put_profile(old);

    auto session = started();
    // Migration adds 2 growth to the 3 in the file and keeps the upgrades as they were, including
    // the one marked false.
    EXPECT_EQ(session->profile()["growth"], 5);
    EXPECT_EQ(session->profile()["growth_tree_version"], 1);
    EXPECT_EQ(session->profile()["upgrades"], old["upgrades"]);
    EXPECT_EQ(session->profile()["revision"], 2);

    // The version stored by the first load prevents a second payment: running the migration again
    // would show as growth 7 and a higher revision.
    auto again = started();
    EXPECT_EQ(again->profile(), session->profile());
}

TEST_F(GameSessionTest, AnOldDailyClaimBecomesTheSignInStateAtLoad) {
    // 12:00 UTC on 2024-01-01 is 20:00 in the sign-in zone (UTC+8): still 2024-01-01.
    const std::int64_t today = 19723;
    // A claim made today becomes the first claim of a cycle that starts today, so it cannot be
    // collected twice. A claim from the day before leaves no claims and an origin of -1.
    for (const auto& [claim, expected] :
         {std::pair<std::string, Json>{"2024-01-01", {{"origin", today}, {"cycle", 0}, {"high_day", today},
                                                      {"claims", {{"1", "normal"}}}}},
          std::pair<std::string, Json>{"2023-12-31",
                                       {{"origin", -1}, {"cycle", 0}, {"high_day", today}, {"claims", Json::object()}}}}) {
        SCOPED_TRACE(claim);
        files = std::make_shared<MemorySaveFileSystem>();
        Json old = fresh_profile();
        old["daily_claim"] = claim;
        put_profile(old);
        auto session = started();
        EXPECT_EQ(session->sign_in_today(), today);
        EXPECT_EQ(session->profile()["sign_in"], expected);
        EXPECT_EQ(stored()["sign_in"], expected);
    }
}

TEST_F(GameSessionTest, StartingItemsBeyondWhatAListHoldsFailTheStartInsteadOfFloodingIt) {
    auto pack = session_test::session_pack();
    // One stack a unit: the overflow once went to the pending loot as two billion stacks.
    pack.add_row("starting_item", "start_bows", {{"item_id", "item_bow"}, {"count", 2147483647}});
    // The changed pack has to be loaded before the session is made and set up, because setup()
    // reads the catalogue.
    load_pack(pack);
    auto session = make_session();
    EXPECT_FALSE(session->setup(*catalog, path));
    EXPECT_EQ(session->last_error(), "待领取物品过多，请先领取");
    // No file may remain after a failed start, or the next start would find a profile that was
    // never completed.
    EXPECT_FALSE(files->contents(path));
}

TEST_F(GameSessionTest, APackWithoutAnEconomyRuleCannotStart) {
    auto pack = session_test::session_pack();
    // The table stays present but has no rows, which must be reported as a missing rule before any
    // profile is written.
    pack.rows("economy_rule") = Json::array();
    load_pack(pack);
    auto session = make_session();
    EXPECT_FALSE(session->setup(*catalog, path));
    EXPECT_EQ(session->last_error(), "缺少经济规则配置");
    EXPECT_FALSE(files->contents(path));
}

TEST_F(GameSessionTest, ChangedFirstForgetsAQuickPotionThatCanNoLongerBeUsed) {
    auto session = started();
    session->raid.quick_potion_id = "item_potion";
    // Saving emits changed, and no listener is connected here, so it is the session itself that
    // clears the choice.
    ASSERT_TRUE(session->save());
    EXPECT_EQ(session->raid.quick_potion_id, "") << "no raid is running";

    // All the conditions for keeping the choice are set by hand: a running raid, health above zero
    // and the potion in the raid inventory. Below, only the health changes, so it alone explains
    // the cleared id.
    session->raid.active = true;
    session->raid.hp = 10;
    session->raid.inventory = {{"item_potion", 1}};
    session->raid.quick_potion_id = "item_potion";
    // Emitted directly, because a raid's state lives outside the profile and needs no commit to
    // change.
    session->changed.emit();
    EXPECT_EQ(session->raid.quick_potion_id, "item_potion");
    session->raid.hp = 0;
    session->changed.emit();
    EXPECT_EQ(session->raid.quick_potion_id, "");
}

}  // namespace
}  // namespace game
