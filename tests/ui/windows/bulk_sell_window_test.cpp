/*
 * Checks selling a whole rarity at once from the stash: which items each row counts, what the
 * confirmation quotes, and what reaches the saved profile. The path is stash page, bulk window,
 * rarity row, then confirmation. The quote is tested again when the sale is accepted, so the tests
 * disturb things between those two steps. Results are read from the saved profile and the notice.
 */
#include <gtest/gtest.h>

#include "ui/kit/panel.h"
#include "ui/stash_fixture.h"
#include "ui/windows/bulk_sell_window.h"

namespace game::camp_test {
namespace {

class BulkSellWindowTest : public StashTest {
protected:
    // The profile has to be written with `give` before this call, since opening the stash page
    // starts the shell.
    void open_bulk_sell() {
        open_stash();
        tap("BulkSell");
        settle_down();
        ASSERT_EQ(app->top_window_kind(), WindowKind::BULK_SELL);
    }
};

// Potions, collectibles, locked items, worn gear and what the raid will carry stay behind.
TEST_F(BulkSellWindowTest, EachRarityOffersWhatMayBeSoldAndNothingElse) {
    give({{"item_sword_wood", 1}, {"item_sword_wood", 1}, {"item_gel", 10}, {"item_moss_fiber", 4},
          {"item_heal_small", 5}, {"item_wolf_fang", 3}, {"item_beetle_shell", 2}, {"item_trophy_wolf", 1},
          {"item_golden_acorn", 1}},
         "item_sword_wood", "", [](engine::Json& p) {
             // `give` runs this callback last, so this loadout replaces the empty one it has just
             // set. One moss fibre of the four is thereby planned for the raid and three are left
             // to sell.
             p["loadout"] = StashTest::list({{"item_moss_fiber", 1}});
             p["locked_items"] = {{"item_beetle_shell", true}};
         });
    open_bulk_sell();
    EXPECT_EQ(as<Panel>("Frame")->get_size(), (engine::Vector2{520, 432}));
    EXPECT_EQ(text("BulkSellRules"), BulkSellWindow::RULES);
    const struct {
        const char* row;
        const char* caption;
        bool enabled;
    } rows[] = {
        // a spare sword (8), ten gel (40) and three of four moss fibres (15)
        {"Sell_rarity_common", "普通     14 件     63 金币", true},
        {"Sell_rarity_uncommon", "精良     3 件     42 金币", true},
        {"Sell_rarity_rare", "稀有     0 件     0 金币", false},
        {"Sell_rarity_legendary", "传说     1 件     380 金币", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(text(r.row), r.caption);
        EXPECT_EQ(!as<Button>(r.row)->is_disabled(), r.enabled);
        EXPECT_EQ(as<Button>(r.row)->get_size(), (engine::Vector2{448, 60}));
    }
    EXPECT_LT(as<Button>("Sell_rarity_common")->get_position().y, as<Button>("Sell_rarity_legendary")->get_position().y);
}

TEST_F(BulkSellWindowTest, AConfirmedRowSellsExactlyItsQuoteOnce) {
    give({{"item_gel", 10}, {"item_moss_fiber", 4}, {"item_heal_small", 5}});
    open_bulk_sell();
    // The balance before the sale, so the test needs no fixed starting amount.
    const std::int64_t coins = saved_coins();
    tap("Sell_rarity_common");
    settle_down();
    EXPECT_EQ(text("Title"), "出售全部普通品质物品");
    // Ten gel at 4 and four moss fibres at 5 make 14 items for 60 coins; with nothing planned, all
    // four fibres count. The potions are in neither number.
    EXPECT_EQ(text("ConfirmMessage"), "将从仓库出售 14 件普通物品，获得 60 金币。");
    // The confirmation's callback reached twice sells once.
    const std::function<void()> accept = app->overlays().back().payload->callback;
    // `accept` is a copy of the callback, taken before the overlay closes, so it can still be
    // called when the confirmation is gone.
    app->close_overlay(true);
    accept();
    accept();
    settle_down();
    EXPECT_EQ(notice(), "已出售 14 件，获得 60 金币");
    EXPECT_EQ(saved_coins(), coins + 60);
    EXPECT_EQ(saved_profile()["stash"], list({{"item_heal_small", 5}}));
    EXPECT_TRUE(app->overlays().empty());
}

TEST_F(BulkSellWindowTest, AQuoteTheStashNoLongerGivesSellsNothing) {
    give({{"item_gel", 10}, {"item_moss_fiber", 4}});
    open_bulk_sell();
    tap("Sell_rarity_common");
    settle_down();
    // Locked after the quote was shown: the gel may no longer go in bulk.
    ASSERT_TRUE(session().set_item_locked("item_gel", true));
    const std::int64_t coins = saved_coins();
    // The quote was 14 items for 60, but with the gel locked only four for 20 remain. The whole
    // sale is refused; the moss fibres, still sellable, stay too.
    tap("ConfirmAccept");
    settle_down();
    EXPECT_EQ(notice(), "可出售物品已变化，请重新选择品质");
    EXPECT_EQ(saved_coins(), coins);
    EXPECT_EQ(saved_count("stash", "item_gel"), 10);
    EXPECT_EQ(saved_count("stash", "item_moss_fiber"), 4);
    EXPECT_TRUE(app->overlays().empty());

    tap("BulkSell");
    settle_down();
    // Opening the window again counts afresh: four moss fibres at 5.
    EXPECT_EQ(text("Sell_rarity_common"), "普通     4 件     20 金币");
}

}  // namespace
}  // namespace game::camp_test
