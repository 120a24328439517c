/*
 * Follows trophies from the stash into the collection room and the coins they earn while
 * displayed. Tests seed the profile, open the page and press cards; the selected card decides what
 * the detail panel and its single action button show. Income depends on the fixture's clock, so
 * tests move now forward and then let some page time run before reading the bar. Displaying,
 * withdrawing and claiming are checked in the page and, where it matters, in the saved profile
 * too. The selection and the grid offset are kept on the app object and survive rebuilds.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/session/collection_rules.h"
#include "ui/camp_rewards_fixture.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/collection_page.h"

namespace game::camp_test {
namespace {

using engine::Json;

// Adds profile seeding and card lookups to the shared camp fixture. Card nodes are named
// "Collection_" plus the entry id, so the moss card is Collection_collection_moss.
class CollectionPageTest : public CampRewardsTest {
protected:
    // Trophies in the stash, `reserved` of the crystal held back by the loadout.
    void trophies(std::initializer_list<std::pair<const char*, int>> stacks, int reserved = 0) {
        edit_profile([&](Json& p) {
            // Stacks are appended to whatever the stash already holds, and the profile must be
            // seeded before the page is opened.
            for (const auto& [item, count] : stacks) p["stash"].push_back({{"item_id", item}, {"count", count}});
            // The reservation is a loadout entry for the same item id. The stash count stays as it
            // is, and the page has to subtract one from the other.
            if (reserved > 0) p["loadout"].push_back({{"item_id", "item_trophy_crystal"}, {"count", reserved}});
        });
    }
    std::string in_card(const std::string& entry, const char* name) const {
        engine::Node* card = node("Collection_" + entry);
        auto* label = card ? dynamic_cast<Label*>(card->find_child(name)) : nullptr;
        return label ? label->get_text() : "<none>";
    }
    // Expects the card to be on the open page, since the lookup is used without a check.
    engine::Color state_color(const std::string& entry) const {
        return dynamic_cast<Label*>(node("Collection_" + entry)->find_child("CollectionState"))->get_color();
    }
    // The page offers one action at a time under one of two names: withdraw for a displayed piece,
    // display for the others. Callers fetch it again after each press, because the name changes
    // with the state.
    Button* action() const {
        if (auto* withdraw = as<Button>("WithdrawCollection")) return withdraw;
        return as<Button>("DisplayCollection");
    }
    bool claim_enabled() const { return !as<Button>("ClaimCollectionIncome")->is_disabled(); }
};

TEST_F(CollectionPageTest, AnEmptyRoomShowsEveryShowcaseEmptyAndNothingToClaim) {
    start_rewards(PageKind::COLLECTION);
    const std::size_t entries = CollectionRules::entries(app->catalog()).size();
    EXPECT_EQ(text("TitleText"), "收藏室");
    auto* icon = as<TextureRect>("TitleIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->get_texture_path(), "assets/ui/icons/collection.svg");
    EXPECT_EQ(icon->get_size(), (engine::Vector2{50, 50}));
    EXPECT_EQ(text("CollectionCount"), "已陈列 0 / " + std::to_string(entries));
    // One showcase per catalog entry, whether or not the player owns the piece.
    EXPECT_EQ(node("CollectionGrid")->get_child_count(), static_cast<int>(entries));
    EXPECT_EQ(app->collection_selected, "collection_moss");
    EXPECT_EQ(in_card("collection_moss", "CollectionName"), app->item_name("item_trophy_moss"));
    EXPECT_EQ(as<Button>("Collection_collection_moss")->get_tooltip_text(), app->item_name("item_trophy_moss"));
    EXPECT_EQ(in_card("collection_moss", "CollectionState"), "空展位");
    EXPECT_EQ(state_color("collection_moss"), Kit::MUTED);
    auto* art = dynamic_cast<TextureRect*>(node("Collection_collection_moss")->find_child("CollectionArt"));
    // An empty showcase still uses the item's own icon, just tinted as not shown.
    EXPECT_EQ(art->get_self_modulate(), CollectionPage::NOT_SHOWN);
    EXPECT_EQ(art->get_texture_path(), app->item_icon("item_trophy_moss"));

    EXPECT_EQ(text("CollectionDetailName"), app->item_name("item_trophy_moss"));
    EXPECT_EQ(text("CollectionSource"),
              "来源：" + app->catalog().text(app->catalog().get_monster("monster_moss")->name_key()));
    // The value and the rate belong together: 60 coins over the divisor of 30 gives 2 an hour.
    EXPECT_EQ(text("CollectionValue"), "基础价值  60 金币");
    EXPECT_EQ(text("CollectionRate"), "陈列  2 金币 / 小时");
    EXPECT_EQ(text("CollectionStock"), "仓库 0 件 · 可放入 0 件");
    EXPECT_EQ(action()->get_name(), "DisplayCollection");
    // The disabled button explains itself; with no copy in the stash it asks the player to bring
    // one back.
    EXPECT_EQ(action()->get_text(), "带回收藏品后可陈列");
    EXPECT_TRUE(action()->is_disabled());

    EXPECT_EQ(text("CollectionTotalValue"), "陈列总值 0 · 0 金币 / 小时");
    EXPECT_EQ(text("CollectionPending"), "待领取 0 金币 · 最多累计 12 小时");
    EXPECT_FALSE(claim_enabled());
    EXPECT_NE(node("CollectionIncomeTimer"), nullptr);
}

// Base values over the room's divisor of 30, to two decimals with trailing zeros dropped.
TEST_F(CollectionPageTest, EachPieceShowsItsHourlyRate) {
    start_rewards(PageKind::COLLECTION);
    const std::pair<const char*, const char*> cases[] = {
        {"collection_moss", "2"},          // 60
        {"collection_sprout", "2.33"},     // 70
        {"collection_puffball", "2.67"},   // 80, rounded up
        {"collection_wolf", "3.67"},       // 110
        {"collection_mushroom", "3.33"},   // 100
    };
    for (const auto& [entry, rate] : cases) {
        SCOPED_TRACE(entry);
        // The rate sits in the detail panel, so each card has to be selected before its rate can
        // be read.
        press(std::string("Collection_") + entry);
        EXPECT_EQ(app->collection_selected, entry);
        EXPECT_EQ(text("CollectionRate"), std::string("陈列  ") + rate + " 金币 / 小时");
    }
}

TEST_F(CollectionPageTest, TheActionButtonFollowsWhatTheStashHolds) {
    // Gives three situations at once: two free moss, one crystal that the loadout fully reserves
    // (1 - 1 = 0 available), and no wolf at all.
    trophies({{"item_trophy_moss", 2}, {"item_trophy_crystal", 1}}, 1);
    start_rewards(PageKind::COLLECTION);
    const struct {
        const char* entry;
        const char* card_state;
        engine::Color color;
        const char* stock;
        const char* button;
        const char* text;
        bool enabled;
    } cases[] = {
        {"collection_moss", "可放入", Kit::CYAN, "仓库 2 件 · 可放入 2 件", "DisplayCollection", "放入收藏室", true},
        {"collection_crystal", "空展位", Kit::MUTED, "仓库 1 件 · 可放入 0 件", "DisplayCollection", "已被战备预留", false},
        {"collection_wolf", "空展位", Kit::MUTED, "仓库 0 件 · 可放入 0 件", "DisplayCollection", "带回收藏品后可陈列",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        press(std::string("Collection_") + c.entry);
        EXPECT_EQ(in_card(c.entry, "CollectionState"), c.card_state);
        EXPECT_EQ(state_color(c.entry), c.color);
        EXPECT_EQ(text("CollectionStock"), c.stock);
        EXPECT_EQ(action()->get_name(), c.button);
        EXPECT_EQ(action()->get_text(), c.text);
        EXPECT_EQ(!action()->is_disabled(), c.enabled);
    }

    // Displayed: one copy leaves the stash and the showcase lights up.
    press("Collection_collection_moss");
    // Displaying moves a copy and does not just flag it: stock goes from 2 to 1 here, and
    // withdrawing brings it back to 2.
    press("DisplayCollection");
    EXPECT_EQ(notice(), "收藏品已陈列，开始累计收益");
    EXPECT_EQ(in_card("collection_moss", "CollectionState"), "已陈列");
    EXPECT_EQ(state_color("collection_moss"), Kit::YELLOW);
    auto* art = dynamic_cast<TextureRect*>(node("Collection_collection_moss")->find_child("CollectionArt"));
    EXPECT_EQ(art->get_self_modulate(), engine::Color{});
    EXPECT_EQ(text("CollectionCount").rfind("已陈列 1 / ", 0), 0u);
    EXPECT_EQ(text("CollectionStock"), "仓库 1 件 · 可放入 1 件");
    EXPECT_EQ(action()->get_name(), "WithdrawCollection");
    EXPECT_EQ(action()->get_text(), "取回收藏品");
    EXPECT_EQ(action()->frame(BaseButton::DrawMode::NORMAL).texture_path(), Kit::style("button_dark").texture_path());
    EXPECT_EQ(saved_profile()["collection"]["displayed"], Json::array({"collection_moss"}));
    EXPECT_EQ(text("CollectionTotalValue"), "陈列总值 60 · 2 金币 / 小时");

    press("WithdrawCollection");
    EXPECT_EQ(notice(), "已取回；仓库满时存入待领取区");
    EXPECT_EQ(text("CollectionStock"), "仓库 2 件 · 可放入 2 件");
    EXPECT_EQ(saved_profile()["collection"]["displayed"], Json::array());

    // During a raid nothing on the page acts.
    ASSERT_TRUE(app->session()->begin_raid("map_test")) << app->session()->last_error();
    // The raid was started on the session directly, so the open page needs a refresh to take
    // notice.
    app->refresh_page();
    // The moss is still selected with two free copies, so the label stays the same and the button
    // is disabled by the raid alone.
    EXPECT_EQ(action()->get_text(), "放入收藏室");
    EXPECT_TRUE(action()->is_disabled());
    EXPECT_FALSE(claim_enabled());
}

// Two pieces displayed, the clock jumped by hours, the income claimed with
// the cap the session keeps, and the next window counted from the claim.
TEST_F(CollectionPageTest, IncomeAccruesWithTheClockUpToTheCapAndIsClaimedOnce) {
    trophies({{"item_trophy_moss", 1}, {"item_trophy_wolf", 1}});
    start_rewards(PageKind::COLLECTION);
    for (const char* entry : {"collection_moss", "collection_wolf"}) {
        press(std::string("Collection_") + entry);
        press("DisplayCollection");
    }
    // 60 + 110 = 170, and 170 / 30 = 5.666..., shown as 5.67. Income accrues at the exact rate,
    // not the rounded one.
    EXPECT_EQ(text("CollectionTotalValue"), "陈列总值 170 · 5.67 金币 / 小时");
    EXPECT_EQ(text("CollectionPending"), "待领取 0 金币 · 最多累计 12 小时");
    EXPECT_FALSE(claim_enabled());

    // The bar counts up on its own while the page is open.
    now += 5 * HOUR;
    seconds(0.5);
    EXPECT_EQ(text("CollectionPending"), "待领取 28 金币 · 最多累计 12 小时");
    EXPECT_TRUE(claim_enabled());
    // That makes 14 hours in total, but 12 are paid: 12 * 170 / 30 = 68 exactly. Without the cap
    // it would read 79.
    now += 9 * HOUR;
    seconds(0.5);
    EXPECT_EQ(text("CollectionPending"), "待领取 68 金币 · 已达 12 小时上限");

    // A save that fails: the session's message, nothing paid, the claim left to try again.
    const std::int64_t coins = saved("coins");
    files->fail_step(SaveFsStep::rename);
    tap("ClaimCollectionIncome");
    EXPECT_EQ(notice(), app->session()->last_error());
    EXPECT_EQ(saved("coins"), coins) << "a failed save pays nothing";
    EXPECT_TRUE(claim_enabled()) << "and leaves the claim to try again";
    auto* claim = as<Button>("ClaimCollectionIncome");
    // The first press retries the claim that failed and pays; the second finds nothing left and
    // must not pay again or replace the notice.
    claim->pressed.emit();
    claim->pressed.emit();
    EXPECT_EQ(notice(), "收藏室收益 +68 金币");
    EXPECT_EQ(saved("coins"), coins + 68);
    EXPECT_EQ(text("CollectionPending"), "待领取 0 金币 · 最多累计 12 小时");
    EXPECT_FALSE(claim_enabled());

    // A new window from the claim, the fraction of a coin carried over (5.67 + 5.67 = 11.33).
    now += HOUR;
    seconds(0.5);
    EXPECT_EQ(text("CollectionPending"), "待领取 5 金币 · 最多累计 12 小时");
    now += HOUR;
    seconds(0.5);
    EXPECT_EQ(text("CollectionPending"), "待领取 11 金币 · 最多累计 12 小时");
    // Claims behind the page's back, with no page time afterwards, so the button on screen still
    // offers coins already paid out.
    ASSERT_TRUE(app->session()->claim_collection_income());
    EXPECT_EQ(saved("coins"), coins + 68 + 11);
    claim = as<Button>("ClaimCollectionIncome");
    ASSERT_FALSE(claim->is_disabled()) << "the page has not looked since";
    // Clears the earlier message; otherwise the check for an empty notice would read the old one.
    app->toast("");
    claim->pressed.emit();
    EXPECT_EQ(saved("coins"), coins + 68 + 11);
    EXPECT_EQ(notice(), "") << "a press on a view gone stale says nothing";
    // The stale press pays nothing but still brings the bar and the button up to date.
    EXPECT_EQ(text("CollectionPending"), "待领取 0 金币 · 最多累计 12 小时");
    EXPECT_FALSE(claim_enabled());
}

TEST_F(CollectionPageTest, TheLobbyButtonShowsItsDotWithinASecondOfTheFirstCoin) {
    // 320 / 30 is 10.67 coins an hour, and 3600 / 10.67 gives the 337.5 seconds.
    trophies({{"item_trophy_rift_shade", 1}});  // 320 a piece: a coin every 337.5 s
    start_rewards(PageKind::COLLECTION);
    press("Collection_collection_rift_shade");
    press("DisplayCollection");
    tap("BackLobby");
    settle_down();
    ASSERT_EQ(app->page_kind(), PageKind::LOBBY);
    auto* entry = as<Button>("CollectionRoom");
    auto* bestiary = as<Button>("Bestiary");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->get_size(), (engine::Vector2{66, 66}));
    // The room's button sits on the same row as the bestiary's, one button width of 66 and a gap
    // of 12 to its right.
    EXPECT_EQ(entry->get_position(), (bestiary->get_position() + engine::Vector2{66 + 12, 0}));
    EXPECT_EQ(entry->get_text(), "");
    EXPECT_EQ(as<TextureRect>("CollectionIcon")->get_texture_path(), "assets/ui/icons/collection.svg");
    EXPECT_FALSE(shown("CollectionRewardMarker"));
    EXPECT_EQ(entry->get_tooltip_text(), "收藏室");

    // Half a second short of the first coin; the next step to 338 passes 337.5, so the two checks
    // bracket the moment it becomes whole.
    now += 337;
    seconds(1.0);
    EXPECT_FALSE(shown("CollectionRewardMarker")) << "not one whole coin yet";
    now += 1;
    // The lobby gets one second of its own time to notice the coin without being rebuilt.
    seconds(1.0);
    EXPECT_TRUE(shown("CollectionRewardMarker"));
    EXPECT_EQ(text("CollectionRewardMarker"), "●");
    EXPECT_EQ(as<Label>("CollectionRewardMarker")->get_color(), Kit::YELLOW);
    EXPECT_EQ(entry->get_tooltip_text(), "收藏室 · 金币可领取");

    tap("CollectionRoom");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::COLLECTION);
    tap("ClaimCollectionIncome");
    EXPECT_EQ(notice(), "收藏室收益 +1 金币");
    // The claim took the whole coin, and the sliver left over from the last half second is not
    // enough to light the dot again.
    app->show_page(PageKind::LOBBY, true);
    EXPECT_FALSE(shown("CollectionRewardMarker"));
}

TEST_F(CollectionPageTest, TheSelectionAndTheGridOffsetSurviveRebuilds) {
    start_rewards();
    // An id without an entry falls back to the first showcase when the page opens.
    app->collection_selected = "collection_gone";
    app->show_page(PageKind::COLLECTION, true);
    EXPECT_EQ(app->collection_selected, "collection_moss");
    auto* grid = as<DragScroll>("CollectionScroll");
    // 97.6 is stored as 98, so the offset is rounded to the nearest whole number and not cut off.
    grid->set_scroll_vertical(97.6);
    EXPECT_EQ(app->collection_scroll, 98);
    press("Collection_collection_beetle");
    EXPECT_EQ(text("CollectionDetailName"), app->item_name("item_trophy_beetle"));
    // The scroll is looked up again, since selecting a card may have rebuilt the page and replaced
    // the node behind grid.
    EXPECT_DOUBLE_EQ(as<DragScroll>("CollectionScroll")->get_scroll_vertical(), 98.0);
    // Leaving for the lobby and coming back tests the values kept on the app, as no collection
    // page is open in between.
    app->show_page(PageKind::LOBBY, true);
    app->show_page(PageKind::COLLECTION, true);
    EXPECT_DOUBLE_EQ(as<DragScroll>("CollectionScroll")->get_scroll_vertical(), 98.0);
    EXPECT_EQ(app->collection_selected, "collection_beetle");
}

}  // namespace
}  // namespace game::camp_test
