#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "features/raid/map/raid_map.h"
#include "features/raid/rift/rift_map.h"
#include "features/raid/tower/tower_map.h"
#include "features/session/profile_value.h"
#include "platform/ads/rewarded_ad_adapter.h"
#include "platform/ads/rewarded_ad_service.h"
#include "shell/window_payload.h"
#include "ui/kit/text_format.h"
#include "raid_run.h"

namespace game::run_test {
namespace {

constexpr const char* SEED = "campaign";
constexpr double SWORD_RANGE = 72.0;
constexpr double BOW_RANGE = 440.0;
constexpr std::size_t STASH_SLOTS = 80;  // the stash rule's slots
// 2024-06-03 12:00 in the sign-in zone (UTC+8).
constexpr std::int64_t START_TIME = 1717387200;
constexpr std::int64_t DAY = 86400;
constexpr const char* SUMMON_POOL = "pool_leiming";
constexpr const char* STORM_EXCHANGE = "exchange_leiming";
constexpr const char* STORM_MAGE = "player_leiming";
// Coins put aside over many raids: enough for every draw up to the guaranteed stone. The
// campaign's own raids bring home far less, and earning it by play would be the forest's steps
// over and over, so it comes into the profile on disk as the full stash does.
constexpr std::int64_t RAID_SAVINGS = 4000;
// The session's draws and what a death keeps come from these seeds, fixed like the map's so
// that both plays draw alike.
constexpr std::uint32_t SUMMON_SEED = 46;
constexpr std::uint32_t DEATH_SEED = 64;

// The provider the shipped placements name ("unconfigured"): it loads and pays out at once.
class PayingAdapter final : public RewardedAdAdapter {
public:
    void initialize(const engine::Json&) override {}
    void load_ad(const std::string& request_id, const std::string&, const std::string&) override { loaded.emit(request_id); }
    void show_ad(const std::string& request_id) override { rewarded.emit(request_id); }
    void cancel(const std::string&) override {}
};

// What two plays of the campaign must agree on.
struct CampaignOutcome {
    std::vector<std::string> hashes;  // the trace after each raid
    engine::Json profile;             // the profile at the end, without its clocks and ids
};

// One player's campaign from a new profile, played through the shell on a manual clock with
// the taps and keys a player would use; the profile on disk is read back after every step.
class Campaign : public RaidRun {
public:
    CampaignOutcome play() {
        const std::function<void()> steps[] = {
            [this] { begin(); },
            [this] { shop(); },
            [this] { forest(SWORD_RANGE, "the warrior"); },
            [this] { sell(); },
            [this] { grow(); },
            [this] { sign_in(); },
            [this] { summon(); },
            [this] { unlock_archer(); },
            [this] { forest(BOW_RANGE, "the archer"); },
            [this] { tower_death(); },
            [this] { rift(); },
            [this] { full_stash(); },
            [this] { restart(); },
        };
        // A step that failed leaves the next one nothing sound to stand on.
        for (const auto& step : steps) {
            if (stopped()) break;
            step();
        }
        outcome.profile = comparable(saved());
        return outcome;
    }

private:
    static bool stopped() { return ::testing::Test::HasFatalFailure() || ::testing::Test::HasFailure(); }

    // ---- the steps

    // A new profile: the studio intro (it cannot be skipped), the title with its consent box
    // ticked, then the lobby.
    void begin() {
        start({"--map-seed=" + std::string(SEED)}, [this](GameApp& a) { install(a); });
        set_inputs();
        ASSERT_EQ(app->page_kind(), PageKind::STUDIO);
        ASSERT_TRUE(wait_for([&] { return app->page_kind() == PageKind::TITLE && !app->transitioning(); }, 15.0))
            << "no title after the intro";
        ASSERT_TRUE(tap("Consent"));
        frames(2);
        press(Key::ENTER);
        ASSERT_TRUE(settled_on(PageKind::LOBBY));
        seconds(1.0);  // the title fades out over the lobby
        const engine::Json p = checked("a new profile");
        EXPECT_EQ(p["coins"], 300);
        EXPECT_FALSE(p["active_raid"].get<bool>());
        coins = p["coins"].get<std::int64_t>();
    }

