/*
 * Builds a small configuration pack in memory, writes it to a temporary folder, loads it through
 * ConfigCatalog and gives tests a session that runs on that catalog and on in-memory save files.
 * SetUp loads the standard pack, so a test body can call started() at once; a test that needs
 * other rows calls load_pack with its own pack before it makes a session. The session and the
 * helpers that plant, read and compare profiles share one file system object and one path. That
 * lets a test store a record, run the session on it and then inspect what was written.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "engine/core/json_reader.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"
#include "support/pack_fixture.h"
#include "support/temp_dir.h"

namespace game::session_test {

// A small pack for the session: a warrior (the default player) and an archer, a stash of 4 slots
// and a bag of 3, a few items of each category, a bow listed before the sword among the
// equipment, and starting items that overflow the stash. The camp economy: prices for every
// item, a sword, a potion pack and the archer in the shop, gems at 2 for 25 coins, a short
// growth-tree trunk with a trade branch, and the three departure maps plus a test map.
inline fixture::PackFixture session_pack() {
    fixture::PackFixture pack;
    pack.add_row("effect", "effect_slash", {{"amount", 12}});
    pack.add_row("effect", "effect_shot", {{"amount", 9}});
    pack.add_row("skill", "skill_slash", {{"effect_id", "effect_slash"}});
    pack.add_row("skill", "skill_shot", {{"effect_id", "effect_shot"}});
    pack.add_row("localization", "text_profession_warrior", {{"zh_cn", "战士"}});
    pack.add_row("localization", "text_profession_archer", {{"zh_cn", "射手"}});
    // sort_order runs against row order: common is added first with 2, rare second with 1. A list
    // sorted by this field therefore differs from one left in row order.
    pack.add_row("rarity", "rarity_common", {{"sort_order", 2}});
    pack.add_row("rarity", "rarity_rare", {{"sort_order", 1}});
    pack.add_row("inventory_rule", "rule_stash", {{"slot_count", 4}});
    pack.add_row("inventory_rule", "rule_bag", {{"slot_count", 3}});
    pack.add_row("player", "player_warrior",
                 {{"profession", "warrior"}, {"inventory_rule_id", "rule_bag"}, {"max_hp", 100}, {"move_speed", 200.0},
                  {"attack_skill_id", "skill_slash"}, {"active_skill_id", "skill_slash"}});
    pack.add_row("player", "player_archer",
                 {{"profession", "archer"}, {"inventory_rule_id", "rule_bag"}, {"max_hp", 80}, {"move_speed", 240.0},
                  {"attack_skill_id", "skill_shot"}, {"active_skill_id", "skill_shot"}});
    pack.add_row("profile_default", "profile_default", {{"player_id", "player_warrior"}, {"stash_rule_id", "rule_stash"}});
    pack.add_row("economy_rule", "economy_default", {{"start_coins", 100}, {"start_gems", 5}, {"start_growth", 2}});

    // Captures the pack by reference, so each call below adds its row to the pack that is
    // returned.
    const auto item = [&](const char* id, const char* category, const char* rarity, int max_stack) {
        pack.add_row("item", id, {{"category", category}, {"rarity_id", rarity}, {"max_stack", max_stack}});
    };
    item("item_bow", "weapon", "rarity_rare", 1);
    item("item_sword", "weapon", "rarity_common", 1);
    item("item_mail", "armor", "rarity_common", 1);
    item("item_cloak", "armor", "rarity_rare", 1);
    item("item_potion", "consumable", "rarity_common", 5);
    item("item_herb", "material", "rarity_common", 10);
    item("item_ore", "material", "rarity_rare", 10);
    item("item_relic", "collectible", "rarity_rare", 1);
    // The bow comes first but belongs to the archer, while the default player is a warrior. Taking
    // the first weapon row without checking its profession gives the bow; checking it gives the
    // sword.
    pack.add_row("equipment", "eq_bow",
                 {{"item_id", "item_bow"}, {"slot", "weapon"}, {"profession", "archer"}, {"damage_bonus", 7}});
    pack.add_row("equipment", "eq_sword",
                 {{"item_id", "item_sword"}, {"slot", "weapon"}, {"profession", "warrior"}, {"damage_bonus", 5}});
    pack.add_row("equipment", "eq_mail", {{"item_id", "item_mail"}, {"slot", "armor"}, {"profession", nullptr},
                                          {"hp_bonus", 20}, {"damage_reduction", 3}});
    pack.add_row("equipment", "eq_cloak",
                 {{"item_id", "item_cloak"}, {"slot", "armor"}, {"profession", nullptr}, {"hp_bonus", 5}});
    // Bow, sword and mail need a slot each, and 7 potions at 5 to a stack need two more. That asks
    // for five slots of a stash that has 4.
    pack.add_row("starting_item", "start_bow", {{"item_id", "item_bow"}, {"count", 1}});
    pack.add_row("starting_item", "start_sword", {{"item_id", "item_sword"}, {"count", 1}});
    pack.add_row("starting_item", "start_mail", {{"item_id", "item_mail"}, {"count", 1}});
    pack.add_row("starting_item", "start_potion", {{"item_id", "item_potion"}, {"count", 7}});

    pack.add_row("monster", "monster_moss");
    pack.add_row("bestiary_entry", "entry_moss", {{"monster_id", "monster_moss"}, {"sort_order", 1}});
    pack.add_row("bestiary_reward", "reward_moss_10",
                 {{"bestiary_entry_id", "entry_moss"}, {"required_kills", 10}, {"coins", 50}});
    pack.add_row("upgrade", "upgrade_pack_1", {{"branch", "pack"}, {"stat", "raid_slots"}, {"amount", 2}});
    pack.add_row("upgrade", "upgrade_agility_2", {{"branch", "agility"}, {"stat", "move_speed"}});
    pack.add_row("upgrade", "upgrade_guard_3", {{"branch", "guard"}, {"stat", "max_hp"}});
    pack.add_row("upgrade", "upgrade_courage_1", {{"branch", "courage"}, {"stat", "damage_bonus"}});
    pack.add_row("summon_pool", "pool_leiming", {{"coin_cost", 10}, {"pity_limit", 10}});
    pack.add_row("collection_rule", "collection_default", {{"value_divisor", 10}, {"capacity_seconds", 3600}});
    pack.add_row("collection_entry", "collection_relic",
                 {{"monster_id", "monster_moss"}, {"item_id", "item_relic"}, {"sort_order", 1}});
    pack.add_row("item_economy", "economy_relic", {{"item_id", "item_relic"}, {"sell_price", 30}});
    pack.add_row("rewarded_ad", "ad_gems", {{"reward_kind", "gems"}, {"gem_reward", 5}, {"daily_limit", 3}});
    pack.add_row("rewarded_ad", "ad_makeup", {{"reward_kind", "sign_in_makeup"}, {"reset_utc_offset_minutes", 480}});
    // Names the ad_makeup row above, and both rows carry the same offset of 480 minutes, or 8
    // hours.
    pack.add_row("sign_in_rule", "sign_in_default", {{"reset_utc_offset_minutes", 480}, {"makeup_ad_id", "ad_makeup"}});

    // The trunk runs main_1, main_2, main_3, and trade_1 forks off main_1. With start_growth at 2,
    // buying main_1 for 1 leaves 1: enough for trade_1, but not for main_2, which costs 2.
    pack.add_row("upgrade", "upgrade_main_1", {{"branch", "main"}, {"stat", "max_hp"}, {"amount", 10}, {"cost", 1}});
    pack.add_row("upgrade", "upgrade_main_2", {{"branch", "main"}, {"prerequisite_id", "upgrade_main_1"},
                                               {"stat", "max_hp"}, {"amount", 15}, {"cost", 2}});
    pack.add_row("upgrade", "upgrade_main_3", {{"branch", "main"}, {"prerequisite_id", "upgrade_main_2"},
                                               {"stat", "max_hp"}, {"amount", 5}, {"cost", 1}});
    pack.add_row("upgrade", "upgrade_trade_1", {{"branch", "trade"}, {"prerequisite_id", "upgrade_main_1"},
                                                {"stat", "sale_percent"}, {"amount", 15}, {"cost", 1}});
    // The vector type is spelled out because a loop cannot deduce one from nested braces. The
    // relic has its own row above, and item_cloak has no price row in either place.
    for (const auto& [item_id, price] : std::vector<std::pair<const char*, int>>{
             {"item_bow", 12}, {"item_sword", 10}, {"item_mail", 8},
             {"item_potion", 4}, {"item_herb", 3}, {"item_ore", 7}}) {
        pack.add_row("item_economy", std::string("price_") + item_id, {{"item_id", item_id}, {"sell_price", price}});
    }
    // The sword at 40 and the archer at 60 add up to exactly the 100 start_coins, so changing
    // either price or the starting sum shifts what a new profile can afford.
    pack.add_row("shop_offer", "offer_sword",
                 {{"item_id", "item_sword"}, {"category", "weapon"}, {"price", 40}, {"count", 1}});
    pack.add_row("shop_offer", "offer_potion",
                 {{"item_id", "item_potion"}, {"category", "consumable"}, {"price", 5}, {"count", 2}});
    // Sells a player rather than an item, so it carries player_id and no item_id.
    pack.add_row("shop_offer", "offer_archer", {{"category", "slime"}, {"player_id", "player_archer"}, {"price", 60}});
    // The 5 start_gems cover two exchanges, for 50 coins, and leave one gem, too few for a third.
    pack.add_row("currency_exchange", "exchange_gems_coins", {{"gem_cost", 2}, {"coin_reward", 25}});
    for (const char* map : {"map_forest", "map_tower", "map_rift", "map_test"}) pack.add_row("map", map);
    return pack;
}

// The count is not checked against the item's max_stack or for being positive, so this can also
// build a stack that breaks those limits.
inline engine::Json stack(const char* item_id, std::int64_t count) { return {{"item_id", item_id}, {"count", count}}; }

// Makes the protected core reachable from tests.
class TestSession : public GameSession {
public:
    using GameSession::GameSession;
    using GameSession::_bestiary_elapsed;
    using GameSession::_bestiary_pending;
    using GameSession::_commit;
    using GameSession::_deposit;
    using GameSession::_saved_revision;
    using GameSession::_valid_profile;
};

// A loaded session pack, an in-memory profile folder and a clock fixed at 2024-01-01 12:00 UTC.
class SessionTest : public ::testing::Test {
protected:
    // At the pack's 480-minute offset this is 20:00 on the same date. Adding four hours to now
    // reaches local midnight while the UTC date has not changed yet.
    static constexpr std::int64_t NOW = 1704110400;
    // The backup and the temporary file are this path plus .bak and .tmp. The helpers below build
    // those names themselves, so they must match the ones the save code uses.
    const std::string path = "/saves/profile.json";

    // A fatal failure inside load_pack also keeps the test body from running, so tests can rely on
    // catalog being set.
    void SetUp() override { load_pack(session_pack()); }

    // Each call writes to a fresh folder, package_1, then package_2, so no files of an earlier
    // pack mix in. The new catalog replaces the old one only after a successful load. The old one
    // is destroyed then, so make sessions after the last call.
    void load_pack(const fixture::PackFixture& pack) {
        const auto root = dir / ("package_" + std::to_string(++packages_));
        pack.write(root);
        auto loaded = std::make_unique<ConfigCatalog>(root, nullptr);
        // This stage ignores both of its arguments, so the contents of a test pack do not affect
        // its result. It has to be installed before the load starts.
        loaded->set_validation_stage([](const RawTables&, ResourceInspector&) { return std::string(); });
        ASSERT_EQ(loaded->load_pack(), ConfigCatalog::LoadStatus::ok) << loaded->last_error();
        catalog = std::move(loaded);
    }

    // Returns a session that has not been set up, for tests that call setup themselves. The clock
    // reads now at each call, so assigning now moves time for a running session; it captures the
    // fixture, which the session must not outlive. Fixed seeds make random results repeatable. A
    // second session made here uses the same files and so can pick up what the first one saved.
    std::unique_ptr<TestSession> make_session() {
        auto session = std::make_unique<TestSession>(files);
        session->utc_clock = [this] { return now; };
        session->seed_generators(1, 2);
        return session;
    }

    // A session set up on the pack and the profile folder; fails the test when set-up fails.
    std::unique_ptr<TestSession> started() {
        // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
        // failed set-up the session is still returned and the test goes on.
        auto session = make_session();
        EXPECT_TRUE(session->setup(*catalog, path)) << session->last_error();
        return session;
    }

    // Stores a record as the main file (or the backup), bypassing every check.
    void put_profile(const engine::Json& record, bool backup = false) {
        // If wrapping the record fails, the function returns before put and the file keeps its old
        // content.
        std::string text;
        ASSERT_TRUE(SaveRepository::envelope_text(record, text));
        files->put(backup ? path + ".bak" : path, text);
    }

    // A valid profile of a raid under way, wearing the sword and the mail.
    static void mark_in_raid(engine::Json& p) {
        // Only the raid fields are set, so p must already be a valid profile. Both items named in
        // active_equipment also have a stack in active_items; change the two together.
        p["active_raid"] = true;
        p["raid_id"] = "1704110400.5_99";
        p["active_items"] = engine::Json::array({stack("item_sword", 1), stack("item_mail", 1)});
        p["active_equipment"] = {{"weapon", "item_sword"}, {"armor", "item_mail"}};
    }

    // Commits an edited copy of the live profile, to set a scene up.
    void edit(TestSession& session, const std::function<void(engine::Json&)>& change) {
        // The change works on a copy, so the live profile is touched only through _commit. A
        // rejected edit fails the test here, but ASSERT leaves just this helper and the caller
        // continues.
        engine::Json copy = session.profile();
        change(copy);
        ASSERT_TRUE(session._commit(copy)) << session.last_error();
    }

    // The operation is refused with `message` and changes nothing: not the live profile, not a
    // byte of any profile file, and no notification goes out.
    void expect_refused(TestSession& session, const std::function<bool()>& operation, const std::string& message) {
        // The snapshots must be taken before the operation runs. The profile is copied, not held
        // by reference, or it would be compared with itself.
        const engine::Json before = session.profile();
        const auto bytes = [&] {
            // Including the .tmp file also catches a save that was begun and then abandoned.
            return std::vector{files->contents(path), files->contents(path + ".bak"), files->contents(path + ".tmp")};
        };
        const auto files_before = bytes();
        int changes = 0;
        // The handler refers to the local counter, so it is disconnected right after the
        // operation; left connected, it would write to a dead variable at the next notification.
        sigc::connection counter = session.changed.connect([&] { ++changes; });
        EXPECT_FALSE(operation());
        counter.disconnect();
        EXPECT_EQ(session.last_error(), message);
        EXPECT_EQ(session.profile(), before);
        EXPECT_EQ(bytes(), files_before);
        EXPECT_EQ(changes, 0);
    }

    // The record stored in a file, or null.
    engine::Json stored(bool backup = false) {
        // Reads through a new repository, so the result comes from the stored file and not from
        // anything a session holds in memory.
        SaveRepository reader(path, {}, files);
        engine::Json out;
        return reader.read_record(backup ? path + ".bak" : path, out) ? out : engine::Json();
    }

    // Declared before catalog and therefore destroyed after it, so the pack folder outlasts the
    // catalog loaded from it.
    fixture::TempDir dir;
    std::unique_ptr<ConfigCatalog> catalog;
    // Shared ownership lets sessions and the readers made in stored() use the same files as the
    // test.
    std::shared_ptr<MemorySaveFileSystem> files = std::make_shared<MemorySaveFileSystem>();
    std::int64_t now = NOW;

private:
    int packages_ = 0;
};

}  // namespace game::session_test
