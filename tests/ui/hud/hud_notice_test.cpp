#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"

namespace game::hud_test {
namespace {

struct NoticeCase {
    int width;
    int height;
    const char* map;
};

// A notice shown on the raid page, at the window sizes the game is played at: it must leave the
// status panel with its health value, the badge row, the low-health line, the timer and the route
// line readable, however long the message.
class HudNoticeTest : public HudTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(HudNoticeTest, NoticeClearsTheTopBand) {
    const NoticeCase c = GetParam();
    const auto expect_clear = [&](const std::string& when) {
        ASSERT_NE(app->toast_node(), nullptr) << when;
        ASSERT_NE(hud(), nullptr) << when;
        const engine::Rect2 notice = app->toast_node()->get_global_rect();
        EXPECT_GT(notice.size.x, 0.0) << when;
        const RaidHud& h = *hud();
        const std::vector<std::pair<const char*, const engine::Control*>> band = {
            {"status panel", h.status_panel}, {"health value", h.health_text()}, {"badge row", h.status_row()},
            {"low health", h.low_health()},   {"timer", h.timer_label()},         {"route line", h.route_label()},
        };
        for (const auto& [name, control] : band) {
            EXPECT_FALSE(notice.intersects(control->get_global_rect()))
                << name << " at " << c.width << "x" << c.height << " on " << c.map << ", " << when;
        }
        // Still centred on the screen.
        EXPECT_NEAR(notice.center().x, app->get_tree()->get_viewport_size().x / 2.0, 0.5) << when;
    };
    // A notice of the camp still showing when the raid's HUD comes moves to the HUD's place (the
    // rift's card choice opens at once and drops it).
    start_camp();
    app->toast(std::string(60, 'x') + "：远征开始");
    app->start_raid(c.map);
    seconds(0.5);
    if (!world().is_rift()) expect_clear("a notice from the camp");
    // One showing while the window changes size (the HUD is built again) follows it.
    app->toast(std::string(60, 'y') + "：背包已满，无法继续拾取物品");
    platform.set_window_size(c.width, c.height);
    frames(1);
    expect_clear("a notice across a resize");
    for (const std::string message : {std::string("已拾取"), std::string(60, 'x') + "：背包已满，无法继续拾取物品"}) {
        app->toast(message);
        frames(1);
        expect_clear("a message of " + std::to_string(message.size()) + " bytes");
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HudNoticeTest,
                         ::testing::Values(NoticeCase{960, 540, "map_forest"}, NoticeCase{960, 540, "map_rift"},
                                           NoticeCase{1440, 648, "map_forest"}, NoticeCase{1440, 648, "map_rift"}));

// A camp page has no HUD: the notice keeps its place at the top.
TEST_F(HudTest, NoticeOnACampPageKeepsItsPlace) {
    start_camp();
    app->toast("设置已保存");
    frames(1);
    ASSERT_NE(app->toast_node(), nullptr);
    const engine::Rect2 notice = app->toast_node()->get_global_rect();
    EXPECT_EQ(notice.position, (engine::Vector2{180.0, GameApp::NOTICE_TOP}));
    EXPECT_EQ(notice.size.x, 600.0);
}

}  // namespace
}  // namespace game::hud_test
