/*
 * Drives the bag window over a running raid and checks what it lists, how it sorts and what a tap
 * on a slot opens. Each test first writes the profile with `give`, then starts the raid with its
 * loot, then opens the bag, because the shell loads the profile when it starts. Expected contents
 * come from the session's bag list, and slot pictures are checked by name on the window's own
 * buttons.
 */
#include <gtest/gtest.h>

#include "features/raid/world/raid_world.h"
#include "ui/kit/panel.h"
#include "ui/kit/scroll_container.h"
#include "ui/stash_fixture.h"
#include "ui/windows/bag_window.h"

namespace game::camp_test {
namespace {

class BagWindowTest : public StashTest {
protected:
    // The item each slot shows, "" for an empty slot, in slot order.
    std::vector<std::string> slots() const {
        // The window supplies the number and names of the slots, while the ids come from the
        // session's bag list, matched by index. What a cell really draws is therefore checked
        // apart, through `frame_of`. A missing grid gives an empty list.
        std::vector<std::string> out;
        auto* grid = dynamic_cast<engine::Control*>(node("BagGrid"));
        if (!grid) return out;
        const ItemList bag = session().bag_items();
        for (int i = 0; i < grid->get_child_count(); ++i) {
            EXPECT_EQ(grid->get_child(i)->get_name(), "BagItem_" + std::to_string(i));
            out.push_back(i < static_cast<int>(bag.size()) ? bag[static_cast<std::size_t>(i)].item_id : "");
        }
        return out;
    }
};

TEST_F(BagWindowTest, TheBagShowsEveryCarriedStackButTheWornGearAndFillsUpToItsCapacity) {
    // The one sword in the stash is worn, so the second sword, picked up as loot, is the only one
    // the bag may list.
    give({{"item_sword_wood", 1}}, "item_sword_wood");
    start_raid_with({{"item_gel", 3}, {"item_sword_wood", 1}});
    open_bag();
    EXPECT_EQ(as<Panel>("Frame")->get_rect(), (engine::Rect2{590, 172, 346, 342}));
    EXPECT_EQ(text("Title"), "局内背包  2 / 12");
    std::vector<std::string> expected(12, "");
    expected[0] = "item_sword_wood";  // the spare; the worn one is not in the bag
    expected[1] = "item_gel";
    EXPECT_EQ(slots(), expected);
    EXPECT_EQ(frame_of("BagItem_2"), control_art("slot_empty"));
    EXPECT_EQ(frame_of("BagItem_1"), control_art("slot_rarity_common"));
    auto* scroll = as<ScrollContainer>("BagScroll");
    EXPECT_EQ(scroll->get_size().y, 3 * BagWindow::SLOT + 2 * BagWindow::SLOT_GAP) << "three rows in view";

    // A bag holding more stacks than it has slots shows a slot for each.
    for (int i = 0; i < 3; ++i) session().raid.inventory.push_back({"item_moss_fiber", 1});
    // Two stacks carried plus three of moss and ten of pods make 15, so the last index is 14.
    // Pushing into the inventory directly keeps equal items as separate stacks, and the window is
    // told through `refresh_bag`.
    for (int i = 0; i < 10; ++i) session().raid.inventory.push_back({"item_seed_pod", 1});
    app->refresh_bag();
    settle_down();
    EXPECT_EQ(text("Title"), "局内背包  15 / 12");
    ASSERT_EQ(slots().size(), 15u);
    EXPECT_EQ(slots()[14], "item_seed_pod");
}

TEST_F(BagWindowTest, TheFightGoesOnWhileTheBagIsOpenAsItsLineSays) {
    give({});
    start_raid_with({{"item_gel", 3}});
    open_bag();
    EXPECT_EQ(text("BagNotice"), BagWindow::NOTICE);
    EXPECT_EQ(as<Label>("BagNotice")->get_color(), Kit::YELLOW);
    const RaidWorld& world = *app->world();
    EXPECT_TRUE(world.input_blocked());
    EXPECT_FALSE(world.paused());
    // Read after the bag is open, so that any growth comes from the half second that follows.
    const double elapsed = session().raid.elapsed;
    seconds(0.5);
    EXPECT_GT(session().raid.elapsed, elapsed);
    tap("CloseBag");
    settle_down();
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_FALSE(app->world()->input_blocked());
}

TEST_F(BagWindowTest, SortingOrdersTheBagFromLowRarityUpAndAFilledSlotOpensItsItem) {
    give({});
    start_raid_with({{"item_golden_acorn", 1}, {"item_crystal_shard", 2}, {"item_gel", 4}, {"item_wolf_fang", 1}});
    open_bag();
    tap("SortBag");
    settle_down();
    EXPECT_EQ(notice(), BagWindow::SORTED);
    const std::vector<std::string> sorted = slots();
    // Only the first four slots are compared, as many as there are stacks; the slots behind them
    // are empty.
    EXPECT_EQ(std::vector<std::string>(sorted.begin(), sorted.begin() + 4),
              (std::vector<std::string>{"item_gel", "item_wolf_fang", "item_crystal_shard", "item_golden_acorn"}));
    EXPECT_EQ(frame_of("BagItem_3"), control_art("slot_rarity_legendary"));

    tap("BagItem_2");
    settle_down();
    ASSERT_EQ(window_kinds(), (std::vector<std::string>{"bag", "item"}));
    EXPECT_EQ(app->overlays().back().payload->item_id, "item_crystal_shard");
    EXPECT_EQ(app->overlays().back().payload->context, ItemContext::RAID);
    // The first tap beside the item window closes it, the second the bag; an empty slot opens
    // nothing.
    click({20, 20});
    settle_down();
    EXPECT_EQ(window_kinds(), std::vector<std::string>{"bag"});
    tap("BagItem_6");
    settle_down();
    EXPECT_EQ(window_kinds(), std::vector<std::string>{"bag"});
}

}  // namespace
}  // namespace game::camp_test
