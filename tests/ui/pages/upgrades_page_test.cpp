#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/session/memory_save_file_system.h"
#include "ui/camp_fixture.h"
#include "ui/kit/drag_scroll.h"
#include "ui/pages/growth_chart.h"
#include "ui/pages/growth_tree.h"

namespace game::camp_test {
namespace {

using engine::Vector2;

// The upgrades page of the whole shell on the shipped tree, tapped as a player would.
class UpgradesPageTest : public CampTest {
protected:
    // Opens the page on a new profile with `growth` points and the nodes `lit`.
    void open(std::int64_t growth, std::vector<std::string> lit = {}) {
        edit_profile([&](engine::Json& p) {
            p["growth"] = growth;
            for (const std::string& id : lit) p["upgrades"][id] = true;
        });
        start_camp(PageKind::UPGRADES);
    }
    Button* node_button(const std::string& id) const {
        return as<Button>(std::string(GrowthTree::NODE_PREFIX) + id);
    }
    DragScroll* scroll() const { return as<DragScroll>("GrowthScroll"); }
    GrowthChart* chart() const { return as<GrowthChart>("GrowthChart"); }
    std::string icon_of(const std::string& id) const {
        const std::string& path = node_button(id)->get_icon_path();
        const std::size_t slash = path.rfind('/');
        return path.substr(slash + 1, path.size() - slash - 1 - 4);  // the key, without ".png"
    }
    // The link drawn between these two points, or null.
    const GrowthChart::Link* link_at(Vector2 from, Vector2 to) const {
        for (const GrowthChart::Link& link : chart()->links()) {
            if (link.from == from && link.to == to) return &link;
        }
        return nullptr;
    }
    bool saved_lit(const std::string& id) const {
        const engine::Json profile = saved_profile();
        return profile["upgrades"].contains(id) && profile["upgrades"][id] == true;
    }
    std::int64_t saved_growth() const { return saved_profile()["growth"].get<std::int64_t>(); }
    // Presses the node so its card shows, whether or not it is in view.
    void select(const std::string& id) {
        press(std::string(GrowthTree::NODE_PREFIX) + id);
        frames(1);
    }
    void drag(Vector2 from, Vector2 to) {
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, from,
                                                              engine::MOUSE_MASK_LEFT));
        tree.push_input(engine::InputEvent::make_mouse_motion(to, to - from, engine::MOUSE_MASK_LEFT));
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, to, 0));
        frames(1);
    }
    double offset() const { return scroll()->get_scroll_horizontal(); }
    std::int64_t max_hp() const { return app->session()->player_stats()->max_hp; }
};

TEST_F(UpgradesPageTest, AFirstVisitShowsTheWholeTreeWithTheFirstTrunkNodeSelected) {
    open(1);
    EXPECT_EQ(text("TitleText"), "成长之树");
    EXPECT_EQ(text("GrowthPointsText"), "成长点  1");
    EXPECT_EQ(as<Label>("GrowthPointsText")->get_color(), Kit::YELLOW);
    EXPECT_EQ(app->selected_upgrade, "upgrade_main_1");

    // Every row has its button, and every node but the first is reached by one link.
    const auto rows = app->catalog().rows<UpgradeDef>();
    for (const auto& row : rows) EXPECT_NE(node_button(row->id()), nullptr) << row->id();
    EXPECT_EQ(chart()->links().size(), rows.size() - 1);

    EXPECT_EQ(text("DetailRoute"), "远征主线 · 第 1 站");
    EXPECT_EQ(text("DetailName"), "踏入雾林");
    EXPECT_EQ(text("DetailStat"), "最大生命");
    const std::int64_t life = max_hp();
    EXPECT_EQ(text("GrowthEffectPreview"),
              std::to_string(life) + " 点 → " + std::to_string(life + 10) + " 点");
    EXPECT_EQ(text("DetailReason"), "消耗 1 成长点");
    EXPECT_EQ(text("UpgradeConfirm"), "点亮");
    EXPECT_FALSE(as<Button>("UpgradeConfirm")->is_disabled());

    // The selected node carries the selected frame; open nodes the branch icon, the rest a lock.
    EXPECT_EQ(icon_of("upgrade_main_1"), "depart");
    EXPECT_EQ(icon_of("upgrade_pack_1"), "lock");
    EXPECT_EQ(icon_of("upgrade_main_2"), "lock");
    EXPECT_EQ(node_button("upgrade_main_1")->get_tooltip_text(), "踏入雾林");
    EXPECT_TRUE(static_cast<bool>(node_button("upgrade_main_1")->draw_callback)) << "the selection mark";
    EXPECT_FALSE(static_cast<bool>(node_button("upgrade_main_2")->draw_callback));
}

