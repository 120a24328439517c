/*
 * Exercises the stash page against prepared profiles: its grid of cells, pager, category tabs,
 * badges, sorting, and the claiming of loot that waits for space. Most tests follow one order,
 * with give() setting the stash, open_stash() building the page, and then presses whose results
 * are read from the page, the saved profile or both. The page shows 15 cells at a time and the
 * stash holds 80 stacks, and many of the numbers chosen here sit on those two limits. The last
 * test links the page with the lobby, the loadout and a raid.
 */
#include <gtest/gtest.h>

#include "ui/kit/kit.h"
#include "ui/pages/stash_page.h"
#include "ui/stash_fixture.h"

namespace game::camp_test {
namespace {

using DrawMode = BaseButton::DrawMode;

// Adds helpers that describe the grid by node name, which carries the item id for a filled cell
// and the index for an empty one.
class StashPageTest : public StashTest {
protected:
    // The item ids of the filled cells and the names of the empty ones, in cell order.
    std::vector<std::string> cells() const {
        // Stays empty if the current page has no grid. The grid is looked up on the page itself,
        // so a window lying over it makes no difference.
        std::vector<std::string> out;
        auto* grid = dynamic_cast<engine::Control*>(app->page()->find_child("StashGrid", true));
        if (!grid) return out;
        for (int i = 0; i < grid->get_child_count(); ++i) out.push_back(grid->get_child(i)->get_name());
        return out;
    }
    // Also false when the cell is not on the page being shown, so a false result proves a missing
    // badge only where the cell is known to be there.
    bool badged(std::string_view cell) const { return node(cell) && node(cell)->find_child("EquippedBadge", false); }
};

TEST_F(StashPageTest, AnEmptyStashOrCategoryShowsOnePageOfEmptyCellsAndNoPager) {
    // The title counts stacks and not pieces: three gel in one stack read as 1 of 80.
    give({{"item_gel", 3}});
    open_stash();
    EXPECT_EQ(text("TitleText"), "我的仓库  1 / 80");
    // Neither category contains gel, so both show empty cells. The collectible tab comes last
    // because the tab check after the loop expects it to be the selected one.
    for (const char* category : {"weapon", "collectible"}) {
        SCOPED_TRACE(category);
        press(std::string("StashTab_") + category);
        frames(1);
        const std::vector<std::string> shown = cells();
        // Must be an ASSERT, since front() and back() are undefined on an empty vector.
        ASSERT_EQ(shown.size(), 15u);
        EXPECT_EQ(shown.front(), "Empty_0");
        EXPECT_EQ(shown.back(), "Empty_14");
        EXPECT_EQ(as<engine::Control>("Empty_0")->get_mouse_filter(), engine::MouseFilter::IGNORE);
        EXPECT_EQ(node("StashPrev"), nullptr);
        EXPECT_EQ(node("StashNext"), nullptr);
        EXPECT_EQ(node("ClaimPending"), nullptr) << "nothing waits";
    }
    // The tabs, in order, the current one drawn selected; the collectible tab has its picture.
    const char* keys[] = {"all", "weapon", "armor", "consumable", "material", "collectible"};
    for (const char* key : keys) {
        EXPECT_EQ(frame_of(std::string("StashTab_") + key),
                  control_art(std::string(key) == "collectible" ? "button_selected" : "button_dark"))
            << key;
    }
    EXPECT_EQ(as<Button>("StashTab_collectible")->get_icon_path(), "assets/ui/icons/collection.svg");
    EXPECT_EQ(as<Button>("StashTab_consumable")->get_icon_path(), "assets/ui/icons/potion.png");
}

TEST_F(StashPageTest, FifteenStacksFillAPageAndTheSixteenthTurnsThePagerOn) {
    struct Case {
        int stacks;
        bool pager;
    };
    // The two sides of the page limit: 15 stacks need one page, and 16 need a second.
    for (const Case c : {Case{15, false}, Case{16, true}}) {
        SCOPED_TRACE(c.stacks);
        give(distinct(c.stacks));
        open_stash();
        // The same item is expected for both counts, as the sixteenth stack goes on the next page
        // and does not shift the first fifteen.
        EXPECT_EQ(cells().back(), "StashItem_item_armor_crystal") << "the fifteenth stack fills the last cell";
        ASSERT_EQ(node("StashNext") != nullptr, c.pager);
        if (!c.pager) continue;
        EXPECT_EQ(text("StashPageNumber"), "1 / 2");
        EXPECT_TRUE(as<Button>("StashPrev")->is_disabled());
        EXPECT_FALSE(as<Button>("StashNext")->is_disabled());
        tap("StashNext");
        EXPECT_EQ(text("StashPageNumber"), "2 / 2");
        // One stack is left for the second page, so the first cell is filled and the next is
        // empty.
        EXPECT_EQ(cells().front(), "StashItem_item_heal_medium");
        EXPECT_EQ(cells()[1], "Empty_1");
        EXPECT_FALSE(as<Button>("StashPrev")->is_disabled());
        EXPECT_TRUE(as<Button>("StashNext")->is_disabled());
        tap("StashPrev");
        EXPECT_EQ(text("StashPageNumber"), "1 / 2");
    }
}

TEST_F(StashPageTest, ATabFiltersStartsOnItsFirstPageAndTheChoiceOutlivesTheVisit) {
    // Fills three pages, 15 + 15 + 1, so that two taps on StashNext reach the last one.
    Stacks stash = distinct(31);  // weapons, armour, potions, then materials
    give(stash);
    open_stash();
    tap("StashNext");
    tap("StashNext");
    EXPECT_EQ(text("StashPageNumber"), "3 / 3");
    // An item window open over the page goes with the change of tab.
    open_stash_item("item_seed_pod");
    // Pressed on the page itself because the item window lies over it.
    press_on_page("StashTab_weapon");
    frames(1);
    EXPECT_TRUE(app->overlays().empty());
    // The page index counts from 0. It goes from 2 back to 0, as the weapon tab has no third page
    // to stand on.
    EXPECT_EQ(app->stash_page, 0);
    EXPECT_EQ(frame_of("StashTab_weapon"), control_art("button_selected"));
    EXPECT_EQ(frame_of("StashTab_all"), control_art("button_dark"));
    EXPECT_EQ(node("StashNext"), nullptr) << "eleven weapons fit one page";
    // Eleven weapons take cells 0 to 10, which makes cell 11 the first empty one.
    EXPECT_EQ(cells()[10], "StashItem_item_staff_ember");
    EXPECT_EQ(cells()[11], "Empty_11");

    tap("StashTab_material");
    EXPECT_EQ(cells().front(), "StashItem_item_moss_fiber");
    // Leaves for the lobby and returns, which builds the stash page again; the material tab must
    // still be the current one.
    tap("BackLobby");
    settle_down();
    tap("Stash");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::STASH);
    EXPECT_EQ(frame_of("StashTab_material"), control_art("button_selected"));
    EXPECT_EQ(cells().front(), "StashItem_item_moss_fiber");
}

TEST_F(StashPageTest, SellingAwayTheLastPageShowsThePagesThatAreLeft) {
    struct Case {
        int stacks;
        int standing_on;        // counted from 0
        const char* pager;      // afterwards, or "" for none
        std::int64_t page_after;
    };
    // In both cases the last page holds a single stack. Selling from 16 leaves 15, one page at
    // index 0 with no pager; selling from 31 leaves 30, so index 2 becomes index 1, shown as 2 /
    // 2.
    for (const Case c : {Case{16, 1, "", 0}, Case{31, 2, "2 / 2", 1}}) {
        SCOPED_TRACE(c.stacks);
        give(distinct(c.stacks));
        open_stash();
        for (int i = 0; i < c.standing_on; ++i) tap("StashNext");
        // Cuts the prefix off the cell name to get the item id: StashItem_item_heal_medium gives
        // item_heal_medium.
        const std::string last = cells().front().substr(std::string("StashItem_").size());
        open_stash_item(last);
        tap("SellItem");
        settle_down();
        tap("QuantityConfirm");
        settle_down();
        EXPECT_EQ(saved_count("stash", last), 0);
        EXPECT_EQ(app->stash_page, c.page_after);
        // Tests the first character, so an empty string selects the branch that expects no pager.
        if (*c.pager) {
            EXPECT_EQ(text("StashPageNumber"), c.pager);
        } else {
            EXPECT_EQ(node("StashPageNumber"), nullptr);
            EXPECT_EQ(cells().size(), 15u);
        }
    }
}

TEST_F(StashPageTest, OnlyTheFirstStackOfAnEquippedItemCarriesTheBadge) {
    // The worn sword's first stack stands on page 1, a spare on page 2; the worn cloak on page 2.
    Stacks stash = {{"item_sword_wood", 1}};
    // The worn sword and these 14 stacks fill page 1 exactly, which pushes the spare sword to
    // place 16 and the cloak to place 17.
    for (const auto& stack : distinct(14)) stash.push_back(stack);
    stash.push_back({"item_sword_wood", 1});
    stash.push_back({"item_armor_cloth", 1});
    give(stash, "item_sword_wood", "item_armor_cloth");
    open_stash();
    EXPECT_TRUE(badged("StashItem_item_sword_wood"));
    // The tooltip puts the equipped note on a line above the rarity.
    EXPECT_EQ(as<Button>("StashItem_item_sword_wood")->get_tooltip_text(), "已装备\n普通");
    EXPECT_FALSE(badged("StashItem_item_sword_iron"));
    tap("StashNext");
    // Proves that the sword's cell is on this page, without which the missing badge below would
    // mean nothing.
    ASSERT_EQ(cells().front(), "StashItem_item_sword_wood");
    EXPECT_FALSE(badged("StashItem_item_sword_wood")) << "a later stack of the worn sword";
    EXPECT_TRUE(badged("StashItem_item_armor_cloth")) << "the cloak's first stack, on the second page";
}

TEST_F(StashPageTest, EveryItemCellIsFramedInItsRarityAndALockedOneCarriesTheLock) {
    // The two empty strings leave weapon and armour unequipped, so no equipped note joins the
    // tooltips. The lock is written into the profile before the page opens.
    give({{"item_gel", 5}, {"item_wolf_fang", 2}, {"item_crystal_shard", 1}, {"item_golden_acorn", 1}},
         "", "", [](engine::Json& p) { p["locked_items"] = {{"item_wolf_fang", true}}; });
    open_stash();
    const struct {
        const char* id;
        const char* frame;
        const char* tooltip;
    } cases[] = {
        {"item_gel", "slot_rarity_common", "普通"},
        {"item_wolf_fang", "slot_rarity_rare", "精良\n同名物品已锁定，一键出售会保留"},
        {"item_crystal_shard", "slot_rarity_epic", "稀有"},
        {"item_golden_acorn", "slot_rarity_legendary", "传说"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string cell = std::string("StashItem_") + c.id;
        EXPECT_EQ(frame_of(cell), control_art(c.frame));
        EXPECT_EQ(as<Button>(cell)->get_tooltip_text(), c.tooltip);
        // Compares both ways: the wolf fang must have the lock, and the other three must not.
        EXPECT_EQ(node(cell)->find_child("LockedBadge", false) != nullptr, std::string(c.id) == "item_wolf_fang");
    }
    // A cell opens its item's window; pressing it again closes it.
    press("StashItem_item_gel");
    EXPECT_EQ(app->overlays().back().payload->item_id, "item_gel");
    EXPECT_EQ(app->overlays().back().payload->context, ItemContext::STASH);
    press_on_page("StashItem_item_gel");
    EXPECT_TRUE(app->overlays().empty());
}

TEST_F(StashPageTest, SortingMergesStacksInStashOrder) {
    // The two gel stacks are kept apart by the potion, and the sword comes last, so sorting has to
    // merge as well as reorder: 30 + 12 becomes one stack of 42.
    give({{"item_gel", 30}, {"item_heal_small", 2}, {"item_gel", 12}, {"item_sword_iron", 1}});
    open_stash();
    tap("Sort");
    EXPECT_EQ(notice(), StashPage::SORTED);
    // The saved list is compared whole, so order and amounts both count, and a leftover second gel
    // stack would fail.
    EXPECT_EQ(saved_profile()["stash"], list({{"item_sword_iron", 1}, {"item_heal_small", 2}, {"item_gel", 42}}));
    EXPECT_EQ(cells()[2], "StashItem_item_gel");
    EXPECT_EQ(frame_of("Sort"), control_art("button_yellow"));
}

TEST_F(StashPageTest, ClaimingMovesWhatFitsOnceAndTheButtonGoesWithTheLoot) {
    // The gel has a stack to join while the wolf fang needs a new one, so both ways of fitting
    // loot into the stash are used.
    give({{"item_gel", 3}}, "", "",
         [](engine::Json& p) { p["pending_loot"] = list({{"item_gel", 4}, {"item_wolf_fang", 2}}); });
    open_stash();
    ASSERT_NE(node("ClaimPending"), nullptr);
    EXPECT_EQ(text("ClaimPending"), "领取暂存战利品");
    // A double tap: the second press reaches the button after the first rebuilt the page.
    engine::NodeRef<BaseButton> claim = as<BaseButton>("ClaimPending");
    // Emits the signal directly, with no frame in between, so that both presses reach the same
    // button object.
    claim->pressed.emit();
    // The button must outlive the first press for the second to be a real test; it is gone once a
    // frame has run.
    ASSERT_TRUE(claim);
    claim->pressed.emit();
    EXPECT_EQ(notice(), StashPage::CLAIMED);
    frames(1);
    EXPECT_FALSE(claim);
    EXPECT_EQ(saved_profile()["pending_loot"], engine::Json::array());
    // 3 + 4 = 7. A claim carried out twice would give 11.
    EXPECT_EQ(saved_count("stash", "item_gel"), 7);
    EXPECT_EQ(saved_count("stash", "item_wolf_fang"), 2);
    EXPECT_EQ(node("ClaimPending"), nullptr);
}

TEST_F(StashPageTest, AClaimIntoAFullStashIsRefusedAndTheLootKeepsWaiting) {
    Stacks full;
    // Each sword is a stack of its own, so 80 of them take all 80 places, and the gel has no stack
    // to join.
    for (int i = 0; i < 80; ++i) full.push_back({"item_sword_iron", 1});
    give(full, "", "", [](engine::Json& p) { p["pending_loot"] = list({{"item_gel", 4}}); });
    open_stash();
    tap("ClaimPending");
    EXPECT_EQ(notice(), "仓库没有足够空位");
    EXPECT_EQ(saved_count("pending_loot", "item_gel"), 4);
    EXPECT_NE(node("ClaimPending"), nullptr) << "still there, to try again";
}

// Loot that does not fit blocks every departure; the lobby says where it waits, and selling
// and claiming on the stash page clear the way.
TEST_F(StashPageTest, PendingLootNeverLeavesThePlayerWithoutAWayToDepart) {
    Stacks full;
    for (int i = 0; i < 80; ++i) full.push_back({"item_sword_iron", 1});
    give(full);
    start_camp();
    EXPECT_EQ(node("PendingLootMarker"), nullptr);
    app->start_raid("map_test");
    seconds(0.5);
    ASSERT_EQ(app->page_kind(), PageKind::RAID);
    // The amount taken is checked because the raid must carry the full 120 for the counts further
    // down to hold.
    ASSERT_EQ(session().add_loot("item_gel", 120), 120);
    // With all 80 places taken by swords, settling sends the whole 120 to the pending loot.
    ASSERT_TRUE(session().settle(true, "平安返回营地"));
    settle_down();
    EXPECT_EQ(saved_count("pending_loot", "item_gel"), 120);

    app->selected_map_id = "map_test";
    // Repeats the full departure from the loadout page, including the confirmation. It checks
    // nothing itself, so each caller says whether the attempt should succeed.
    const auto depart = [this] {
        app->show_page(PageKind::LOADOUT, true);
        app->request_departure();
        settle_down();
        tap("ConfirmAccept");
        settle_down();
    };
    // Refused after the confirmation, and the player stays on the loadout page. The same call has
    // to succeed at the end of the test.
    depart();
    EXPECT_EQ(notice(), "请先腾出仓库并领取待领取物品");
    EXPECT_EQ(app->page_kind(), PageKind::LOADOUT);

    app->show_page(PageKind::LOBBY, true);
    ASSERT_NE(node("PendingLootMarker"), nullptr);
    EXPECT_EQ(as<Button>("Stash")->get_tooltip_text(), "暂存战利品待领取");
    tap("Stash");
    settle_down();
    ASSERT_EQ(app->page_kind(), PageKind::STASH);
    // A first attempt while the stash is still full, to show that the claim is refused until
    // places are freed.
    tap("ClaimPending");
    EXPECT_EQ(notice(), "仓库没有足够空位");

    // Two swords sold make room for the two stacks of gel.
    for (int sold = 0; sold < 2; ++sold) {
        // Each stack holds one sword, so each sale frees one place. One would not do, as the 120
        // gel need two stacks.
        open_stash_item("item_sword_iron");
        tap("SellItem");
        settle_down();
        tap("QuantityConfirm");
        settle_down();
    }
    tap("ClaimPending");
    EXPECT_EQ(notice(), StashPage::CLAIMED);
    // Nothing may be left behind, because remaining pending loot would keep blocking the
    // departure.
    EXPECT_EQ(saved_profile()["pending_loot"], engine::Json::array());
    EXPECT_EQ(saved_count("stash", "item_gel"), 120);

    app->show_page(PageKind::LOBBY, true);
    // The lobby is shown again first, so the marker is looked for on a newly built page.
    EXPECT_EQ(node("PendingLootMarker"), nullptr);
    depart();
    EXPECT_EQ(app->page_kind(), PageKind::RAID);
}

}  // namespace
}  // namespace game::camp_test