    // A small potion and the iron sword from the shop, each confirmed.
    void shop() {
        ASSERT_TRUE(tap("Shop") && settled_on(PageKind::SHOP));
        ASSERT_TRUE(tap("ShopTab_consumable"));
        frames(2);
        const std::int64_t potions = stored_count(saved(), "item_heal_small");
        ASSERT_TRUE(tap("BuyPotion"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::QUANTITY; }));
        seconds(0.3);
        ASSERT_TRUE(tap("QuantityConfirm"));
        frames(2);
        engine::Json p = checked("a potion bought");
        EXPECT_EQ(stored_count(p, "item_heal_small"), potions + 1);
        EXPECT_EQ(p["coins"], coins - 28);

        ASSERT_TRUE(tap("ShopTab_weapon"));
        frames(2);
        ASSERT_TRUE(tap("Offer_shop_sword_iron"));
        frames(1);
        ASSERT_TRUE(tap("Buy"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::CONFIRM; }));
        seconds(0.3);
        ASSERT_TRUE(tap("ConfirmAccept"));
        frames(2);
        p = checked("a weapon bought");
        EXPECT_EQ(stored_count(p, "item_sword_iron"), 1);
        EXPECT_EQ(p["coins"], coins - 28 - 220);
        coins = p["coins"].get<std::int64_t>();
        ASSERT_TRUE(tap("BackLobby") && settled_on(PageKind::LOBBY));
    }

    // The forest of the fixed seed with the slime deployed (its weapon reaches `range`): the
    // nearest container searched, its loot picked up, the guide followed to the exit fighting off
    // what comes near, and the extraction waited out.
    void forest(double range, const char* who) {
        coins = saved()["coins"].get<std::int64_t>();
        ASSERT_TRUE(depart("MapForest")) << failures.back();
        auto* map = dynamic_cast<RaidMap*>(w().random_map());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(saved()["coins"], coins - 50) << "the forest's fee";
        std::string crate;
        std::size_t shortest = SIZE_MAX;
        for (const ContainerRecord& c : w().containers()) {
            const std::size_t walk = grid().path(w().player_position(), c.position).size();
            if (!c.searched && walk > 0 && walk < shortest) {
                shortest = walk;
                crate = c.uid;
            }
        }
        ASSERT_FALSE(crate.empty()) << "no container within reach";
        const Vector2 crate_at = w().find_container(crate)->position;
        ASSERT_TRUE(search(crate, 30.0)) << failures.back();
        EXPECT_GT(pick_up_near(crate_at, 240.0), 0) << "nothing picked up from " << crate;
        const ItemList bag = app->session()->raid.inventory;

        const RaidExit* exit = map->selected_exit();
        ASSERT_NE(exit, nullptr);
        const Vector2 exit_at = exit->position;
        const double radius = w().runtime()->exit_radius();
        for (int i = 0; i < 150 * 60 && !raid_over() && w().player_position().distance_to(exit_at) > radius * 2.0; ++i) {
            if (!world_live()) {
                fly({});
                continue;
            }
            const EnemyRecord* near = nearest_enemy(range * (range > 100.0 ? 0.7 : 1.5));
            hold(Key::SPACE, near != nullptr);
            if (near) {
                stop_walking();
            } else if (!walk_step(map->guide_target)) {
                fly({});
            }
        }
        hold(Key::SPACE, false);
        ASSERT_FALSE(raid_over()) << who << " fell on the way";
        ASSERT_TRUE(wait_out_at(exit_at, radius * 0.4, 90.0, range * 0.7, std::max(range, SWORD_RANGE * 3.0)))
            << "no extraction for " << who;
        ASSERT_TRUE(settled_on(PageKind::RESULT));
        EXPECT_EQ(text("ResultTitle"), "成功撤离！");
        outcome.hashes.push_back(trace.hash());

        const engine::Json p = checked(std::string("the forest extracted by ") + who);
        EXPECT_EQ(p["last_result"]["success"], true);
        for (const ItemStack& stack : bag) {
            EXPECT_GE(stored_count(p, stack.item_id), stack.count) << stack.item_id << " came home";
        }
        loot = bag;
        coins = p["coins"].get<std::int64_t>();
        ASSERT_TRUE(tap("ResultLobby") && settled_on(PageKind::LOBBY));
        trace.forget_world();
    }