TEST_F(UpgradesPageTest, TheChartPlacesTrunkAndAlternatingBranchesByTheirColumns) {
    open(1);
    // Centre, size and caption of nodes along the trunk and on branches above and below it.
    const struct {
        const char* id;
        Vector2 centre;
        Vector2 size;
        const char* caption;
    } cases[] = {
        {"upgrade_main_1", {74, 157}, {138, 54}, "踏入雾林"},
        {"upgrade_main_2", {276, 157}, {138, 54}, "营地操练"},
        {"upgrade_main_7", {1286, 157}, {138, 54}, "远征统领"},
        {"upgrade_pack_1", {74, 64}, {70, 48}, "Ⅰ"},
        {"upgrade_pack_3", {246, 64}, {70, 48}, "Ⅲ"},
        {"upgrade_trade_1", {276, 254}, {70, 48}, "Ⅰ"},
        {"upgrade_medicine_2", {564, 64}, {70, 48}, "Ⅱ"},
        {"upgrade_courage_1", {680, 254}, {70, 48}, "Ⅰ"},
        {"upgrade_guard_1", {882, 64}, {70, 48}, "Ⅰ"},
        {"upgrade_agility_3", {1256, 254}, {70, 48}, "Ⅲ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Button* button = node_button(c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->get_rect().center(), c.centre);
        EXPECT_EQ(button->get_size(), c.size);
        EXPECT_EQ(button->get_text(), c.caption);
        EXPECT_EQ(button->get_mouse_filter(), engine::MouseFilter::PASS);
    }
    // The links: trunk to trunk, trunk up and down to a branch, and within a branch.
    const struct {
        const char* into;
        Vector2 from;
        Vector2 to;
    } links[] = {
        {"upgrade_main_2", {141, 157}, {209, 157}},
        {"upgrade_pack_1", {74, 88}, {74, 130}},
        {"upgrade_trade_1", {276, 184}, {276, 230}},
        {"upgrade_pack_2", {107, 64}, {127, 64}},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.into);
        ASSERT_NE(link_at(l.from, l.to), nullptr);
        EXPECT_FALSE(link_at(l.from, l.to)->unlocked) << "nothing is open beyond the first node";
    }
    // Branch captions sit above an upper row and below a lower one.
    EXPECT_EQ(text("Route_upgrade_pack_1"), "背包扩容");
    EXPECT_EQ(as<Label>("Route_upgrade_pack_1")->get_rect().position, (Vector2{40, 12}));
    EXPECT_EQ(text("Route_upgrade_trade_1"), "战利品经营");
    EXPECT_EQ(as<Label>("Route_upgrade_trade_1")->get_rect().position, (Vector2{242, 280}));
    EXPECT_EQ(as<Label>("Route_upgrade_trade_1")->get_color(), Kit::CYAN);

    // As wide as the last trunk node and as tall as the lower branch row's caption; the view
    // shows part of it and always its scroll bar.
    EXPECT_EQ(chart()->get_combined_minimum_size(), (Vector2{1367, 311}));
    EXPECT_EQ(scroll()->get_size(), (Vector2{592, 328}));
    EXPECT_EQ(scroll()->get_scroll_deadzone(), 8.0);
    EXPECT_TRUE(scroll()->get_h_scroll_bar()->is_visible());
    EXPECT_EQ(scroll()->get_vertical_scroll_mode(), ScrollContainer::ScrollMode::DISABLED);
}

