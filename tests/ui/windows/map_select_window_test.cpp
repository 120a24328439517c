/*
 * Picks maps in the selection window and checks that a choice stays inside the window until it is
 * confirmed. Confirming saves the choice and then closes the window; if the save fails, the window
 * stays open and the old map is kept. The last test carries a confirmed choice on through the
 * departure prompt into the raid and checks the fee. Start the camp on the loadout page before
 * calling open_maps, which taps that page's map button.
 */
#include <gtest/gtest.h>

#include "features/raid/world/raid_world.h"
#include "features/session/profile_value.h"
#include "ui/camp_fixture.h"
#include "ui/windows/map_select_window.h"

namespace game::camp_test {
namespace {

// Reads the window's visible choice separately from the app's stored one, so that a test can show
// the two differing before confirmation.
class MapSelectTest : public CampTest {
protected:
    void open_maps() {
        tap("SelectMap");
        settle_down();
        ASSERT_EQ(app->top_window_kind(), WindowKind::MAP_SELECT);
    }
    std::string map_name(const char* id) const { return MapSelectWindow::map_name(*app, id); }
    // The cards whose check mark shows.
    std::vector<std::string> marked() const {
        std::vector<std::string> out;
        // Cards are visited in a fixed order and a missing one counts as unmarked, so the result
        // can be compared with a plain list.
        for (const char* card : {"MapForest", "MapTower", "MapRift"}) {
            auto* mark = node(card) ? node(card)->find_child("SelectedMapMark") : nullptr;
            if (mark && mark->as_canvas_item()->is_visible()) out.emplace_back(card);
        }
        return out;
    }
    std::int64_t coins() const { return ProfileValue::whole_or(app->session()->profile(), "coins", -1); }
};

TEST_F(MapSelectTest, CardsMoveTheChoiceButNothingChangesUntilConfirmed) {
    // Gives the tower record something to show. No rift floor is set, so the rift card reads as
    // not yet attempted.
    edit_profile([](engine::Json& p) { p["highest_tower_floor"] = 5; });
    start_camp(PageKind::LOADOUT);
    open_maps();
    EXPECT_EQ(text("Title"), "选择地图");
    EXPECT_EQ(marked(), (std::vector<std::string>{"MapForest"}));
    EXPECT_EQ(text("MapTitle"), map_name("map_forest"));
    EXPECT_EQ(text("MapFee"), "入场 50 金币");
    EXPECT_EQ(text("MapTime"), "对局时限 12 分钟");
    EXPECT_EQ(node("TowerRecord"), nullptr);
    EXPECT_EQ(node("RiftRecord"), nullptr);

    tap("MapTower");  // through the drag-scroll column, as a finger would
    EXPECT_EQ(marked(), (std::vector<std::string>{"MapTower"}));
    EXPECT_EQ(text("MapTitle"), map_name("map_tower"));
    EXPECT_EQ(text("MapFee"), "入场 80 金币");
    EXPECT_EQ(text("MapTime"), "不限时 · 逐层挑战");
    EXPECT_EQ(text("TowerRecord"), "最高到达：第5层");
    // Only the beginning is compared: a match at position 0 gives 0, and whatever follows in the
    // description is left open.
    EXPECT_EQ(text("MapDescription").rfind("击败本层全部敌人，开启漩涡。", 0), 0u);

    press("MapRift");
    EXPECT_EQ(text("RiftRecord"), "最高到达：尚未挑战");
    // The floors come from the pack's rules (cards every 3 floors, a second pick every 15).
    EXPECT_EQ(text("MapDescription").rfind("入场选攻击技能，每3层暂停三选一。\n每15层额外选1轮；每3层可撤离。\n", 0), 0u);
    // The app and the session each hold the selected map, and browsing the cards may move neither.
    EXPECT_EQ(app->selected_map_id, "map_forest");
    EXPECT_EQ(app->session()->selected_map(), "map_forest");

    // Closed without confirming: nothing changed; opened again it shows the saved choice.
    tap("CloseWindow");
    settle_down();
    open_maps();
    EXPECT_EQ(marked(), (std::vector<std::string>{"MapForest"}));

    press("MapTower");
    tap("ConfirmMap");
    EXPECT_TRUE(app->overlays().empty()) << "closed at once";
    EXPECT_EQ(app->selected_map_id, "map_tower");
    EXPECT_EQ(saved_profile()["selected_map_id"], "map_tower");
    EXPECT_EQ(text("SelectMap"), map_name("map_tower") + " ▾") << "the page was rebuilt";
}

TEST_F(MapSelectTest, ARefusedChoiceLeavesTheWindowOpenWithTheMessage) {
    start_camp(PageKind::LOADOUT);
    open_maps();
    // Browsing does not save, so the fault waits for the confirm tap.
    files->fail_step(SaveFsStep::rename);
    press("MapRift");
    tap("ConfirmMap");
    EXPECT_EQ(app->top_window_kind(), WindowKind::MAP_SELECT);
    EXPECT_EQ(notice(), app->session()->last_error());
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(app->selected_map_id, "map_forest");
}

TEST_F(MapSelectTest, TheDepartureConfirmationNamesTheChosenMapAndItsFee) {
    start_camp(PageKind::LOADOUT);
    // Read before departing, because the prompt quotes the balance before the fee and the last
    // check needs it as well.
    const std::int64_t before = coins();
    open_maps();
    press("MapTower");
    tap("ConfirmMap");
    tap("Depart");
    ASSERT_EQ(app->top_window_kind(), WindowKind::CONFIRM);
    EXPECT_EQ(text("Title"), "确认远征？");
    EXPECT_EQ(text("ConfirmMessage"), map_name("map_tower") + " · 本次消耗 80 金币\n当前持有 " + std::to_string(before) +
                                          " 金币，是否确认出发？");
    settle_down();
    tap("ConfirmAccept");
    settle_down();

    // Fatal, because the lines below dereference the world.
    ASSERT_NE(app->world(), nullptr);
    EXPECT_TRUE(app->world()->is_tower());
    EXPECT_FALSE(app->world()->is_rift());
    EXPECT_EQ(app->page_kind(), PageKind::RAID);
    // The tower's 80 is charged, not the 50 of the forest that was selected at the start.
    EXPECT_EQ(coins(), before - 80);
}

}  // namespace
}  // namespace game::camp_test
