/*
 * Shows the running raid's map in a window and turns a tap on an exit into guidance. Building
 * needs a world with a random map. The exit buttons are made once from that map, and a press goes
 * through choose(), which looks up the world and map again. Worlds that count as towers get their
 * own title, legend and footer, and rifts among them a heading of their own.
 */
#include "ui/windows/raid_map_window.h"

#include <cstdio>
#include <memory>

#include "shell/game_shell.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/world/raid_world.h"
#include "features/raid/tower/tower_map.h"
#include "ui/hud/raid_map_view.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/rift_card_texts.h"

namespace game {

namespace {

constexpr double SIDE_X = 648.0;

}  // namespace

std::string RaidMapWindow::title(const GameShell& app) {
    const RaidWorld* w = app.world();
    if (!w || !w->is_tower()) return "孢灯林地 · 探索地图";
    const auto* tower = dynamic_cast<const TowerMap*>(w->random_map());
    long long floor = app.session() ? app.session()->raid.tower_floor.value_or(1) : 1;
    // The tower map's own number wins; the session's value, or 1 without one, stays only when the
    // map is no TowerMap.
    if (tower) floor = tower->floor_number;
    char text[64];
    std::snprintf(text, sizeof text, " · 第%lld层", floor);
    return std::string(w->is_rift() ? "裂隙试炼" : "无尽之塔") + text;
}

// The index is checked against the map of the moment of the tap. The overlay closes only after
// select_exit() accepts, so a refusal leaves the window open.
bool RaidMapWindow::choose(GameShell& app, int index) {
    RaidWorld* w = app.world();
    auto* map = w ? dynamic_cast<RaidMap*>(w->random_map()) : nullptr;
    if (!map || !map->select_exit(index)) return false;
    app.close_overlay();
    return true;
}

void RaidMapWindow::build(GameShell& app, engine::Control& root) {
    RaidWorld* w = app.world();
    if (!w || !w->random_map()) return;
    const bool floors = w->is_tower();
    Panel* panel = GameWindows::_shell(app, root, title(app), GameWindows::centred(WIDTH, HEIGHT));

    auto made = std::make_unique<RaidMapView>();
    made->app = &app;
    made->expanded = true;
    made->set_rect({24.0, 76.0, 600.0, 356.0});
    panel->add_child(std::move(made));

    // is_rift() is tested first because a rift can also count as a tower, as title() expects, and
    // would otherwise get the tower heading.
    const std::string heading = w->is_rift() ? TextFormat::fill("每%lld层可撤离", RiftCardTexts::card_interval(app.catalog()))
                                : floors     ? "清层后开放漩涡"
                                             : "选择撤离指引";
    Kit::label(panel, heading, {SIDE_X, 76.0, EXIT_BUTTON_WIDTH, 34.0}, 22.0)->set_name("ExitHeading");
    double y = 118.0;
    if (const auto* map = dynamic_cast<const RaidMap*>(w->random_map())) {
        for (std::size_t i = 0; i < map->exits.size(); ++i) {
            const int index = static_cast<int>(i);
            const bool guided = index == map->selected;
            char text[160];
            // The caption counts from 1, the node name and choose() from 0: the first exit reads
            // "1" but is SelectExit0. Text beyond 159 bytes is cut.
            std::snprintf(text, sizeof text, "%d  %s", index + 1, map->exits[i].name.c_str());
            Button* button = Kit::button(panel, "SelectExit" + std::to_string(index), text,
                                         {SIDE_X, y, EXIT_BUTTON_WIDTH, EXIT_BUTTON_HEIGHT},
                                         [&app, index] { choose(app, index); }, "depart", guided ? "selected" : "dark",
                                         18.0);
            button->set_disabled(map->exits[i].locked);
            // With three exits the legend starts at 118 + 3 * 62 + 6 = 310.
            y += EXIT_BUTTON_HEIGHT + 8.0;
        }
    }
    const char* legend = floors ? "绿色圆点：自己\n红色圆点：敌人\n青色漩涡：返回\n黄色漩涡：下一层"
                                : "绿色圆点：自己\n青色方块：撤离点\n黄色标记：地标 / 信标\n暗区尚未探索";
    Kit::paragraph(panel, legend, {SIDE_X, y + 6.0, EXIT_BUTTON_WIDTH, 120.0}, 17.0)->set_name("Legend");
    const char* footer = floors ? "地图打开时战斗继续 · 清层后靠近漩涡交互" : "地图打开时战斗继续 · 普通出口始终可用";
    Kit::label(panel, footer, {24.0, 440.0, WIDTH - 48.0, 34.0}, 17.0, Kit::YELLOW)->set_name("MapFooter");
}

}  // namespace game
