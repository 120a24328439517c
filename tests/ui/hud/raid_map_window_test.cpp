/*
 * Starts raids on a forest, a tower, a rift and a static map, opens the map window over them and
 * checks its heading, which exit buttons can be pressed and what the minimap draws. The tests
 * change locks and floor state in the world by hand, then reopen the window or rebuild the minimap
 * before looking again. Pressing an exit closes the window, so it has to be opened again before
 * the next press.
 */
#include <gtest/gtest.h>

#include "features/raid/map/raid_map.h"
#include "features/raid/tower/tower_map.h"
#include "ui/hud/raid_map_view.h"
#include "hud_fixture.h"
#include "ui/kit/button.h"

namespace game::hud_test {
namespace {

class RaidMapWindowTest : public HudTest {
protected:
    // Call it only once a raid on a RaidMap has started, since the cast result is dereferenced at
    // once.
    RaidMap& forest() const { return *dynamic_cast<RaidMap*>(world().random_map()); }
    // Node names count from 0 while the labels count from 1: SelectExit2 shows the exit numbered
    // 3.
    Button* exit_button(int index) const { return as<Button>("SelectExit" + std::to_string(index)); }
};

TEST_F(RaidMapWindowTest, ForestExitsGuideTheArrowAndTheLockedShortcutWaits) {
    RaidHud& h = start_raid("map_forest");
    // The invisible button over the minimap opens the window, once for a double tap.
    auto* open_map = dynamic_cast<BaseButton*>(h.minimap->find_child("OpenMap", false));
    ASSERT_NE(open_map, nullptr);
    open_map->pressed.emit();
    open_map->pressed.emit();
    ASSERT_EQ(window_kinds(), std::vector<std::string>{"map"});
    EXPECT_EQ(text("Title"), "孢灯林地 · 探索地图");
    EXPECT_EQ(text("ExitHeading"), "选择撤离指引");
    ASSERT_NE(exit_button(2), nullptr);
    EXPECT_EQ(exit_button(0)->get_text(), "1  林缘北站");
    EXPECT_EQ(exit_button(2)->get_text(), "3  林心信标");
    EXPECT_FALSE(exit_button(0)->is_disabled());
    EXPECT_FALSE(exit_button(1)->is_disabled());
    EXPECT_TRUE(exit_button(2)->is_disabled());

    // The guided exit pressed again: the window closes and the guide stays.
    press("SelectExit0");
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(forest().selected, 0);
    settle_down();

    app->open_window(WindowKind::MAP);
    press("SelectExit1");
    EXPECT_EQ(forest().selected, 1);
    settle_down();
    EXPECT_TRUE(app->overlays().empty());

    // The beacon lit: the shortcut opens.
    forest().exits[2].locked = false;
    // The map's own flag is set along with the exit's lock, in place of lighting the beacon
    // through play.
    forest().unlocked = true;
    app->open_window(WindowKind::MAP);
    EXPECT_FALSE(exit_button(2)->is_disabled());
    press("SelectExit2");
    EXPECT_EQ(forest().selected, 2);
}

TEST_F(RaidMapWindowTest, TowerFloorShowsPortalsOnlyOnceCleared) {
    RaidHud& h = start_raid("map_tower");
    auto* tower = dynamic_cast<TowerMap*>(world().random_map());
    ASSERT_NE(tower, nullptr);
    app->open_window(WindowKind::MAP);
    EXPECT_EQ(text("Title"), "无尽之塔 · 第1层");
    EXPECT_EQ(text("ExitHeading"), "清层后开放漩涡");
    ASSERT_NE(exit_button(1), nullptr);
    EXPECT_TRUE(exit_button(0)->is_disabled());
    EXPECT_TRUE(exit_button(1)->is_disabled());
    app->close_overlay(true);

    // Counts the discs of exactly one colour. It reads the shapes afresh at each call, so a
    // rebuild has to come between a change to the world and the next count.
    const auto discs = [&h](engine::Color color) {
        int count = 0;
        for (const RaidMapView::Shape& s : h.map_view()->shapes()) {
            if (s.kind == RaidMapView::Shape::Kind::DISC && s.color == color) ++count;
        }
        return count;
    };
    h.map_view()->rebuild();
    EXPECT_EQ(discs(Kit::CYAN), 0);
    EXPECT_EQ(discs(Kit::YELLOW), 0);
    // Counted from the world, so the check holds however many enemies the floor gets: 5 alive
    // means 5 red discs.
    int alive = 0;
    for (const EnemyRecord& enemy : world().enemies()) alive += enemy.alive ? 1 : 0;
    EXPECT_EQ(discs(Kit::RED), alive);

    // Cleared: the way back cyan, the way on yellow.
    tower->floor_state = FloorState::cleared;
    for (RaidExit& exit : tower->exits) exit.locked = false;
    h.map_view()->rebuild();
    EXPECT_EQ(discs(Kit::CYAN), 1);
    EXPECT_EQ(discs(Kit::YELLOW), 1);
    app->open_window(WindowKind::MAP);
    EXPECT_FALSE(exit_button(0)->is_disabled());
    EXPECT_FALSE(exit_button(1)->is_disabled());
}

TEST_F(RaidMapWindowTest, RiftHeadingNamesThePacksCardInterval) {
    start_raid("map_rift");
    ASSERT_TRUE(world().is_rift());
    app->open_window(WindowKind::MAP);
    EXPECT_EQ(text("ExitHeading"), "每3层可撤离");
}

TEST_F(RaidMapWindowTest, StaticMapGivesAnEmptyShade) {
    start_raid();
    tap_key(engine::Key::M);
    ASSERT_EQ(window_kinds(), std::vector<std::string>{"map"});
    // The window is open and has a root, but no Frame in it.
    EXPECT_EQ(window_root("map")->find_child("Frame", false), nullptr);
    // No map view on the HUD either.
    EXPECT_EQ(hud()->map_view(), nullptr);
}

}  // namespace
}  // namespace game::hud_test
