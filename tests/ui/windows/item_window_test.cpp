/*
 * Opens the item window over the stash and beside the raid bag and checks selling, locking,
 * equipping, using and dropping. Each test fills the profile with `give`, then goes on to
 * open_stash or start_raid_with, and opens the item by tapping its tile. Selling and dropping pass
 * through the quantity window, whose callback does the actual work, so two tests call that
 * callback twice to show that it acts once. Outcomes are checked in the saved profile for the
 * stash and in the session's raid state for the bag.
 */
#include <gtest/gtest.h>

#include "features/raid/world/raid_world.h"
#include "features/session/inventory_store.h"
#include "features/session/save_file_system.h"
#include "ui/kit/panel.h"
#include "ui/stash_fixture.h"
#include "ui/windows/item_window.h"

namespace game::camp_test {
namespace {

using engine::Rect2;

// Adds helpers for reaching an item through the raid bag and for holding on to the quantity
// window's callback.
class ItemWindowTest : public StashTest {
protected:
    Panel* frame() const { return as<Panel>("Frame"); }
    // A button that does not exist counts as not enabled, so a false result alone does not prove
    // that the button is there. The tests that expect false for EquipItem and UseItem also check
    // the caption.
    bool enabled(std::string_view name) const { return as<Button>(name) && !as<Button>(name)->is_disabled(); }
    // The quantity window's callback as the window holds it, to reach it twice.
    std::function<void(std::int64_t)> quantity_callback() const {
        // Returned by value, so the copy can still be called after the window has closed. With no
        // window open it is empty, and the caller's ASSERT_TRUE stops the test.
        return app->overlays().empty() ? nullptr : app->overlays().back().payload->quantity_callback;
    }
    void open_bag_item(const std::string& id) {
        open_bag();
        const ItemList bag = session().bag_items();
        // Bag tiles are named by position, not by item, so the id has to be turned into an index
        // first. The first matching stack is taken.
        for (std::size_t i = 0; i < bag.size(); ++i) {
            if (bag[i].item_id != id) continue;
            tap("BagItem_" + std::to_string(i));
            settle_down();
            // A fatal assertion leaves only this helper, not the test that called it, so the
            // caller's later checks still run after a failure here.
            ASSERT_EQ(window_kinds(), (std::vector<std::string>{"bag", "item"}));
            return;
        }
        FAIL() << id << " is not in the bag";
    }
};

// ---------------------------------------------------------------- over the stash

TEST_F(ItemWindowTest, SellingPaysWhatTheQuantityWindowShowedAndSellsOnce) {
    give({{"item_gel", 10}});
    open_stash();
    // Kept as a baseline, so the test depends on the price of the sale and not on how much the
    // profile starts with.
    const std::int64_t coins = saved_coins();
    open_stash_item("item_gel");
    EXPECT_EQ(frame()->get_rect(), (Rect2{624, 156, 312, 290}));
    EXPECT_EQ(text("ItemName"), "史莱姆凝胶");
    EXPECT_EQ(text("ItemRarity"), "普通");
    EXPECT_EQ(text("ItemCount"), "持有 10");
    EXPECT_EQ(text("SalePrice"), "出售 1 件可得 4 金币");
    tap("SellItem");
    settle_down();
    EXPECT_EQ(text("Title"), "出售 史莱姆凝胶");
    tap("QuantityPlus");
    tap("QuantityPlus");
    EXPECT_EQ(text("QuantityTotal"), "总价 12 金币");
    // The confirmation reached twice (its own guard aside) still sells once.
    const auto callback = quantity_callback();
    ASSERT_TRUE(callback);
    // Closing the window before the calls takes its buttons out of play. What remains under test
    // is the callback: the first call sells 3 for 3 × 4 = 12 coins, the second changes nothing,
    // and 10 - 3 = 7 are left.
    app->close_overlay(true);
    callback(3);
    callback(3);
    settle_down();
    EXPECT_EQ(notice(), "已出售 3 件，获得 12 金币");
    EXPECT_EQ(saved_count("stash", "item_gel"), 7);
    EXPECT_EQ(saved_coins(), coins + 12);
    EXPECT_TRUE(app->overlays().empty());
}

TEST_F(ItemWindowTest, WornAndCarriedCopiesAreNeverOfferedForSale) {
    struct Case {
        const char* name;
        Stacks stash;
        Stacks loadout;
        const char* id;
        const char* held;
        bool sellable;
        const char* most;  // the total at the quantity window's maximum
    };
    // What can be sold is the number held, less the worn copy, less the copies planned for the
    // raid. Two swords with one worn leave 1, for 8 coins; five potions with three planned leave
    // 2, for 20 coins; two potions with both planned leave 0, and the sell button is disabled.
    // ItemCount still shows the full number held.
    const Case cases[] = {
        {"the one worn sword", {{"item_sword_wood", 1}}, {}, "item_sword_wood", "持有 1", false, ""},
        {"a spare of the worn sword", {{"item_sword_wood", 1}, {"item_sword_wood", 1}}, {}, "item_sword_wood", "持有 2",
         true, "总价 8 金币"},
        {"potions planned for the raid", {{"item_sword_wood", 1}, {"item_heal_small", 5}}, {{"item_heal_small", 3}},
         "item_heal_small", "持有 5", true, "总价 20 金币"},
        {"all of them planned", {{"item_sword_wood", 1}, {"item_heal_small", 2}}, {{"item_heal_small", 2}},
         "item_heal_small", "持有 2", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sword is worn in every case, and the last argument writes the loadout into the same
        // profile.
        give(c.stash, "item_sword_wood", "", [&](engine::Json& p) { p["loadout"] = list(c.loadout); });
        open_stash();
        open_stash_item(c.id);
        EXPECT_EQ(text("ItemCount"), c.held);
        // Fatal on a mismatch, because the steps below need the quantity window, which a disabled
        // button would not open.
        ASSERT_EQ(enabled("SellItem"), c.sellable);
        if (!c.sellable) continue;
        tap("SellItem");
        settle_down();
        tap("QuantityMax");
        EXPECT_EQ(text("QuantityTotal"), c.most);
    }
}

TEST_F(ItemWindowTest, LockingRebuildsThePageAndReopensTheWindowReadingUnlock) {
    give({{"item_gel", 10}});
    open_stash();
    open_stash_item("item_gel");
    EXPECT_EQ(text("LockItem"), "锁定");
    EXPECT_EQ(as<Button>("LockItem")->get_tooltip_text(), ItemWindow::LOCK_TOOLTIP);
    tap("LockItem");
    settle_down();
    EXPECT_EQ(notice(), ItemWindow::LOCKED);
    EXPECT_EQ(saved_profile()["locked_items"], (engine::Json{{"item_gel", true}}));
    ASSERT_EQ(window_kinds(), std::vector<std::string>{"item"});
    EXPECT_EQ(text("LockItem"), "解锁");
    EXPECT_EQ(frame_of("LockItem"), control_art("button_yellow"));
    // The badge sits on the stash tile, so it shows that the page behind was rebuilt too, not just
    // the window.
    EXPECT_NE(app->page()->find_child("StashItem_item_gel", true)->find_child("LockedBadge", false), nullptr);
    tap("LockItem");
    settle_down();
    EXPECT_EQ(notice(), ItemWindow::UNLOCKED);
    EXPECT_EQ(text("LockItem"), "锁定");
}

TEST_F(ItemWindowTest, GearIsChangedFromTheStashOnlyByTheSlimeThatCanWearIt) {
    give({{"item_sword_wood", 1}, {"item_sword_iron", 1}, {"item_bow_long", 1}, {"item_armor_bark", 1}},
         "item_sword_wood");
    open_stash();
    // The long bow is refused for its profession, while the bark armor and the iron sword can be
    // worn. The icon follows the item's slot, even on the disabled button.
    const struct {
        const char* id;
        const char* caption;
        bool enabled;
        const char* icon;
    } cases[] = {
        {"item_bow_long", "职业不符", false, "assets/ui/icons/weapon.png"},
        {"item_armor_bark", "更换装备", true, "assets/ui/icons/armor.png"},
        {"item_sword_iron", "更换装备", true, "assets/ui/icons/weapon.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        open_stash_item(c.id);
        EXPECT_EQ(text("EquipItem"), c.caption);
        EXPECT_EQ(enabled("EquipItem"), c.enabled);
        EXPECT_EQ(as<Button>("EquipItem")->get_icon_path(), c.icon);
        app->clear_overlays();
    }
    open_stash_item("item_sword_iron");
    tap("EquipItem");
    settle_down();
    EXPECT_EQ(notice(), ItemWindow::GEAR_CHANGED);
    EXPECT_EQ(saved_profile()["equipment"]["weapon"], "item_sword_iron");
    EXPECT_TRUE(app->overlays().empty());
    // The badge is looked for directly under the iron sword's tile, so one on another tile would
    // not count.
    EXPECT_NE(node("StashItem_item_sword_iron")->find_child("EquippedBadge", false), nullptr);
}

TEST_F(ItemWindowTest, ACollectibleLeadsToItsShowcaseAndKeepsItsWindowWhenASaleFails) {
    give({{"item_trophy_rift_shade", 2}, {"item_gel", 5}});
    open_stash();
    open_stash_item("item_trophy_rift_shade");
    auto* title = as<Label>("CollectionItemTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_tooltip_text(), "魅影面纱");
    EXPECT_EQ(title->get_font_size(), 20.0);
    // A collectible has its own title node in place of the usual name label, so lookups by
    // ItemName find nothing here.
    EXPECT_EQ(node("ItemName"), nullptr);
    EXPECT_EQ(text("ItemDescription"), ItemWindow::COLLECTIBLE_TEXT);
    // The label shows a fixed text for collectibles, and the item's own description moves to the
    // tooltip.
    EXPECT_EQ(as<Label>("ItemDescription")->get_tooltip_text(),
              app->catalog().text(app->catalog().get_item("item_trophy_rift_shade")->description_key()));
    EXPECT_TRUE(enabled("SellItem"));

    // A failed save: the collectible's window stays, another item's goes.
    for (const auto& [id, windows] : {std::pair{"item_trophy_rift_shade", std::vector<std::string>{"item"}},
                                      std::pair{"item_gel", std::vector<std::string>{}}}) {
        SCOPED_TRACE(id);
        app->clear_overlays();
        open_stash_item(id);
        tap("SellItem");
        settle_down();
        // Set just before the confirm tap, so that the sale's save is the one to fail.
        files->fail_step(SaveFsStep::rename);
        tap("QuantityConfirm");
        settle_down();
        EXPECT_EQ(notice(), session().last_error());
        // rfind with position 0 matches only at the start of the text, so this says that the
        // notice does not begin like a successful sale.
        EXPECT_NE(notice().rfind("已出售", 0), 0u);
        EXPECT_EQ(window_kinds(), windows);
    }
    // The kept window sells once the save works again.
    app->clear_overlays();
    open_stash_item("item_trophy_rift_shade");
    tap("SellItem");
    settle_down();
    files->fail_step(SaveFsStep::rename);
    tap("QuantityConfirm");
    settle_down();
    ASSERT_EQ(window_kinds(), std::vector<std::string>{"item"});
    // Nothing resets the fault in between: the test counts on it spoiling one save only, so this
    // second try goes through and leaves 1 of the 2 trophies.
    tap("SellItem");
    settle_down();
    tap("QuantityConfirm");
    settle_down();
    EXPECT_EQ(notice(), "已出售 1 件，获得 320 金币");
    EXPECT_EQ(saved_count("stash", "item_trophy_rift_shade"), 1);

    app->clear_overlays();
    open_stash_item("item_trophy_rift_shade");
    tap("OpenItemCollection");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::COLLECTION);
    EXPECT_EQ(app->collection_selected, "collection_rift_shade");
    EXPECT_EQ(app->collection_scroll, 0);
    EXPECT_TRUE(app->overlays().empty());
}

// ---------------------------------------------------------------- beside the raid bag

TEST_F(ItemWindowTest, InTheRaidGearIsWornByTheRulesOfProfessionAndModel) {
    give({{"item_sword_wood", 1}, {"item_armor_cloth", 1}}, "item_sword_wood", "item_armor_cloth");
    start_raid_with({{"item_sword_wood", 1}, {"item_bow_long", 1}, {"item_armor_leather", 1}});
    // The three captions cover the three outcomes: wrong profession, the same model as the worn
    // one, and a different piece that can replace it. The first two leave the button disabled.
    const struct {
        const char* id;
        const char* worn;
        const char* caption;
        bool enabled;
    } cases[] = {
        {"item_bow_long", "当前武器：练习木剑", "职业不符", false},
        {"item_sword_wood", "当前武器：练习木剑", "同款已穿戴", false},
        {"item_armor_leather", "当前护甲：粗布披风", "替换", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        open_bag_item(c.id);
        EXPECT_EQ(frame()->get_rect(), (Rect2{294, 172, 280, 342}));
        EXPECT_EQ(text("WornItem"), c.worn);
        EXPECT_EQ(text("EquipItem"), c.caption);
        EXPECT_EQ(enabled("EquipItem"), c.enabled);
        app->clear_overlays();
    }

    open_bag_item("item_armor_leather");
    tap("EquipItem");
    settle_down();
    EXPECT_EQ(notice(), "已穿戴皮革软甲");
    EXPECT_EQ(session().raid.equipment.armor, "item_armor_leather");
    EXPECT_EQ(window_kinds(), std::vector<std::string>{"bag"});
    // Wearing is a swap: the leather armor leaves the bag and the cloth one takes its place there,
    // so no piece is lost or doubled.
    EXPECT_EQ(InventoryStore::count_of(session().bag_items(), "item_armor_cloth"), 1) << "the cloak is back in the bag";
    EXPECT_EQ(InventoryStore::count_of(session().bag_items(), "item_armor_leather"), 0);

    // With nothing worn in the slot, the caption asks to wear it.
    session().raid.equipment.armor.clear();
    app->refresh_bag();
    settle_down();
    open_bag_item("item_armor_cloth");
    EXPECT_EQ(text("WornItem"), "当前护甲：空");
    EXPECT_EQ(text("EquipItem"), "穿戴");
}

TEST_F(ItemWindowTest, APotionIsDrunkAndAnythingElseCannotBeUsedButCanBeDropped) {
    give({});
    start_raid_with({{"item_gel", 3}, {"item_heal_small", 2}});
    // The slime is hurt first, so that the potion has some health to restore.
    session().damage_player(30);
    open_bag_item("item_gel");
    EXPECT_EQ(text("UseItem"), "不可使用");
    EXPECT_FALSE(enabled("UseItem"));
    EXPECT_TRUE(enabled("DiscardItem"));
    app->clear_overlays();

    open_bag_item("item_heal_small");
    EXPECT_EQ(text("UseItem"), "使用");
    tap("UseItem");
    settle_down();
    EXPECT_TRUE(app->overlays().empty());
    // Checks that use of the potion has begun, not that any health came back or that the stack
    // shrank.
    EXPECT_EQ(session().raid.item_in_use, "item_heal_small");
}

TEST_F(ItemWindowTest, ADroppedItemLiesAtTheSlimesFeetAndIsDroppedOnce) {
    give({{"item_sword_wood", 1}}, "item_sword_wood");
    start_raid_with({{"item_gel", 5}, {"item_sword_wood", 1}});
    // The worn sword is never offered: only its second copy can go.
    open_bag_item("item_sword_wood");
    tap("DiscardItem");
    settle_down();
    tap("QuantityMax");
    // The lower bound is 1, since dropping nothing is not offered, and the upper bound is the
    // single copy in the bag.
    EXPECT_EQ(text("QuantityTotal"), "可选数量 1–1");
    app->clear_overlays();

    open_bag_item("item_gel");
    tap("DiscardItem");
    settle_down();
    EXPECT_EQ(text("Title"), "丢弃 史莱姆凝胶");
    const auto callback = quantity_callback();
    ASSERT_TRUE(callback);
    // As with selling, the window goes first and the callback is then called twice: 5 - 2 = 3 gels
    // stay, and one drop of 2 lies in the world, not two.
    app->close_overlay(true);
    callback(2);
    callback(2);
    settle_down();
    EXPECT_EQ(notice(), ItemWindow::DROPPED);
    EXPECT_EQ(InventoryStore::count_of(session().raid.inventory, "item_gel"), 3);
    const RaidWorld& world = *app->world();
    ASSERT_EQ(world.drops().size(), 1u);
    EXPECT_EQ(world.drops().front().item_id, "item_gel");
    EXPECT_EQ(world.drops().front().count, 2);
    // The slime has not moved since the drop, so its present position is the one to compare with.
    EXPECT_EQ(world.drops().front().position, world.player_position());
    EXPECT_EQ(window_kinds(), std::vector<std::string>{"bag"});
}

TEST_F(ItemWindowTest, LockingInTheRaidRebuildsTheBagWithTheItemWindowOverIt) {
    give({});
    start_raid_with({{"item_gel", 3}});
    open_bag_item("item_gel");
    tap("LockItem");
    settle_down();
    EXPECT_EQ(notice(), ItemWindow::LOCKED);
    EXPECT_TRUE(session().is_item_locked("item_gel"));
    ASSERT_EQ(window_kinds(), (std::vector<std::string>{"bag", "item"}));
    EXPECT_EQ(text("LockItem"), "解锁");
    // The item window lies on top, so the search starts from the bag's own root. BagItem_0 is the
    // gel, the only stack carried.
    auto* bag = window_root("bag");
    EXPECT_NE(bag->find_child("BagItem_0", true)->find_child("LockedBadge", false), nullptr);
}

}  // namespace
}  // namespace game::camp_test
