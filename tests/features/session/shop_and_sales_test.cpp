/*
 * Checks buying, selling and gem exchange in a game session, including the order of refusals, the
 * rounding of sale bonuses and the limits on coins. The fixture loads a pack with a small stash,
 * and tests shape the profile with edit before calling an operation. Bulk sales take two steps:
 * sale_by_rarity gives a quote, and sell_rarity accepts it while it still matches the current
 * state. Bonus fractions of a coin are kept in the profile as hundredths and flow into the next
 * quote or sale. The last test makes the save fail for a range of operations and expects profile
 * and main file to stay unchanged.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "session_fixture.h"

namespace game {
namespace {

using engine::Json;
using session_test::SessionTest;
using session_test::stack;
using session_test::TestSession;

// The session pack with an 8-slot stash. Prices: bow 12, sword 10, mail 8, potion 4, herb 3,
// ore 7, relic 30; the cloak has none. The trade node adds 15 points to every sale.
class ShopTest : public SessionTest {
protected:
    // The pack must be in place before started() creates a session; tests that need other rows
    // load their own pack over this one.
    void SetUp() override { load_pack(pack()); }

    static fixture::PackFixture pack() {
        auto pack = session_test::session_pack();
        // Eight slots keep the stash small enough that a few stacks fill it, which the space
        // refusals rely on.
        for (Json& rule : pack.rows("inventory_rule")) {
            if (rule["id"] == "rule_stash") rule["slot_count"] = 8;
        }
        return pack;
    }

    // Replaces the whole upgrades object, so upgrades set earlier in a test are lost.
    static void sale_bonus(Json& p) { p["upgrades"] = {{"upgrade_main_1", true}, {"upgrade_trade_1", true}}; }

    // Sword and mail worn, a second sword, herbs with one planned for the raid, potions, ore, a
    // relic and the bow.
    static void market_stash(Json& p) {
        // The eight stacks fill the stash completely. Their order matters: other tests reach the
        // bow as index 7 and the relic as index 5.
        p["stash"] = Json::array({stack("item_sword", 1), stack("item_sword", 1), stack("item_mail", 1),
                                  stack("item_herb", 4), stack("item_potion", 5), stack("item_relic", 1),
                                  stack("item_ore", 3), stack("item_bow", 1)});
        p["loadout"] = Json::array({stack("item_herb", 1)});
    }
};

TEST_F(ShopTest, BuyRefusalsComeInOrder) {
    auto session = started();  // 100 coins
    // The lambda passes the offer, the quantity and the expected message through one check, and
    // the trace names the combination that failed.
    const auto refuse = [&](const char* offer, std::int64_t quantity, const char* message) {
        SCOPED_TRACE(std::string(offer) + " x" + std::to_string(quantity));
        expect_refused(*session, [&] { return session->buy(offer, quantity); }, message);
    };
    refuse("offer_ghost", 1, "当前商品不可购买");
    refuse("offer_potion", 0, "当前商品不可购买");
    // A quantity above the signed 32-bit range is treated like zero or an unknown offer, before
    // the unit size or the price counts.
    refuse("offer_potion", 2147483648, "当前商品不可购买");
    // A quantity of 2 is refused for a character even though the player does not own it yet;
    // ownership has its own message further down.
    refuse("offer_archer", 2, "角色只能购买一次");
    // 2 per unit: 2147483648 items; the count is judged before the price.
    refuse("offer_potion", 1073741824, "购买数量过大");
    refuse("offer_potion", 21, "金币不足");  // 105 coins
    edit(*session, [](Json& p) { p["coins"] = 1000; });
    // The stash has three free slots and holds a full stack already: 40 potions need eight.
    refuse("offer_potion", 20, "仓库空间不足，请先整理");
    edit(*session, [](Json& p) { p["owned_players"] = {"player_warrior", "player_archer"}; });
    refuse("offer_archer", 1, "已拥有这只史莱姆");
    // During a raid a purchase that is otherwise ordinary gets the same message as an unknown
    // offer.
    edit(*session, mark_in_raid);
    refuse("offer_sword", 1, "当前商品不可购买");
}

TEST_F(ShopTest, APurchaseIsAllOrNothing) {
    auto session = started();
    edit(*session, [](Json& p) {
        p["stash"] = Json::array({stack("item_bow", 1), stack("item_sword", 1), stack("item_mail", 1),
                                  stack("item_potion", 5), stack("item_herb", 1), stack("item_ore", 1),
                                  stack("item_relic", 1)});
    });
    // Five units of 2 potions need two new stacks; one slot is free.
    expect_refused(*session, [&] { return session->buy("offer_potion", 5); }, "仓库空间不足，请先整理");

    // Index 6 is the relic. Removing it leaves six stacks in eight slots, just enough for the two
    // new stacks of five potions.
    edit(*session, [](Json& p) { p["stash"].erase(6); });
    int purchases = 0;
    int changes = 0;
    session->purchase_completed.connect([&] { ++purchases; });
    session->changed.connect([&] { ++changes; });
    ASSERT_TRUE(session->buy("offer_potion", 5)) << session->last_error();
    // Five units at 5 coins each take the balance from 100 to 75.
    EXPECT_EQ(session->profile()["coins"], 75);
    EXPECT_EQ(session->item_count(session->profile()["stash"], "item_potion"), 15);
    EXPECT_EQ(session->inventory_slots(session->profile()["stash"]), 8);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(changes, 1);
    // Comparing whole profiles shows that the file holds the same state as the session, not just
    // the fields checked above.
    EXPECT_EQ(stored(), session->profile());
}

TEST_F(ShopTest, BuyingACharacterOnAProfileWithoutTheRosterWritesBothKeys) {
    auto session = started();
    // With both roster keys gone, the purchase has to supply the starting character as well as the
    // new one.
    edit(*session, [](Json& p) {
        p.erase("owned_players");
        p.erase("selected_player_id");
    });
    // The quantity is left out, so the default has to be one that a character offer accepts.
    ASSERT_TRUE(session->buy("offer_archer")) << session->last_error();
    const Json& p = session->profile();
    EXPECT_EQ(p["owned_players"], Json::array({"player_warrior", "player_archer"}));
    EXPECT_EQ(p["selected_player_id"], "player_warrior") << "buying does not deploy";
    // The character costs 60 of the 100 coins.
    EXPECT_EQ(p["coins"], 40);
    EXPECT_EQ(p["stash"], Json::array({stack("item_bow", 1), stack("item_sword", 1), stack("item_mail", 1),
                                       stack("item_potion", 5), stack("item_potion", 2)}));
    EXPECT_TRUE(session->owns_player("player_archer"));
    EXPECT_EQ(stored(), p);
}

TEST_F(ShopTest, QuotesPriceUnitsAndSpendTheCarriedRemainder) {
    auto session = started();
    // The quote may be absent, so it is tested before the lines below dereference it.
    ASSERT_TRUE(session->item_sale_quote("item_herb", 2));
    // Two herbs at 3 coins make 6; without the trade node there is no fraction to carry.
    EXPECT_EQ(session->item_sale_quote("item_herb", 2)->coins, 6);
    EXPECT_EQ(session->item_sale_quote("item_herb", 2)->remainder, 0);
    EXPECT_FALSE(session->item_sale_quote("item_herb", 0));
    EXPECT_FALSE(session->item_sale_quote("item_cloak", 1)) << "no price row";
    EXPECT_FALSE(session->item_sale_quote("item_ghost", 1));

    edit(*session, [](Json& p) {
        sale_bonus(p);
        p["sale_remainder"] = 90;
    });
    // 3 x 15 + 90 = 135 hundredths: one more coin, 35 carried.
    const auto quote = session->item_sale_quote("item_herb", 1);
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->coins, 4);
    EXPECT_EQ(quote->remainder, 35);
    // A quote for a single kind fills in the coins and the remainder; the item list and the count
    // belong to bulk quotes.
    EXPECT_TRUE(quote->items.empty());
    EXPECT_EQ(quote->count, 0);
}

TEST_F(ShopTest, SalesCarryTheHundredthsOfTheBonus) {
    auto session = started();
    edit(*session, [](Json& p) {
        sale_bonus(p);
        p["stash"] = Json::array({stack("item_sword", 1), stack("item_mail", 1), stack("item_ore", 1),
                                  stack("item_herb", 1)});
    });
    ASSERT_TRUE(session->sell("item_ore", 1)) << session->last_error();  // 7 x 15 = 105 hundredths
    // The ore brings 7 coins plus one whole coin from the 105 hundredths, and 5 hundredths stay
    // for the next sale.
    EXPECT_EQ(session->profile()["coins"], 108);
    EXPECT_EQ(session->profile()["sale_remainder"], 5);
    ASSERT_TRUE(session->sell("item_herb", 1)) << session->last_error();  // 3 x 15 + 5 = 50
    // 50 hundredths do not make a coin, so the herb adds just its price of 3, and the carried 5 is
    // now part of the 50.
    EXPECT_EQ(session->profile()["coins"], 111);
    EXPECT_EQ(session->profile()["sale_remainder"], 50);
    EXPECT_EQ(session->profile()["stash"], Json::array({stack("item_sword", 1), stack("item_mail", 1)}));
    EXPECT_EQ(stored(), session->profile());
}

TEST_F(ShopTest, WithoutABonusTheRemainderStaysAsItIs) {
    auto session = started();
    edit(*session, [](Json& p) {
        market_stash(p);
        p["sale_remainder"] = 37;
    });
    // Three of the four herbs can go because the loadout reserves one. They bring 9 coins, and the
    // 37 hundredths are neither paid out nor cleared.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(session->sell("item_herb", 1)) << session->last_error();
    EXPECT_EQ(session->profile()["coins"], 109);
    EXPECT_EQ(session->profile()["sale_remainder"], 37);
}

TEST_F(ShopTest, SellRefusalsKeepTheReservedUnits) {
    auto session = started();
    edit(*session, [](Json& p) {
        market_stash(p);
        // The cloak has no price, and replacing the bow with it makes the "cannot be sold" message
        // reachable.
        p["stash"][7] = stack("item_cloak", 1);
        p["locked_items"] = {{"item_ore", true}};
    });
    const auto refuse = [&](const char* item, std::int64_t count, const char* message) {
        SCOPED_TRACE(std::string(item) + " x" + std::to_string(count));
        expect_refused(*session, [&] { return session->sell(item, count); }, message);
    };
    refuse("item_herb", 0, "可出售数量不足，装备和战备预留物品已保留");
    refuse("item_herb", 4, "可出售数量不足，装备和战备预留物品已保留");  // one is planned for the raid
    refuse("item_mail", 1, "可出售数量不足，装备和战备预留物品已保留");  // the worn one
    // An unknown item is reported as a lack of sellable units, not as an item without a price.
    refuse("item_ghost", 1, "可出售数量不足，装备和战备预留物品已保留");
    refuse("item_cloak", 1, "此物品不可出售");

    // The spare sword sells, the worn one stays; a locked item sells one kind at a time.
    ASSERT_TRUE(session->sell("item_sword", 1)) << session->last_error();
    // Two swords were in the stash and one is worn, so after one sale nothing is left to sell.
    refuse("item_sword", 1, "可出售数量不足，装备和战备预留物品已保留");
    ASSERT_TRUE(session->sell("item_ore", 3)) << session->last_error();
    // The sword adds 10 and three ores add 21 to the starting 100.
    EXPECT_EQ(session->profile()["coins"], 131);

    edit(*session, mark_in_raid);
    refuse("item_herb", 1, "可出售数量不足，装备和战备预留物品已保留");
}

TEST_F(ShopTest, ARarityQuoteListsWhatMaySellInBulk) {
    auto session = started();
    edit(*session, market_stash);
    // Common: the spare sword (10) and three herbs (9); the worn mail and the potions stay out.
    SaleQuote common;
    // The order of the entries follows the stash, and the quote is compared as a whole. The herb
    // kept for the raid is left out of the count.
    common.items = {{"item_sword", 1}, {"item_herb", 3}};
    common.count = 4;
    common.coins = 19;
    EXPECT_EQ(session->sale_by_rarity("rarity_common"), common);
    // Rare: the bow (12) and the ore (21); the relic is a collectible.
    SaleQuote rare;
    rare.items = {{"item_bow", 1}, {"item_ore", 3}};
    rare.count = 4;
    rare.coins = 33;
    EXPECT_EQ(session->sale_by_rarity("rarity_rare"), rare);
    // An unknown rarity yields an empty quote, not an error.
    EXPECT_EQ(session->sale_by_rarity("rarity_ghost"), SaleQuote());

    edit(*session, [](Json& p) {
        // The lock takes the ore out of the bulk quote, although a locked item can still be sold
        // on its own.
        p["locked_items"] = {{"item_ore", true}};
        sale_bonus(p);
    });
    SaleQuote locked;
    locked.items = {{"item_bow", 1}};
    locked.count = 1;
    // The price of 12 plus one whole coin from the bonus gives 13.
    locked.coins = 13;  // 12 x 15 = 180 hundredths
    locked.remainder = 80;
    EXPECT_EQ(session->sale_by_rarity("rarity_rare"), locked);
}

TEST_F(ShopTest, ARaritySaleSellsTheConfirmedQuote) {
    auto session = started();
    edit(*session, [](Json& p) {
        market_stash(p);
        sale_bonus(p);
    });
    const SaleQuote preview = session->sale_by_rarity("rarity_common");  // 19 x 15 = 285 hundredths
    // The bonus is worked out on the total, not on single items: 19 coins plus 2 whole coins from
    // 285 hundredths, with 85 carried.
    ASSERT_EQ(preview.coins, 21);
    ASSERT_EQ(preview.remainder, 85);
    ASSERT_TRUE(session->sell_rarity("rarity_common", preview)) << session->last_error();
    const Json& p = session->profile();
    EXPECT_EQ(p["coins"], 121);
    EXPECT_EQ(p["sale_remainder"], 85);
    // One of each reserved kind stays: the worn sword and mail, and the herb planned for the raid.
    // The other stacks keep their order.
    EXPECT_EQ(p["stash"], Json::array({stack("item_sword", 1), stack("item_mail", 1), stack("item_herb", 1),
                                       stack("item_potion", 5), stack("item_relic", 1), stack("item_ore", 3),
                                       stack("item_bow", 1)}));
    EXPECT_EQ(session->sale_by_rarity("rarity_common").count, 0);
    EXPECT_EQ(stored(), p);
}

TEST_F(ShopTest, AStalePreviewIsRefused) {
    auto session = started();
    edit(*session, [](Json& p) {
        market_stash(p);
        sale_bonus(p);
    });
    const std::string stale = "可出售物品已变化，请重新选择品质";
    const SaleQuote preview = session->sale_by_rarity("rarity_common");

    // Another sale changed only the carried remainder: the listed items are the same.
    ASSERT_TRUE(session->sell("item_ore", 1));
    // The ore left 5 hundredths behind, so the current remainder would be 90 where the preview
    // says 85. The coins are still 21, which shows that the remainder is part of the comparison.
    expect_refused(*session, [&] { return session->sell_rarity("rarity_common", preview); }, stale);

    const SaleQuote before_lock = session->sale_by_rarity("rarity_common");
    // Locking the herbs removes them from what a bulk sale may take, so the quote made a moment
    // earlier no longer matches.
    ASSERT_TRUE(session->set_item_locked("item_herb", true));
    expect_refused(*session, [&] { return session->sell_rarity("rarity_common", before_lock); }, stale);

    const SaleQuote before_loadout = session->sale_by_rarity("rarity_common");
    // One sword is worn and the other is now planned for the raid, so both are reserved and the
    // quoted spare sword is gone.
    ASSERT_TRUE(session->set_loadout("item_sword", 1));
    expect_refused(*session, [&] { return session->sell_rarity("rarity_common", before_loadout); }, stale);

    // Nothing left to sell: even the matching quote is refused.
    const SaleQuote nothing = session->sale_by_rarity("rarity_common");
    ASSERT_EQ(nothing.count, 0);
    EXPECT_EQ(nothing.remainder, 5) << "the carried hundredths";
    expect_refused(*session, [&] { return session->sell_rarity("rarity_common", nothing); }, stale);

    const SaleQuote rare = session->sale_by_rarity("rarity_rare");
    // The quote itself is fresh here; the raid alone makes the sale fail, with the same message as
    // a stale preview.
    edit(*session, mark_in_raid);
    expect_refused(*session, [&] { return session->sell_rarity("rarity_rare", rare); }, stale);
}

TEST_F(ShopTest, GemsExchangeForCoinsInWholePortions) {
    auto session = started();  // 5 gems; 2 gems buy 25 coins
    // The amount counts portions, not gems.
    const auto refuse = [&](std::int64_t amount, const char* message) {
        SCOPED_TRACE(amount);
        expect_refused(*session, [&] { return session->exchange_coins(amount); }, message);
    };
    refuse(0, "当前不能兑换");
    refuse(-1, "当前不能兑换");
    // Three portions need 6 gems and the profile has 5. The next call takes two portions: 4 gems
    // for 50 coins.
    refuse(3, "钻石不足");
    ASSERT_TRUE(session->exchange_coins(2)) << session->last_error();
    EXPECT_EQ(session->profile()["gems"], 1) << "fewer than one portion is left";
    EXPECT_EQ(session->profile()["coins"], 150);
    EXPECT_EQ(stored(), session->profile());
    refuse(1, "钻石不足");
    // Ten gems rule out the shortage message, so the next refusal comes from the raid.
    edit(*session, [](Json& p) { p["gems"] = 10; });
    edit(*session, mark_in_raid);
    refuse(1, "当前不能兑换");
}

TEST_F(ShopTest, WithoutTheExchangeRowNothingIsExchanged) {
    auto pack = ShopTest::pack();
    // With the table emptied there is no rate to use, and the request is refused even though the
    // player has gems.
    pack.rows("currency_exchange") = Json::array();
    load_pack(pack);
    auto session = started();
    expect_refused(*session, [&] { return session->exchange_coins(1); }, "当前不能兑换");
}

TEST_F(ShopTest, CoinsNeverPassTheLargestExactProfileNumber) {
    auto session = started();
    edit(*session, [](Json& p) {
        market_stash(p);
        // The balance leaves room for 5 more coins. Two herbs bring 6 and are refused, while one
        // herb brings 3 and ends 2 below the limit. The rare items (33 coins) and one gem portion
        // (25) do not fit either.
        p["coins"] = ProfileValue::MAX_EXACT - 5;
        p["gems"] = 10;
    });
    const std::string ceiling = "金币已达保存上限";
    expect_refused(*session, [&] { return session->sell("item_herb", 2); }, ceiling);  // 6 coins
    const SaleQuote rare = session->sale_by_rarity("rarity_rare");
    expect_refused(*session, [&] { return session->sell_rarity("rarity_rare", rare); }, ceiling);
    expect_refused(*session, [&] { return session->exchange_coins(1); }, ceiling);
    ASSERT_TRUE(session->sell("item_herb", 1)) << session->last_error();
    EXPECT_EQ(session->profile()["coins"], ProfileValue::MAX_EXACT - 2);
}

TEST_F(ShopTest, PricesBeyondSixtyFourBitsAreRefusedNotWrapped) {
    auto pack = ShopTest::pack();
    // The item's price and its stack size are both the largest signed 32-bit value, so one stack
    // in one slot is already enough to strain the arithmetic.
    pack.add_row("item", "item_gold",
                 {{"category", "material"}, {"rarity_id", "rarity_common"}, {"max_stack", 2147483647}});
    pack.add_row("item_economy", "price_gold", {{"item_id", "item_gold"}, {"sell_price", 2147483647}});
    pack.rows("currency_exchange")[0]["coin_reward"] = 2147483647;
    load_pack(pack);
    auto session = started();
    const std::int64_t full = 2147483647;
    edit(*session, [&](Json& p) {
        // The sword and the mail are the worn pieces and stay reserved, which leaves the gold as
        // the whole bulk sale.
        p["stash"] = Json::array({stack("item_gold", full), stack("item_gold", full), stack("item_gold", full),
                                  stack("item_sword", 1), stack("item_mail", 1)});
    });
    const std::string ceiling = "金币已达保存上限";

    // One full stack is worth about 4.6e18 coins, which fits 64 bits but no profile; three do not fit.
    const auto one_stack = session->item_sale_quote("item_gold", full);
    ASSERT_TRUE(one_stack);
    EXPECT_EQ(one_stack->coins, full * full);
    // Three stacks come to about 1.4e19 coins, above the signed 64-bit maximum of about 9.2e18, so
    // there is no quote. Selling the same amount reports the coin limit.
    EXPECT_FALSE(session->item_sale_quote("item_gold", 3 * full));
    expect_refused(*session, [&] { return session->sell("item_gold", full); }, ceiling);
    expect_refused(*session, [&] { return session->sell("item_gold", 3 * full); }, ceiling);
    EXPECT_EQ(session->sale_by_rarity("rarity_common"), SaleQuote()) << "an unpriceable bulk sale offers nothing";
    // The empty quote equals what sale_by_rarity returned, yet the message is the coin limit and
    // not the stale one: a price that cannot be worked out is reported first.
    expect_refused(*session, [&] { return session->sell_rarity("rarity_common", SaleQuote()); }, ceiling);

    // With the sale bonus even one stack overflows on its hundredths.
    edit(*session, sale_bonus);
    // The hundredths are the price times 15, roughly 6.9e19, which no longer fits although the
    // price itself does.
    EXPECT_FALSE(session->item_sale_quote("item_gold", full));

    // Many gems at the largest reward: the product passes every limit.
    edit(*session, [](Json& p) { p["gems"] = ProfileValue::MAX_EXACT; });
    // Half the maximum in portions at 2 gems each never needs more gems than the profile holds, so
    // the gem check passes and the coin product decides.
    expect_refused(*session, [&] { return session->exchange_coins(ProfileValue::MAX_EXACT / 2); }, ceiling);
}

TEST_F(ShopTest, AFailedWriteLeavesEveryEconomyOperationUndone) {
    // Pairs a name for the trace with a call on the session. Each operation must be able to
    // succeed on the profile prepared below, or its failure would prove nothing about the write.
    struct Case {
        const char* name;
        std::function<bool(TestSession&)> operation;
    };
    const Case cases[] = {
        {"buy", [](TestSession& s) { return s.buy("offer_potion", 1); }},
        {"sell", [](TestSession& s) { return s.sell("item_herb", 1); }},
        {"sell_rarity", [](TestSession& s) { return s.sell_rarity("rarity_rare", s.sale_by_rarity("rarity_rare")); }},
        {"exchange_coins", [](TestSession& s) { return s.exchange_coins(1); }},
        {"upgrade", [](TestSession& s) { return s.upgrade("upgrade_main_1"); }},
        {"select_player", [](TestSession& s) { return s.select_player("player_archer"); }},
        {"set_loadout", [](TestSession& s) { return s.set_loadout("item_herb", 1); }},
        {"equip", [](TestSession& s) { return s.equip("item_cloak"); }},
        {"sort_stash", [](TestSession& s) { return s.sort_stash(); }},
        {"set_item_locked", [](TestSession& s) { return s.set_item_locked("item_herb", true); }},
        {"set_setting", [](TestSession& s) { return s.set_setting("volume", 0.5); }},
        {"select_map", [](TestSession& s) { return s.select_map("map_tower"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file system for each case keeps one operation's save and failure setting away from
        // the next. It has to be replaced before started() creates the session.
        files = std::make_shared<MemorySaveFileSystem>();
        auto session = started();
        edit(*session, [](Json& p) {
            market_stash(p);
            // The replacement comes before the erase, because erasing index 5 shifts the later
            // stacks down. Seven stacks remain, with the cloak available to equip.
            p["stash"][7] = stack("item_cloak", 1);
            p["stash"].erase(5);  // a free slot for the purchase
            // Selecting the archer needs the character to be owned.
            p["owned_players"] = {"player_warrior", "player_archer"};
        });
        // The copies are taken after the setup has been saved, so they hold the state that the
        // failed operation must leave behind.
        const Json before = session->profile();
        const std::string main_file = *files->contents(path);
        int purchases = 0;
        int changes = 0;
        session->purchase_completed.connect([&] { ++purchases; });
        session->changed.connect([&] { ++changes; });
        // The store's own guarantee: the main file is as it was, whatever the temporary file holds.
        files->fail_step(SaveFsStep::rename);
        EXPECT_FALSE(c.operation(*session));
        EXPECT_EQ(session->last_error(), "无法提交存档，请重试");
        EXPECT_EQ(session->profile(), before);
        EXPECT_EQ(*files->contents(path), main_file);
        // The sum is zero only if neither signal fired, since both counters can only rise.
        EXPECT_EQ(purchases + changes, 0);
        // The same call succeeds without the failure being cleared, so the injected error must be
        // spent by one attempt, and that attempt must leave nothing that blocks a retry.
        EXPECT_TRUE(c.operation(*session)) << session->last_error();
        EXPECT_EQ(stored(), session->profile());
    }
}

}  // namespace
}  // namespace game