TEST_F(UpgradesPageTest, SpendingAlongABranchLightsEachNodeAndOpensTheNext) {
    open(10);
    tap("UpgradeConfirm");
    EXPECT_EQ(notice(), "已点亮踏入雾林");
    EXPECT_TRUE(saved_lit("upgrade_main_1"));
    EXPECT_EQ(saved_growth(), 9);
    EXPECT_EQ(text("GrowthPointsText"), "成长点  9");
    EXPECT_EQ(icon_of("upgrade_main_1"), "check");
    EXPECT_EQ(node_button("upgrade_main_1")->get_font_color(BaseButton::DrawMode::NORMAL), Kit::GREEN);
    EXPECT_EQ(text("UpgradeConfirm"), "已点亮");
    EXPECT_TRUE(as<Button>("UpgradeConfirm")->is_disabled());
    EXPECT_EQ(text("DetailReason"), "本节点贡献 +10 点");
    EXPECT_EQ(text("GrowthEffectPreview"), std::to_string(max_hp()) + " 点");
    // The nodes after it are open now, and the links to them drawn open.
    EXPECT_EQ(icon_of("upgrade_pack_1"), "bag");
    EXPECT_EQ(icon_of("upgrade_main_2"), "depart");
    EXPECT_TRUE(link_at({74, 88}, {74, 130})->unlocked);     // up to upgrade_pack_1
    EXPECT_TRUE(link_at({141, 157}, {209, 157})->unlocked);  // on to upgrade_main_2
    EXPECT_FALSE(link_at({107, 64}, {127, 64})->unlocked);   // on to upgrade_pack_2

    // Up the pack branch, each node tapped in the chart, then lit.
    const struct {
        const char* id;
        std::int64_t growth_after;
    } steps[] = {{"upgrade_pack_1", 7}, {"upgrade_pack_2", 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.id);
        tap(std::string(GrowthTree::NODE_PREFIX) + s.id);
        ASSERT_EQ(app->selected_upgrade, s.id);
        tap("UpgradeConfirm");
        EXPECT_TRUE(saved_lit(s.id));
        EXPECT_EQ(saved_growth(), s.growth_after);
    }
    tap("UpgradeNode_upgrade_pack_3");
    EXPECT_EQ(text("DetailRoute"), "背包扩容 · 第 3 级");
    EXPECT_EQ(text("UpgradeConfirm"), "还差 4 成长点");
    EXPECT_TRUE(as<Button>("UpgradeConfirm")->is_disabled());
    tap("UpgradeConfirm");
    EXPECT_FALSE(saved_lit("upgrade_pack_3"));
    EXPECT_EQ(saved_growth(), 3);
}

TEST_F(UpgradesPageTest, ANodeTheSessionWouldRefuseCannotBeLit) {
    open(3, {"upgrade_main_1", "upgrade_main_2"});
    const struct {
        const char* name;
        const char* id;
        const char* icon;
        const char* reason;
        const char* caption;
        const char* refusal;  // the session's, when a press gets through all the same
    } cases[] = {
        {"prerequisite unlit", "upgrade_pack_2", "lock", "前置 · 加固背带\n消耗 4 成长点", "前置未点亮",
         "尚未满足前置条件"},
        {"points short", "upgrade_main_3", "depart", "消耗 5 成长点", "还差 2 成长点", "成长点不足"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.id);
        EXPECT_EQ(icon_of(c.id), c.icon);
        EXPECT_EQ(text("DetailReason"), c.reason);
        EXPECT_EQ(text("UpgradeConfirm"), c.caption);
        EXPECT_TRUE(as<Button>("UpgradeConfirm")->is_disabled());
        EXPECT_EQ(as<Button>("UpgradeConfirm")->get_font_color(BaseButton::DrawMode::DISABLED), Kit::PAPER);
        tap("UpgradeConfirm");
        EXPECT_FALSE(saved_lit(c.id));
        press("UpgradeConfirm");
        EXPECT_EQ(notice(), c.refusal);
        EXPECT_FALSE(saved_lit(c.id));
        EXPECT_EQ(saved_growth(), 3);
        EXPECT_EQ(text("GrowthPointsText"), "成长点  3");
    }
}

TEST_F(UpgradesPageTest, TheUnlockSpendsOnceAndOnlyWhenTheProfileIsSaved) {
    open(10);
    // A failed save: points and node as they were, the session's message shown.
    files->fail_step(SaveFsStep::rename);
    tap("UpgradeConfirm");
    EXPECT_FALSE(app->session()->last_error().empty());
    EXPECT_EQ(notice(), app->session()->last_error());
    EXPECT_FALSE(saved_lit("upgrade_main_1"));
    EXPECT_EQ(saved_growth(), 10);
    EXPECT_EQ(text("GrowthPointsText"), "成长点  10");
    EXPECT_EQ(text("UpgradeConfirm"), "点亮");

    // A double tap on the unlock button: the second reaches the button of the page that was
    // replaced, and spends nothing.
    auto* confirm = as<Button>("UpgradeConfirm");
    confirm->pressed.emit();
    confirm->pressed.emit();
    frames(1);
    EXPECT_EQ(notice(), "已点亮踏入雾林");
    EXPECT_EQ(saved_growth(), 9);
    EXPECT_TRUE(saved_lit("upgrade_main_1"));
}