    // One stack of the loot sold through its item window, then the common rest in bulk.
    void sell() {
        ASSERT_TRUE(tap("Stash") && settled_on(PageKind::STASH));
        seconds(0.3);
        std::string sold;
        for (const ItemStack& stack : loot) {
            if (!app->is_equipped(stack.item_id) && app->sell_price(stack.item_id) > 0 &&
                control("StashItem_" + stack.item_id)) {
                sold = stack.item_id;
                break;
            }
        }
        ASSERT_FALSE(sold.empty()) << "no loot to sell";
        auto* cell = dynamic_cast<BaseButton*>(control("StashItem_" + sold));
        ASSERT_NE(cell, nullptr);
        cell->pressed.emit();
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::ITEM; }));
        seconds(0.3);
        const engine::Json before = saved();
        ASSERT_TRUE(tap("SellItem"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::QUANTITY; }))
            << sold << ": " << notice() << " / " << to_string(app->top_window_kind());
        seconds(0.3);
        ASSERT_TRUE(tap("QuantityMax"));
        ASSERT_TRUE(tap("QuantityConfirm"));
        seconds(0.5);
        engine::Json p = checked("a stack sold");
        EXPECT_EQ(stored_count(p, sold), 0);
        EXPECT_GT(p["coins"].get<std::int64_t>(), before["coins"].get<std::int64_t>());

        ASSERT_TRUE(tap("BulkSell"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::BULK_SELL; }));
        seconds(0.3);
        const std::int64_t coins_before = p["coins"].get<std::int64_t>();
        ASSERT_TRUE(tap("Sell_rarity_common"));
        seconds(0.3);
        if (app->top_window_kind() == WindowKind::CONFIRM) {
            ASSERT_TRUE(tap("ConfirmAccept"));
            seconds(0.5);
            p = checked("the common items sold in bulk");
            EXPECT_GT(p["coins"].get<std::int64_t>(), coins_before);
        } else {
            p = checked("nothing common to sell in bulk");
            EXPECT_EQ(p["coins"].get<std::int64_t>(), coins_before);
        }
        app->clear_overlays();
        coins = p["coins"].get<std::int64_t>();
        ASSERT_TRUE(tap("BackLobby") && settled_on(PageKind::LOBBY));
    }

    // The growth points of the extraction spent on the first node of the trunk.
    void grow() {
        const std::int64_t growth = saved()["growth"].get<std::int64_t>();
        ASSERT_GT(growth, 0) << "the extraction gave no growth points";
        ASSERT_TRUE(tap("Upgrades") && settled_on(PageKind::UPGRADES));
        ASSERT_TRUE(tap("UpgradeConfirm"));
        frames(2);
        const engine::Json p = checked("a growth node lit");
        EXPECT_EQ(p["upgrades"]["upgrade_main_1"], true);
        EXPECT_LT(p["growth"].get<std::int64_t>(), growth);
        ASSERT_TRUE(tap("BackLobby") && settled_on(PageKind::LOBBY));
    }

    // The seven-day sign-in: day one claimed; day two passes; on day three its claim, and day
    // two made up through an ad; then every day to the seventh.
    void sign_in() {
        app->ads()->register_provider("unconfigured", std::make_unique<PayingAdapter>());
        claim_day(1);
        now += 2 * DAY;
        claim_day(3);
        claim_day(2);
        const engine::Json p = checked("day two made up through an ad");
        EXPECT_EQ(p["sign_in"]["claims"]["2"], "makeup");
        EXPECT_EQ(app->ads()->stage(), RewardedAdService::Stage::idle);
        for (int day = 4; day <= 7; ++day) {
            now += DAY;
            claim_day(day);
        }
        EXPECT_EQ(saved()["sign_in"]["claims"].size(), 7u);
        coins = saved()["coins"].get<std::int64_t>();
    }
    // Opens the sign-in window from the lobby, claims the day and closes it again.
    void claim_day(int day) {
        app->refresh_page();
        ASSERT_TRUE(tap("Daily"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::DAILY; }));
        seconds(0.3);
        const std::int64_t coins_before = saved()["coins"].get<std::int64_t>();
        ASSERT_TRUE(tap("SignInDay" + std::to_string(day)));
        ASSERT_TRUE(tap("ClaimDaily"));
        frames(3);
        const engine::Json p = checked("day " + std::to_string(day) + " signed in");
        EXPECT_GT(p["coins"].get<std::int64_t>(), coins_before) << "day " << day << ": " << notice();
        app->clear_overlays();
        frames(2);
    }

    // The archer unlocked with the sign-in's coins and deployed (it puts the sword away).
    void unlock_archer() {
        ASSERT_TRUE(tap("Shop") && settled_on(PageKind::SHOP));
        ASSERT_TRUE(tap("ShopTab_slime"));
        frames(2);
        ASSERT_TRUE(tap("ShopSlime_player_riftwind") && settled_on(PageKind::SLIME_DETAIL));
        ASSERT_TRUE(tap("Buy"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::CONFIRM; }));
        seconds(0.3);
        ASSERT_TRUE(tap("ConfirmAccept"));
        frames(2);
        engine::Json p = checked("the archer unlocked");
        ASSERT_TRUE(std::find(p["owned_players"].begin(), p["owned_players"].end(), engine::Json("player_riftwind")) !=
                    p["owned_players"].end())
            << notice();
        EXPECT_EQ(p["coins"], coins - 900);
        ASSERT_TRUE(tap("SelectShopSlime"));
        frames(2);
        p = checked("the archer deployed");
        EXPECT_EQ(p["selected_player_id"], "player_riftwind");
        coins = p["coins"].get<std::int64_t>();
        ASSERT_TRUE(tap("BackSlimeShop") && settled_on(PageKind::SHOP));
        ASSERT_TRUE(tap("BackLobby") && settled_on(PageKind::LOBBY));
    }

    // The storm mage from the shop's summon tab: draws until the stone comes (ten at a time while
    // the coins and the guarantee leave room for ten, single ones after), each watched through the
    // circle to its result window, then the stone redeemed in the exchange window. The campaign's
    // own raids cannot pay for the draws up to the guarantee, so the savings of many raids come
    // into the wallet on disk while the game is closed.
    void summon() {
        const std::int64_t before_savings = saved()["coins"].get<std::int64_t>();
        reopen([](engine::Json& p) { p["coins"] = p["coins"].get<std::int64_t>() + RAID_SAVINGS; });
        const auto pool = app->catalog().get<SummonPoolDef>(SUMMON_POOL);
        ASSERT_NE(pool, nullptr);
        engine::Json p = checked("the savings of many raids");
        ASSERT_EQ(p["coins"], before_savings + RAID_SAVINGS);
        ASSERT_GE(RAID_SAVINGS, pool->coin_cost() * pool->pity_limit()) << "the savings no longer reach the guarantee";
        ASSERT_EQ(p.value("summon_stones", std::int64_t{0}), 0);

        ASSERT_TRUE(tap("Shop") && settled_on(PageKind::SHOP));
        ASSERT_TRUE(tap("ShopTab_summon"));
        frames(2);
        ASSERT_EQ(text("SummonProgress"), TextFormat::fill("最多再召唤 %lld 次获得兑换石", pool->pity_limit()));
        std::int64_t draws = 0;
        std::int64_t won_coins = 0;
        std::int64_t stones = 0;
        std::int64_t since_stone = 0;
        int tens = 0;
        int singles = 0;
        std::map<std::string, std::int64_t> won_items;
        const engine::Json before = saved();
        while (stones == 0 && draws < pool->pity_limit()) {
            const std::int64_t wallet = saved()["coins"].get<std::int64_t>();
            const bool ten = app->session()->summon_remaining(*pool) >= 10 && wallet >= pool->coin_cost() * 10;
            const WindowKind shown = ten ? WindowKind::SUMMON_TEN_RESULT : WindowKind::SUMMON_RESULT;
            ASSERT_TRUE(tap(ten ? "SummonTen" : "SummonOnce"));
            // The circle plays first; the result window follows it.
            ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == shown; }, 3.0)) << notice();
            const WindowPayload& payload = *app->overlays().back().payload;
            const SummonRules::Rewards rewards = ten ? payload.rewards : SummonRules::Rewards{payload.reward};
            ASSERT_EQ(rewards.size(), ten ? 10u : 1u);
            for (const auto& reward : rewards) {
                ASSERT_NE(reward, nullptr);
                const std::string& kind = reward->reward_kind();
                if (kind == "stone") stones += reward->count();
                if (kind == "coins") won_coins += reward->count();
                if (kind == "item") won_items[reward->item_id().get<std::string>()] += reward->count();
                since_stone = kind == "stone" ? 0 : since_stone + 1;
            }
            draws += static_cast<std::int64_t>(rewards.size());
            ++(ten ? tens : singles);
            seconds(0.3);
            if (stones > 0) break;  // its window leads on to the exchange
            ASSERT_TRUE(close_window(ten ? "SummonTenDone" : "SummonResultDone"));
        }
        ASSERT_GT(stones, 0) << "no stone in " << draws << " draws";
        std::cout << "the stone came after " << draws << " draws (" << tens << " ten-fold, " << singles
                  << " single), " << won_coins << " coins won back\n";

        p = checked("the draws");
        EXPECT_EQ(p["coins"].get<std::int64_t>(), before["coins"].get<std::int64_t>() - pool->coin_cost() * draws + won_coins);
        EXPECT_EQ(p.value("summon_stones", std::int64_t{0}), stones);
        EXPECT_EQ(ProfileValue::whole_or(ProfileValue::member(p, "summon_misses"), pool->id(), 0), since_stone)
            << "the draws since the stone";
        for (const auto& [item, count] : won_items) {
            EXPECT_EQ(stored_count(p, item), stored_count(before, item) + count) << item;
        }

        // A ten-fold result only closes; the tab's exchange button opens the window. A single
        // stone's window leads there itself.
        if (app->top_window_kind() == WindowKind::SUMMON_TEN_RESULT) {
            ASSERT_TRUE(close_window("SummonTenDone"));
            EXPECT_EQ(text("SummonProgress"),
                      TextFormat::fill("最多再召唤 %lld 次获得兑换石", pool->pity_limit() - since_stone));
            ASSERT_TRUE(tap("SummonExchange"));
        } else {
            ASSERT_TRUE(tap("GoExchange"));
        }
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::SUMMON_EXCHANGE; }));
        seconds(0.3);
        EXPECT_EQ(text("StoneBalance"), std::to_string(stones));
        ASSERT_TRUE(tap("Redeem_" + std::string(STORM_EXCHANGE)));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::CONFIRM; })) << notice();
        seconds(0.3);
        const engine::Json before_redeem = saved();
        ASSERT_TRUE(tap("ConfirmAccept"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::SUMMON_EXCHANGE; }));
        frames(2);
        p = checked("the storm mage redeemed");
        const engine::Json& roster = p["owned_players"];
        EXPECT_NE(std::find(roster.begin(), roster.end(), engine::Json(STORM_MAGE)), roster.end()) << notice();
        EXPECT_EQ(p.value("summon_stones", std::int64_t{-1}), stones - 1);
        EXPECT_EQ(p["coins"], before_redeem["coins"]);
        EXPECT_EQ(p["selected_player_id"], before_redeem["selected_player_id"]) << "a redeemed slime is not deployed unasked";
        EXPECT_EQ(text("SummonDeploy"), "已拥有 · 设为出战");
        ASSERT_TRUE(close_window("CloseWindow"));
        EXPECT_EQ(text("PrizeStatus_" + std::string(STORM_EXCHANGE)), "已拥有");
        coins = p["coins"].get<std::int64_t>();
        ASSERT_TRUE(tap("BackLobby") && settled_on(PageKind::LOBBY));
    }

    // The tower at the slime's own strength, fought floor after floor until it falls:
    // the settlement of the death and its result page.
    void tower_death() {
        ASSERT_GE(coins, 80) << "no coins for the tower's fee";
        ASSERT_TRUE(depart("MapTower")) << failures.back();
        auto* tower = dynamic_cast<TowerMap*>(w().random_map());
        ASSERT_NE(tower, nullptr);
        std::int64_t floor = 1;
        for (int round = 0; round < 20 && !raid_over(); ++round) {
            floor = tower->floor_number;
            fight(reach() * 0.8, 120.0, [&] { return tower->floor_state == FloorState::cleared; });
            if (raid_over()) break;
            // A cleared floor: on through the next portal.
            if (!take_portal(*tower, 1)) break;
            forget_grid();
            wait_for([&] { return raid_over() || world_live(); }, 5.0);
        }
        let_go();
        ASSERT_TRUE(raid_over()) << "the slime never fell";
        ASSERT_TRUE(settled_on(PageKind::RESULT));
        EXPECT_NE(text("ResultTitle"), "成功撤离！");
        EXPECT_NE(text("ResultReason").find("生命耗尽"), std::string::npos) << text("ResultReason");
        outcome.hashes.push_back(trace.hash());
        const engine::Json p = checked("a death in the tower");
        EXPECT_EQ(p["last_result"]["success"], false);
        EXPECT_FALSE(p["active_raid"].get<bool>());
        std::cout << "the slime fell on tower floor " << floor << ": " << text("ResultReason") << "\n";
        ASSERT_TRUE(tap("ResultLobby") && settled_on(PageKind::LOBBY));
        trace.forget_world();
    }

    // The rift at the slime's own strength: a card at the entry and after each card floor, floors
    // fought until the slime falls or the return portal of a card floor opens, which it takes home.
    void rift() {
        const std::int64_t coins_before = saved()["coins"].get<std::int64_t>();
        ASSERT_GE(coins_before, 120) << "no coins for the rift's fee";
        ASSERT_TRUE(depart("MapRift")) << failures.back();
        auto* rift = dynamic_cast<RiftMap*>(w().random_map());
        ASSERT_NE(rift, nullptr);
        EXPECT_EQ(saved()["coins"], coins_before - 120) << "the rift's fee";
        bool home = false;
        for (int round = 0; round < 12 && !raid_over() && !home; ++round) {
            answer_cards();
            fight(reach() * 0.8, 120.0, [&] {
                answer_cards();
                return rift->floor_state == FloorState::cleared && app->overlays().empty();
            });
            if (raid_over()) break;
            home = !rift->exits[0].locked;
            take_portal(*rift, home ? 0 : 1);
            forget_grid();
            wait_for([&] { return raid_over() || world_live() || app->top_window_kind() == WindowKind::RIFT_CHOICE; });
        }
        let_go();
        ASSERT_TRUE(raid_over()) << "the trial neither ended in a death nor went home";
        ASSERT_TRUE(settled_on(PageKind::RESULT));
        outcome.hashes.push_back(trace.hash());
        const engine::Json p = checked("the rift");
        EXPECT_EQ(p["last_result"]["success"].get<bool>(), home) << p["last_result"].dump();
        EXPECT_GE(p.value("highest_rift_floor", std::int64_t{0}), 1);
        std::cout << "the rift ended " << (home ? "at home" : "in a death") << ": " << text("ResultReason") << "\n";
        ASSERT_TRUE(tap("ResultLobby") && settled_on(PageKind::LOBBY));
        trace.forget_world();
    }
    // Walks into the portal (0 the return, 1 the next floor) and presses E, accepting the question
    // about loot left on the ground; whether the floor changed or the raid ended.
    bool take_portal(TowerMap& map, std::size_t index) {
        const std::int64_t floor = map.floor_number;
        const Vector2 portal = map.exits[index].position;
        for (int attempt = 0; attempt < 5 && !raid_over() && map.floor_number == floor; ++attempt) {
            const std::optional<Vector2> spot = spot_clear_of_drops(portal, 40.0);
            if (!spot || !walk_to(*spot, 6.0)) continue;
            press(Key::E);
            frames(2);
            if (app->top_window_kind() == WindowKind::CONFIRM) {
                seconds(0.3);
                tap("ConfirmAccept");
            }
            wait_for([&] { return raid_over() || map.floor_number != floor; }, 3.0);
        }
        return raid_over() || map.floor_number != floor;
    }
    // Takes the first card of every choice the rift offers, and confirms it.
    void answer_cards() {
        for (int guard = 0; guard < 4 && app->top_window_kind() == WindowKind::RIFT_CHOICE; ++guard) {
            seconds(0.3);
            if (!tap("RiftChoice_0")) return;
            frames(1);
            if (!tap("ConfirmRiftCard")) return;
            frames(2);
        }
    }

    // A stash at its cap: the loot of an extraction waits aside, and the stash page recovers it
    // once a sale makes room. Filling 80 slots by play would take a player many raids, so the
    // stash becomes 80 iron swords (nothing the loot can stack onto) on disk while the game is
    // closed.
    void full_stash() {
        reopen([](engine::Json& p) {
            p["stash"] = engine::Json::array();
            while (p["stash"].size() < STASH_SLOTS) p["stash"].push_back({{"item_id", "item_sword_iron"}, {"count", 1}});
        });
        EXPECT_EQ(saved()["stash"].size(), STASH_SLOTS);
        forest(BOW_RANGE, "the archer on a full stash");
        if (stopped()) return;
        engine::Json p = checked("an extraction onto a full stash");
        ASSERT_GT(p["pending_loot"].size(), 0u) << "nothing waits aside";

        ASSERT_TRUE(tap("Stash") && settled_on(PageKind::STASH));
        seconds(0.3);
        ASSERT_TRUE(tap("ClaimPending"));
        frames(2);
        EXPECT_GT(saved()["pending_loot"].size(), 0u) << "claimed into a full stash";
        auto* sword = dynamic_cast<BaseButton*>(control("StashItem_item_sword_iron"));
        ASSERT_NE(sword, nullptr);
        sword->pressed.emit();
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::ITEM; }));
        seconds(0.3);
        ASSERT_TRUE(tap("SellItem"));
        ASSERT_TRUE(wait_for([&] { return app->top_window_kind() == WindowKind::QUANTITY; }));
        seconds(0.3);
        ASSERT_TRUE(tap("QuantityMax"));
        ASSERT_TRUE(tap("QuantityConfirm"));
        seconds(0.5);
        ASSERT_TRUE(tap("ClaimPending")) << notice();
        frames(2);
        p = checked("the waiting loot claimed");
        EXPECT_EQ(p["pending_loot"], engine::Json::array()) << notice();
        ASSERT_TRUE(tap("BackLobby") && settled_on(PageKind::LOBBY));
    }

    // The shell closed, the profile on disk changed by `edit` (when given), and the shell started
    // again on it, on the lobby.
    void reopen(const std::function<void(engine::Json&)>& edit) {
        app->queue_free();
        frames(1);
        if (edit) {
            engine::Json p = saved();
            edit(p);
            std::string text;
            ASSERT_TRUE(SaveRepository::envelope_text(p, text));
            ASSERT_TRUE(fixture::TempDir::write_file(profile_path(), text));
        }
        start({"--map-seed=" + std::string(SEED)}, [this](GameApp& a) { install(a); });
        set_inputs();
        app->show_page(PageKind::LOBBY, true);
        frames(2);
    }

    // The shell closed and started again on the saved profile: the same wallet, stash and growth.
    void restart() {
        const engine::Json before = saved();
        reopen({});
        const engine::Json& live = app->session()->profile();
        for (const char* key : {"coins", "gems", "stash", "growth", "upgrades", "equipment", "sign_in", "owned_players"}) {
            EXPECT_EQ(live[key], before[key]) << key << " after the restart";
        }
        EXPECT_EQ(text("Coins"), std::to_string(before["coins"].get<std::int64_t>()));
        checked("the restart");
    }

    // ---- help

    // The last window closed by its button `name`, and its fade waited out (the page takes no
    // tap while a window fades).
    bool close_window(std::string_view name) {
        if (!tap(name) || !wait_for([&] { return app->overlays().empty(); })) return false;
        seconds(0.3);
        return true;
    }

    double reach() const {
        const auto player = app->session()->selected_player();
        return player && player->id() == "player_riftwind" ? BOW_RANGE : SWORD_RANGE;
    }

    std::string notice() const {
        auto* label = app->toast_node() ? dynamic_cast<Label*>(app->toast_node()->find_child("NoticeText")) : nullptr;
        return label ? label->get_text() : std::string();
    }

    void install(GameApp& a) {
        ShellBuilders::install(a);
        a.set_hud_builder([this](GameShell&, Vector2) {
            pilot_hud = std::make_shared<PilotHud>();
            return RaidHudParts{std::make_unique<engine::Control>("RaidHUD"), std::make_unique<PilotHudPort>(pilot_hud)};
        });
    }
    // What a player's machine would vary between two plays: the wall clock and the session's
    // random streams.
    void set_inputs() {
        app->session()->utc_clock = [this] { return now; };
        app->session()->seed_generators(SUMMON_SEED, DEATH_SEED);
        app->refresh_page();
    }

    // The profile on disk after a step: it reads back whole and holds no open raid in the camp.
    engine::Json checked(const std::string& step) {
        const engine::Json p = saved();
        EXPECT_TRUE(p.is_object() && p.contains("coins")) << "the profile after " << step << " does not read back";
        EXPECT_FALSE(p.value("active_raid", true)) << "an open raid after " << step;
        EXPECT_GE(p.value("coins", std::int64_t{-1}), 0) << step;
        return p;
    }
    // The profile without what differs between two plays by the clock (raid ids, times).
    static engine::Json comparable(engine::Json p) {
        for (const char* key : {"raid_id", "last_settlement_id", "last_result", "saved_at"}) p.erase(key);
        // The ad tickets are random.
        if (p.contains("ad_history")) p.erase("ad_history");
        return p;
    }

    CampaignOutcome outcome;
    std::int64_t coins = 0;
    ItemList loot;
    std::int64_t now = START_TIME;
};

TEST(CampaignRunTest, OnePlayerFromANewProfileThroughShopRaidsSalesGrowthSignInSummonsAndARestartReplaysExactly) {
    CampaignOutcome first;
    {
        Campaign campaign;
        first = campaign.play();
    }
    if (::testing::Test::HasFailure()) return;
    CampaignOutcome second;
    {
        Campaign campaign;
        second = campaign.play();
    }
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.profile, second.profile);
    for (const std::string& hash : first.hashes) std::cout << "campaign raid trace " << hash << "\n";
}

}  // namespace
}  // namespace game::run_test
