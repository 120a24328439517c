/*
 * Checks two pages on a running camp shell: the one where gear and carried items are chosen before
 * a raid, and the one that reports how a raid ended. Loadout tests open the page on a profile and
 * tap its controls, reading which window comes up. Result tests either play a short raid to its
 * end or hand a RaidResult of their own to show(), then compare texts, colours and item cells.
 * Profile edits are made before start_camp().
 */
#include <gtest/gtest.h>

#include "features/raid/world/raid_world.h"
#include "features/session/inventory_store.h"
#include "ui/camp_fixture.h"
#include "ui/kit/scroll_container.h"
#include "ui/pages/meta_pages.h"

namespace game::camp_test {
namespace {

class LoadoutPageTest : public CampTest {};

class ResultPageTest : public CampTest {
protected:
    void show(RaidResult result) {
        // The result is stored first, because the page takes its content from app->last_result.
        // The parameter is a copy, so a test can alter its own result and show it again.
        app->last_result = std::move(result);
        app->show_page(PageKind::RESULT, true);
    }
    // The cells of the item strip: item id and count text.
    std::vector<std::pair<std::string, std::string>> cells() const {
        std::vector<std::pair<std::string, std::string>> out;
        engine::Node* strip = node("ResultCells");
        // A page without a strip gives the same empty list as a strip without cells.
        if (!strip) return out;
        for (engine::Node* cell : strip->get_children()) {
            // The first five characters of the node name are dropped, and what remains is the item
            // id.
            out.emplace_back(cell->get_name().substr(5), dynamic_cast<Label*>(cell->find_child("Count"))->get_text());
        }
        return out;
    }
    // A death on floor 7 with six floors passed. The keep share of 2500 is in hundredths of a
    // percent and shows as 25%. The lost armour is there to prove that the strip lists only the
    // kept items.
    static RaidResult tower_death(ItemList kept) {
        RaidResult r;
        r.reason = "生命耗尽";
        r.map_id = "map_tower";
        r.tower_floor = 7;
        r.tower_cleared = 6;
        r.death_retention = true;
        r.death_keep_bp = 2500;
        r.items = std::move(kept);
        r.lost_items = {{"item_armor_cloth", 1}};
        return r;
    }
};

TEST_F(LoadoutPageTest, ItShowsTheGearTheSlimeAndWhatIsCarried) {
    start_camp(PageKind::LOADOUT);
    EXPECT_EQ(text("TitleText"), "准备出发");
    EXPECT_EQ(text("Equip_weapon"), app->item_name("item_sword_wood"));
    EXPECT_EQ(text("Equip_armor"), app->item_name("item_armor_cloth"));
    const PlayerStats stats = *app->session()->player_stats();
    const auto slash = app->catalog().get<SkillDef>("skill_slime_slash");
    // The attack figure is the damage of the slash skill with the current bonus. It is worked out
    // through the session, so the test holds when weapon or skill numbers in the pack change.
    EXPECT_EQ(text("GearStats"), "生命 " + std::to_string(stats.max_hp) + "  ·  攻击力 " +
                                     std::to_string(app->session()->player_skill_damage(*slash, stats.damage_bonus)));
    EXPECT_EQ(text("SlimeCaption"), app->player_name() + " · 战士");
    EXPECT_EQ(text("CarryTitle"), "携带占用  0 / " + std::to_string(app->raid_capacity()));
    // Nothing is carried yet, but the grid still shows its minimum of eight slots.
    EXPECT_EQ(node("CarryGrid")->get_child_count(), 8);
    EXPECT_EQ(text("SelectMap"), app->catalog().text("map_forest_name") + " ▾");

    // Each control leads to its window.
    const std::pair<const char*, const char*> cases[] = {
        {"Equip_weapon", "picker"}, {"Carry_3", "picker"},  {"ChooseCarry", "picker"},
        {"SelectMap", "map_select"}, {"ChangeSlime", "slime_select"}, {"Depart", "confirm"},
    };
    for (const auto& [button, window] : cases) {
        SCOPED_TRACE(button);
        tap(button);
        EXPECT_EQ(to_string(app->top_window_kind()), window);
        // The window is cleared so that the next tap meets the page again and the next kind read
        // belongs to that tap.
        app->clear_overlays();
    }
    tap("Equip_armor");
    // The weapon and armour slots open the same kind of window, so the payload has to tell which
    // gear it lists.
    EXPECT_EQ(app->overlays().back().payload->category, "armor");
}

TEST_F(LoadoutPageTest, EveryCarriedStackHasASlotAndEmptyOnesFillUpToEight) {
    // Nine kinds, one more than the eight slots the grid shows at least, so the last one sits in
    // Carry_8.
    const char* potions[] = {"item_heal_small",    "item_heal_medium", "item_heal_large", "item_regen_basic",
                             "item_regen_plus",    "item_speed_basic", "item_speed_plus", "item_vitality_basic",
                             "item_vitality_plus"};
    edit_profile([&](engine::Json& p) {
        // An empty id means that nothing is worn in that place.
        p["equipment"] = {{"weapon", ""}, {"armor", ""}};
        p["stash"] = engine::Json::array();
        p["loadout"] = engine::Json::array();
        for (const char* id : potions) {
            // Three in the stash and two carried: the quantity window below starts at 2 and allows
            // 0 to 3.
            p["stash"].push_back({{"item_id", id}, {"count", 3}});
            p["loadout"].push_back({{"item_id", id}, {"count", 2}});
        }
    });
    start_camp(PageKind::LOADOUT);
    EXPECT_EQ(text("Equip_weapon"), "空置 · 选择");
    // Occupancy counts stacks and not pieces: nine stacks of two read as 9, not 18.
    EXPECT_EQ(text("CarryTitle"), "携带占用  9 / " + std::to_string(app->raid_capacity()));
    EXPECT_EQ(node("CarryGrid")->get_child_count(), 9);
    EXPECT_EQ(as<Button>("Carry_8")->get_tooltip_text(), app->item_name("item_vitality_plus"));
    // The third row is reached by scrolling.
    as<ScrollContainer>("CarryScroll")->set_scroll_vertical(1000.0);
    // A frame runs between the scroll and the tap, so the tap aims at the slot where it now lies.
    frames(1);
    tap("Carry_8");
    EXPECT_EQ(app->top_window_kind(), WindowKind::QUANTITY);
    EXPECT_EQ(text("Title"), "携带 " + app->item_name("item_vitality_plus"));
    EXPECT_EQ(text("QuantityValue"), "2");
    EXPECT_EQ(text("QuantityTotal"), "可选数量 0–3");
}

TEST_F(ResultPageTest, AnExtractionShowsTheSettledLootAndGrowth) {
    start_camp();
    ASSERT_TRUE(app->session()->set_loadout("item_heal_small", 2));
    app->start_raid("map_test");
    // Gives the raid page time to come up; the world is used right after the check.
    seconds(0.4);
    ASSERT_EQ(app->page_kind(), PageKind::RAID);
    RaidWorld& world = *app->world();
    // add_loot returns how many pieces were taken, so 3 means that the whole stack fitted.
    ASSERT_EQ(app->session()->add_loot("item_gel", 3), 3);
    app->session()->record_kill();
    // 75.9 seconds must read 01:15: the fraction is cut, not rounded up to 01:16.
    app->session()->raid.elapsed = 75.9;
    world.finish(true, "平安返回营地");
    // finish() is called on the world, and the result page is looked for only after a frame and
    // the transition have run.
    frames(1);
    settle_down();
    ASSERT_EQ(app->page_kind(), PageKind::RESULT);

    const RaidResult& settled = app->last_result;
    EXPECT_TRUE(settled.success);
    EXPECT_EQ(text("ResultTitle"), "成功撤离！");
    EXPECT_EQ(as<Label>("ResultTitle")->get_color(), Kit::GREEN);
    EXPECT_EQ(text("ResultReason"), "平安返回营地");
    EXPECT_EQ(text("ResultStats"), "击败 1  ·  用时 01:15  ·  成长 +" + std::to_string(settled.growth));
    EXPECT_EQ(text("ResultHeading"), "带回物资 · 满仓余量暂存");
    std::vector<std::pair<std::string, std::string>> expected;
    // Built from the settled result in its own order, so the cells have to match in order as well
    // as in content.
    for (const ItemStack& stack : settled.items) expected.emplace_back(stack.item_id, "×" + std::to_string(stack.count));
    EXPECT_EQ(cells(), expected);
    for (const char* brought : {"item_sword_wood", "item_armor_cloth", "item_heal_small", "item_gel"}) {
        EXPECT_GT(InventoryStore::count_of(settled.items, brought), 0) << brought << " came back, worn gear included";
    }
    EXPECT_EQ(node("Wallet"), nullptr) << "no header on the result page";
    tap("ResultLobby");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::LOBBY);
}

TEST_F(ResultPageTest, ATowerDeathTellsTheFloorsAndWhatWasKept) {
    start_camp();
    show(tower_death({{"item_gel", 2}, {"item_heal_small", 1}}));
    EXPECT_EQ(text("ResultTitle"), "远征结束");
    EXPECT_EQ(as<Label>("ResultTitle")->get_color(), Kit::RED);
    EXPECT_EQ(text("ResultReason"), "第7层 · 已通过6层 · 生命耗尽 · 装备全部遗失");
    // The heading counts pieces, not stacks: 2 gel and 1 potion make 3.
    EXPECT_EQ(text("ResultHeading"), "随机保留 25% · 3 件 · 满仓余量暂存");
    EXPECT_EQ(as<Label>("ResultHeading")->get_color(), Kit::CYAN);
    EXPECT_EQ(cells(), (std::vector<std::pair<std::string, std::string>>{{"item_gel", "×2"}, {"item_heal_small", "×1"}}));

    // The same death with nothing kept: a line of text takes the place of the cells, although one
    // item was lost.
    show(tower_death({}));
    EXPECT_EQ(text("ResultEmpty"), "本次没有保留物资");
    EXPECT_TRUE(cells().empty());
}

// Without death retention the strip turns to lost_items, and the heading turns red with it. The
// two stacks come from the lost list, since items is left empty.
TEST_F(ResultPageTest, ARaidOutOfTimeListsWhatWasLostInRed) {
    start_camp();
    RaidResult r;
    r.reason = "对局超时";
    r.lost_items = {{"item_sword_wood", 1}, {"item_heal_small", 2}};
    r.elapsed = 45.9;
    show(r);
    EXPECT_EQ(text("ResultReason"), "对局超时");
    EXPECT_EQ(text("ResultStats"), "击败 0  ·  用时 00:45  ·  成长 +0");
    EXPECT_EQ(text("ResultHeading"), "遗失物资");
    EXPECT_EQ(as<Label>("ResultHeading")->get_color(), Kit::RED);
    EXPECT_EQ(cells(), (std::vector<std::pair<std::string, std::string>>{{"item_sword_wood", "×1"}, {"item_heal_small", "×2"}}));

    r.lost_items.clear();
    // 6000 / 60 = 100 minutes, so the minutes grow to three digits and do not roll over into
    // hours.
    r.elapsed = 6000.0;
    show(r);
    EXPECT_EQ(text("ResultEmpty"), "没有携带物资");
    EXPECT_EQ(text("ResultStats"), "击败 0  ·  用时 100:00  ·  成长 +0") << "minutes are not capped";
}

// The share comes in hundredths of a percent: 1250 / 100 = 12.50, shown as 12.5, and 5 becomes
// 0.05. A whole percentage loses its decimal point too, so 2500 is 25.
TEST(ResultPageShare, TheKeptShareDropsTrailingZeros) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {2500, "25"}, {1250, "12.5"}, {5, "0.05"}, {0, "0"}, {10000, "100"}, {3333, "33.33"}};
    for (const auto& [bp, text] : cases) EXPECT_EQ(MetaPages::_keep_share(bp), text) << bp;
}

}  // namespace
}  // namespace game::camp_test