TEST_F(UpgradesPageTest, TheRaidAfterAnUpgradeHasTheRaisedStats) {
    open(10);
    const std::int64_t life = max_hp();
    const std::int64_t slots = app->raid_capacity();
    tap("UpgradeConfirm");  // upgrade_main_1: the greatest life + 10
    tap("UpgradeNode_upgrade_pack_1");
    tap("UpgradeConfirm");  // one more bag slot
    ASSERT_TRUE(saved_lit("upgrade_pack_1"));

    app->start_raid("map_test");
    seconds(0.4);
    ASSERT_EQ(app->page_kind(), PageKind::RAID);
    EXPECT_EQ(app->session()->raid.stats.max_hp, life + 10);
    EXPECT_EQ(app->session()->raid.max_hp, life + 10);
    EXPECT_EQ(app->session()->raid.capacity, slots + 1);
}

TEST_F(UpgradesPageTest, PagingMovesTwoColumnsAndStopsAtEitherEnd) {
    open(1);
    auto* previous = as<Button>("GrowthPrevious");
    auto* forward = as<Button>("GrowthForward");
    EXPECT_EQ(previous->get_text(), "上一段");
    EXPECT_EQ(forward->get_text(), "下一段");
    EXPECT_EQ(previous->get_font_color(BaseButton::DrawMode::DISABLED), Kit::PAPER);
    const double end = 1367.0 - 592.0;
    const struct {
        const char* button;
        double offset;
        bool previous_disabled;
        bool forward_disabled;
    } steps[] = {
        {"", 0.0, true, false},
        {"GrowthForward", 404.0, false, false},
        {"GrowthForward", end, false, true},
        {"GrowthPrevious", end - 404.0, false, false},
        {"GrowthPrevious", 0.0, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.offset);
        if (*s.button) tap(s.button);
        EXPECT_EQ(offset(), s.offset);
        EXPECT_EQ(previous->is_disabled(), s.previous_disabled);
        EXPECT_EQ(forward->is_disabled(), s.forward_disabled);
    }
    // At the end the last node is in full view.
    tap("GrowthForward");
    tap("GrowthForward");
    const engine::Rect2 view = scroll()->get_global_rect();
    const engine::Rect2 last = node_button("upgrade_main_7")->get_global_rect();
    EXPECT_LE(last.end().x, view.end().x);
    EXPECT_GE(last.position.x, view.position.x);
    // A drag moves the offset just as well, and the buttons follow it.
    scroll()->set_scroll_horizontal(1.0);
    EXPECT_FALSE(previous->is_disabled());
}

TEST_F(UpgradesPageTest, OnlyAPressStoresTheOffsetTheChartReturnsTo) {
    open(1);
    const auto leave_and_return = [this] {
        app->show_page(PageKind::LOBBY, true);
        app->show_page(PageKind::UPGRADES, true);
    };
    tap("GrowthForward");
    leave_and_return();
    EXPECT_EQ(offset(), 0.0) << "paging alone stores nothing";

    tap("GrowthForward");
    tap("UpgradeNode_upgrade_main_3");  // in view at this offset
    EXPECT_EQ(app->selected_upgrade, "upgrade_main_3");
    EXPECT_EQ(app->upgrade_scroll_x, 404);
    EXPECT_EQ(offset(), 404.0) << "the rebuilt page keeps the place";
    EXPECT_EQ(text("DetailRoute"), "远征主线 · 第 3 站");
    tap("GrowthPrevious");
    leave_and_return();
    EXPECT_EQ(offset(), 404.0);
    EXPECT_EQ(text("DetailName"), "林间向导");
}

TEST_F(UpgradesPageTest, ADragThatStartsOnANodeScrollsWithoutSelectingIt) {
    open(1);
    const Vector2 on = node_button("upgrade_main_2")->get_global_rect().center();
    const struct {
        double moved;
        bool taps;
    } cases[] = {{0.0, true}, {6.0, true}, {120.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moved);
        app->selected_upgrade = "upgrade_main_1";
        app->upgrade_scroll_x = 0;
        app->refresh_page();
        drag(on, on - Vector2{c.moved, 0.0});
        EXPECT_EQ(app->selected_upgrade, c.taps ? "upgrade_main_2" : "upgrade_main_1");
        EXPECT_EQ(offset(), c.taps ? 0.0 : c.moved);
    }
}

}  // namespace
}  // namespace game::camp_test
