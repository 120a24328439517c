// The settings window: every preference, and on the raid page the pause menu with giving up and
// the retry of a settlement that failed to save.
#include <algorithm>
#include <cmath>

#include "shell/game_shell.h"
#include "engine/core/numbers.h"
#include "features/session/profile_value.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/volume_slider.h"

#include "features/raid/world/raid_world.h"

namespace game {

using engine::HorizontalAlignment;

namespace {

constexpr double W = 840.0;
constexpr double H = 500.0;
constexpr double LEFT = 32.0;
// Wide enough that "操作区大小  150%" keeps a clear gap before its stepper.
constexpr double LABEL_WIDTH = 200.0;
// 32 + 200 + 8 = 240, the shared left edge of the switches, steppers and sliders in the left
// column.
constexpr double CONTROL_X = LEFT + LABEL_WIDTH + 8.0;
constexpr double ROW_TOP = 76.0;
// Rows are 48 high and 58 apart, which leaves 10 between them. The sixth row starts at 76 + 5 * 58
// = 366, and its 56 high help text ends at 422, just above the bottom buttons at 424.
constexpr double ROW_STEP = 58.0;
constexpr double ROW_HEIGHT = 48.0;
// The right column ends at 590 + 218 = 808, the same 32 from the edge as the left one.
constexpr double RIGHT_X = 590.0;
constexpr double RIGHT_WIDTH = 218.0;
constexpr double LABEL_FONT = 23.0;
constexpr std::string_view ABANDON_REASON = "主动放弃远征";

// Gives the fallback when there is no session, or when the stored value is not a finite number. A
// finite number is returned as stored, even out of range, so the callers clamp it.
double setting_number(const GameShell& app, std::string_view key, double fallback) {
    if (!app.session()) return fallback;
    const engine::Json& value = ProfileValue::member(ProfileValue::member(app.session()->profile(), "settings"), key);
    return value.is_number() && std::isfinite(value.get<double>()) ? value.get<double>() : fallback;
}

bool setting_flag(const GameShell& app, std::string_view key, bool fallback) {
    if (!app.session()) return fallback;
    return ProfileValue::flag_or(ProfileValue::member(app.session()->profile(), "settings"), key, fallback);
}

// Rounds to a whole percent: 0.75 reads "75%" and 1.5 reads "150%".
std::string percent(double value) { return std::to_string(engine::Numbers::round_half_away(value * 100.0)) + "%"; }

// One step of a setting kept within its range; steps stay 0.1 from wherever a bound left it.
double stepped(double value, double step, double low, double high) {
    // Rounding to six decimals removes binary drift: 0.7 + 0.1 comes out as 0.7999999999999999 and
    // is brought back to 0.8, so repeated steps do not collect errors. The clamp comes last, so
    // 0.95 + 0.1 ends at 1.0.
    return std::clamp(std::round((value + step) * 1e6) / 1e6, low, high);
}

Label* row_label(engine::Control& panel, std::string_view text, double y) {
    return Kit::label(&panel, text, {LEFT, y, LABEL_WIDTH, ROW_HEIGHT}, LABEL_FONT);
}

// The minus and plus buttons of a setting stepped by a tenth within its range: `name` + "Down"
// and `name` + "Up".
void stepper(GameShell& app, engine::Control& panel, const std::string& name, const std::string& key, double value,
             double low, double high, double y) {
    Kit::button(&panel, name + "Down", "", {CONTROL_X, y, 56.0, ROW_HEIGHT},
                [&app, key, value, low, high] { app.change_setting(key, stepped(value, -0.1, low, high)); }, "minus");
    Kit::button(&panel, name + "Up", "", {CONTROL_X + 68.0, y, 56.0, ROW_HEIGHT},
                [&app, key, value, low, high] { app.change_setting(key, stepped(value, 0.1, low, high)); }, "plus");
}

// Giving up: settles the raid as lost. When its save fails the settlement is held, and the
// window comes back offering the retry.
void abandon(GameShell& app) {
    GameSession* session = app.session();
    if (!session) return;
    // On success nothing more is done with the windows here.
    if (session->settle(false, ABANDON_REASON)) return;
    app.toast(session->last_error());
    // The retry button is chosen while _settings builds, so the open window has to be closed and
    // built again to show it. If another kind is on top, the stack is left alone.
    if (app.top_window_kind() == WindowKind::SETTINGS) {
        app.close_overlay(true);
        app.open_window(WindowKind::SETTINGS);
    }
}

}  // namespace

// The readout is created first because the slider's setup takes it. Its text is left empty here,
// as this function does not read the stored volume itself.
void GameWindows::_volume_row(GameShell& app, engine::Control& panel, std::string_view title,
                              std::string_view node_name, std::string_view key, double y) {
    row_label(panel, title, y)->set_name(std::string(node_name) + "Title");
    // The slider spans 240 to 504 and the readout 508 to 580, so the row ends 10 before the right
    // column.
    Label* readout = Kit::label(&panel, "", {CONTROL_X + 264.0 + 4.0, y, 72.0, ROW_HEIGHT}, 20.0, Kit::CYAN,
                                HorizontalAlignment::right);
    readout->set_name(std::string(node_name) + "Value");
    auto* slider = panel.add<VolumeSlider>(std::string(node_name));
    slider->set_rect({CONTROL_X, y, 264.0, ROW_HEIGHT});
    slider->setup(app, std::string(key), readout);
}

void GameWindows::_settings(GameShell& app, engine::Control& root) {
    // The page decides the title, the caption of the closing button and whether the raid button in
    // the bottom row exists.
    const bool raid = app.page_kind() == PageKind::RAID;
    Panel* panel = _shell(app, root, raid ? "设置 · 对局已暂停" : "设置", centred(W, H));

    // Reduced motion.
    double y = ROW_TOP;
    const bool reduced = setting_flag(app, "reduced_motion", false);
    row_label(*panel, "减少动态效果", y);
    // The handler sends the opposite of the state shown on the button, as read when the window was
    // built.
    Kit::button(panel, "ReducedMotion", reduced ? "已开启" : "已关闭", {CONTROL_X, y, 160.0, ROW_HEIGHT},
                [&app, reduced] { app.change_setting("reduced_motion", !reduced); }, reduced ? "check" : "settings",
                reduced ? "selected" : "dark");

    // Master volume.
    y += ROW_STEP;
    // The clamped value feeds both the caption and the stepper, so a step starts from the
    // percentage on screen.
    const double volume = std::clamp(setting_number(app, "volume", 1.0), 0.0, 1.0);
    row_label(*panel, "总音量  " + percent(volume), y)->set_name("VolumeTitle");
    stepper(app, *panel, "Volume", "volume", volume, 0.0, 1.0, y);

    // The two channels.
    y += ROW_STEP;
    _volume_row(app, *panel, "背景音乐", "MusicVolume", "music_volume", y);
    y += ROW_STEP;
    _volume_row(app, *panel, "音效", "SfxVolume", "sfx_volume", y);

    // Control size.
    y += ROW_STEP;
    // A stored 2.0 is shown as 150%, and stepping down from it gives 1.4, not 1.9.
    const double scale = std::clamp(setting_number(app, "hud_scale", 1.0), 0.75, 1.5);
    row_label(*panel, "操作区大小  " + percent(scale), y)->set_name("HudTitle");
    stepper(app, *panel, "Hud", "hud_scale", scale, 0.75, 1.5, y);

    y += ROW_STEP;
    Kit::paragraph(panel, "移动：WASD / 方向键 / 左侧摇杆\n攻击：空格   技能：Q   搜箱：E   背包：B",
                   {LEFT, y, RIGHT_X - LEFT - 24.0, 56.0}, 18.0)
        ->set_name("KeysHelp");

    // The right column.
    const bool fixed = setting_flag(app, "fixed_joystick", true);
    Kit::label(panel, "方向键固定", {RIGHT_X, ROW_TOP, RIGHT_WIDTH, ROW_HEIGHT}, LABEL_FONT);
    Kit::button(panel, "FixedJoystick", fixed ? "已开启" : "已关闭", {RIGHT_X, ROW_TOP + ROW_STEP, RIGHT_WIDTH, ROW_HEIGHT},
                [&app, fixed] { app.change_setting("fixed_joystick", !fixed); }, fixed ? "check" : "",
                fixed ? "selected" : "dark");
    Kit::button(panel, "CustomLayout", "自定义布局", {RIGHT_X, ROW_TOP + 2 * ROW_STEP, RIGHT_WIDTH, ROW_HEIGHT},
                [&app] { open(app, WindowKind::CONTROL_LAYOUT); }, "settings");
    Kit::paragraph(panel, "开启：固定在设定位置。\n\n关闭：隐藏方向键，\n按住空白处拖动即可移动。",
                   {RIGHT_X, ROW_TOP + 3 * ROW_STEP + 4.0, RIGHT_WIDTH, 120.0}, 18.0)
        ->set_name("JoystickHelp");

    // The bottom row.
    constexpr double BOTTOM = H - 24.0 - 52.0;
    if (raid) {
        GameSession* session = app.session();
        // A held settlement replaces giving up with the retry in the same place, so the two are
        // never offered together.
        if (session && session->raid.settling) {
            Kit::button(
                panel, "RetrySettlement", "重试保存结算", {LEFT, BOTTOM, 230.0, 52.0},
                [&app] {
                    // The retry is passed to the raid world as an interact request. The world is
                    // fetched at the press and may be null, in which case nothing happens.
                    if (RaidWorld* world = app.world()) world->request_interact();
                },
                "check", "yellow");
        } else {
            Kit::button(
                panel, "AbandonRaid", "放弃本次远征", {LEFT, BOTTOM, 230.0, 52.0},
                [&app] {
                    // Giving up runs only after the question is accepted; cancelling returns to
                    // this window with the raid unsettled.
                    app.confirm_action("放弃远征？", "本局携带和搜集的物品将丢失。", [&app] { abandon(app); });
                },
                "discard", "dark");
        }
    }
    // Only closes the window: the settings above are sent by their own controls, so there is
    // nothing left to save here.
    Kit::button(panel, "Resume", raid ? "继续冒险" : "完成", {W - LEFT - 220.0, BOTTOM, 220.0, 52.0},
                [&app] { app.close_overlay(); }, "check", "primary");
}

}  // namespace game
