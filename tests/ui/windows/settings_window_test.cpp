/*
 * Drives the settings window with taps and raw mouse input, in the camp and on the raid page, and
 * checks changes on the labels as well as in the profile. Step buttons and switches save on each
 * tap, while a slider shows its value during a drag and saves when the drag ends. During a raid
 * the window pauses the world and offers to give up, and if that settlement cannot be saved, the
 * raid stays open with a retry. Failing saves are produced by making the rename step of the
 * fixture's files fail before the action under test.
 */
#include <gtest/gtest.h>

#include "features/raid/world/raid_world.h"
#include "features/session/profile_value.h"
#include "ui/camp_fixture.h"
#include "ui/windows/volume_slider.h"

namespace game::camp_test {
namespace {

using DrawMode = BaseButton::DrawMode;

class SettingsWindowTest : public CampTest {
protected:
    // Opens the window directly and not through the camp's button, so it works on the raid page
    // too.
    void open_settings() {
        app->open_window(WindowKind::SETTINGS);
        settle_down();
    }
    const engine::Json& settings() const { return ProfileValue::member(app->session()->profile(), "settings"); }
    // Where a slider shows `value` (0 to 100), on screen.
    engine::Vector2 slider_point(const char* name, double value) const {
        auto* slider = as<VolumeSlider>(name);
        const engine::Rect2 rect = slider->get_global_rect();
        // The grabber's centre can only travel the width less one grabber, starting half a grabber
        // from the left. With a width of 220 and a grabber of 20, for example, the track is 200
        // and the value 80 lies at 10 + 160 = 170.
        const double track = rect.size.x - VolumeSlider::GRABBER_SIZE;
        return {rect.position.x + VolumeSlider::GRABBER_SIZE / 2 + track * value / 100.0, rect.center().y};
    }
    void mouse(bool pressed, engine::Vector2 at) {
        // The mask tells which buttons are down after the event, so a release carries 0.
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, pressed, at,
                                                              pressed ? engine::MOUSE_MASK_LEFT : 0));
    }
    void drag_to(engine::Vector2 at) {
        tree.push_input(engine::InputEvent::make_mouse_motion(at, {}, engine::MOUSE_MASK_LEFT));
    }
    void enter_raid() {
        app->start_raid("map_test");
        seconds(0.4);
        ASSERT_EQ(app->page_kind(), PageKind::RAID);
    }
};

TEST_F(SettingsWindowTest, InTheCampItHasNoRaidButtonsAndDoneCloses) {
    start_camp();
    tap("Settings");
    settle_down();
    ASSERT_EQ(app->top_window_kind(), WindowKind::SETTINGS);
    EXPECT_EQ(text("Title"), "设置");
    EXPECT_EQ(as<Panel>("Frame")->get_size(), (engine::Vector2{840, 500}));
    // Both raid buttons are left out of the tree and not merely hidden: giving up needs a raid,
    // and the retry a settlement that failed to save.
    EXPECT_EQ(node("AbandonRaid"), nullptr);
    EXPECT_EQ(node("RetrySettlement"), nullptr);
    EXPECT_EQ(text("Resume"), "完成");
    EXPECT_EQ(text("MusicVolumeValue"), "50%");
    EXPECT_EQ(text("SfxVolumeValue"), "100%");
    tap("Resume");
    settle_down();
    EXPECT_TRUE(app->overlays().empty());
}

TEST_F(SettingsWindowTest, TheMasterVolumeStepsByATenthAndStillSavesAtItsBounds) {
    start_camp();
    open_settings();
    tap("VolumeUp");
    EXPECT_EQ(notice(), "设置已保存") << "at 100 % a step up still saves";
    EXPECT_EQ(text("VolumeTitle"), "总音量  100%");
    // Eleven steps from 100 %: ten reach 0 and the last one tries to go below it, which is why 0 %
    // appears twice.
    std::vector<std::string> seen;
    for (int i = 0; i < 11; ++i) {
        // Each change reopens the window, so it has to settle before the next button is tapped.
        settle_down();
        tap("VolumeDown");
        seen.push_back(text("VolumeTitle"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"总音量  90%", "总音量  80%", "总音量  70%", "总音量  60%",
                                              "总音量  50%", "总音量  40%", "总音量  30%", "总音量  20%",
                                              "总音量  10%", "总音量  0%", "总音量  0%"}));
    EXPECT_EQ(notice(), "设置已保存");
    // An exact comparison: taking 0.1 from 1.0 ten times in doubles leaves about 1.4e-16, so this
    // holds only if the value is rounded or clamped at the bound.
    EXPECT_EQ(settings()["volume"], 0.0);
    EXPECT_EQ(app->overlays().size(), 1u) << "the window is reopened, not stacked";
}

TEST_F(SettingsWindowTest, TheControlSizeStaysATenthFromWhereTheClampLeftIt) {
    start_camp();
    open_settings();
    std::vector<std::string> seen;
    // The size is held between 75 and 150 but not snapped to tens. From 100 it goes 90, 80, then
    // 70 is raised to 75; going up continues from there with 85 and 95. Five more taps give 145,
    // and the next one, 155, is cut to 150.
    for (const char* button : {"HudDown", "HudDown", "HudDown", "HudDown", "HudUp", "HudUp"}) {
        settle_down();
        tap(button);
        seen.push_back(text("HudTitle"));
    }
    for (int i = 0; i < 5; ++i) {
        settle_down();
        tap("HudUp");
    }
    seen.push_back(text("HudTitle"));
    settle_down();
    tap("HudUp");
    seen.push_back(text("HudTitle"));
    EXPECT_EQ(seen, (std::vector<std::string>{"操作区大小  90%", "操作区大小  80%", "操作区大小  75%",
                                              "操作区大小  75%", "操作区大小  85%", "操作区大小  95%",
                                              "操作区大小  145%", "操作区大小  150%"}));
}

TEST_F(SettingsWindowTest, TheSwitchesShowAndFlipTheirSetting) {
    start_camp();
    open_settings();
    EXPECT_EQ(text("ReducedMotion"), "已关闭");
    EXPECT_EQ(as<Button>("ReducedMotion")->get_icon_path(), "assets/ui/icons/settings.png");
    EXPECT_EQ(text("FixedJoystick"), "已开启");
    EXPECT_EQ(as<Button>("FixedJoystick")->frame(DrawMode::NORMAL).texture_path(),
              "assets/ui/controls/button_selected.svg");
    // One switch starts off and the other on, so a single tap on each covers both directions.
    tap("ReducedMotion");
    EXPECT_EQ(settings()["reduced_motion"], true);
    EXPECT_EQ(text("ReducedMotion"), "已开启");
    EXPECT_EQ(as<Button>("ReducedMotion")->get_icon_path(), "assets/ui/icons/check.png");
    tap("FixedJoystick");
    EXPECT_EQ(settings()["fixed_joystick"], false);
    EXPECT_EQ(text("FixedJoystick"), "已关闭");
    EXPECT_EQ(as<Button>("FixedJoystick")->get_icon_path(), "");
    EXPECT_EQ(as<Button>("FixedJoystick")->frame(DrawMode::NORMAL).texture_path(), "assets/ui/controls/button_dark.svg");

    tap("CustomLayout");
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings", "control_layout"}));
    tap("CancelLayout");
    settle_down();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings"}));
}

TEST_F(SettingsWindowTest, ASliderSavesWhenTheDragEndsAndNotWhenItComesBack) {
    start_camp();
    open_settings();
    const engine::Json before = saved_profile();

    // Caught on its grabber, dragged: each value is shown, nothing is saved yet.
    mouse(true, slider_point("MusicVolume", 50));
    // The press landed where the saved 50 % puts the grabber, so the value changes only with this
    // movement.
    drag_to(slider_point("MusicVolume", 80));
    frames(1);
    EXPECT_EQ(text("MusicVolumeValue"), "80%");
    EXPECT_TRUE(as<VolumeSlider>("MusicVolume")->dragging());
    EXPECT_EQ(saved_profile(), before);
    mouse(false, slider_point("MusicVolume", 80));
    frames(1);
    EXPECT_DOUBLE_EQ(settings()["music_volume"].get<double>(), 0.8);
    EXPECT_EQ(notice(), "") << "the slider saves quietly";

    // Back where it started: nothing to save.
    const engine::Json saved = saved_profile();
    mouse(true, slider_point("MusicVolume", 80));
    // The value really leaves 80 on the way, so a slider that saved on every change would be
    // caught if the profile differed at the end.
    drag_to(slider_point("MusicVolume", 30));
    drag_to(slider_point("MusicVolume", 80));
    mouse(false, slider_point("MusicVolume", 80));
    frames(1);
    EXPECT_EQ(saved_profile(), saved);

    // A tap on the track saves at once.
    mouse(true, slider_point("SfxVolume", 25));
    // The press is away from the grabber, and the value is checked before the button is released:
    // on the track the press itself saves.
    frames(1);
    EXPECT_DOUBLE_EQ(settings()["sfx_volume"].get<double>(), 0.25);
    mouse(false, slider_point("SfxVolume", 25));
    frames(1);
    EXPECT_EQ(text("SfxVolumeValue"), "25%");
}

TEST_F(SettingsWindowTest, ASliderGoesBackToTheSavedValueOnFocusLossOrARefusedSave) {
    start_camp();
    open_settings();
    const engine::Json before = saved_profile();
    mouse(true, slider_point("MusicVolume", 50));
    drag_to(slider_point("MusicVolume", 10));
    frames(1);
    EXPECT_EQ(text("MusicVolumeValue"), "10%");
    tree.focus_out.emit();
    EXPECT_FALSE(as<VolumeSlider>("MusicVolume")->dragging());
    EXPECT_EQ(text("MusicVolumeValue"), "50%");
    // The drag is already over, so this release belongs to none and must not save the 10 % it
    // points at.
    mouse(false, slider_point("MusicVolume", 10));
    frames(1);
    EXPECT_EQ(saved_profile(), before) << "the drag ended without saving";

    files->fail_step(SaveFsStep::rename);
    mouse(true, slider_point("SfxVolume", 40));
    // The injected failure is spent on the press. If the release tried again, that save would go
    // through and the profile would no longer equal the earlier one.
    mouse(false, slider_point("SfxVolume", 40));
    frames(1);
    EXPECT_EQ(notice(), app->session()->last_error());
    // Keeps the comparison above from passing on two empty texts.
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(text("SfxVolumeValue"), "100%");
    EXPECT_EQ(saved_profile(), before);
}

TEST_F(SettingsWindowTest, OnTheRaidPageItPausesAndGivingUpEndsTheRaid) {
    start_camp();
    enter_raid();
    tap_key(engine::Key::ESCAPE);
    settle_down();
    ASSERT_EQ(app->top_window_kind(), WindowKind::SETTINGS);
    EXPECT_TRUE(app->world()->paused());
    EXPECT_EQ(text("Title"), "设置 · 对局已暂停");
    EXPECT_EQ(text("Resume"), "继续冒险");
    EXPECT_EQ(node("RetrySettlement"), nullptr);
    tap("AbandonRaid");
    settle_down();
    ASSERT_EQ(app->top_window_kind(), WindowKind::CONFIRM);
    EXPECT_EQ(text("Title"), "放弃远征？");
    EXPECT_EQ(text("ConfirmMessage"), "本局携带和搜集的物品将丢失。");
    tap("ConfirmAccept");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::RESULT);
    // The world is gone once the raid is settled, so nothing may hold on to it; the outcome is
    // read from the app's last result.
    EXPECT_EQ(app->world(), nullptr);
    EXPECT_FALSE(app->last_result.success);
    EXPECT_EQ(app->last_result.reason, "主动放弃远征");
    EXPECT_EQ(text("ResultReason"), "主动放弃远征");
}

TEST_F(SettingsWindowTest, GivingUpWhoseSaveFailsLeavesTheRetryHereAndInTheWorld) {
    start_camp();
    enter_raid();
    open_settings();
    // Armed before giving up, because the settlement is saved as soon as the confirmation is
    // accepted. One call fails one save, so the retry below arms it again.
    files->fail_step(SaveFsStep::rename);
    tap("AbandonRaid");
    settle_down();
    tap("ConfirmAccept");
    settle_down();
    const std::string save_error = app->session()->last_error();
    EXPECT_EQ(notice(), save_error);
    EXPECT_EQ(app->page_kind(), PageKind::RAID);
    ASSERT_NE(app->world(), nullptr);
    // A settlement that was not saved must not be lost: the page and the world stay, and the
    // session is marked as settling. The give-up button makes way for the retry, so the decision
    // cannot be taken twice.
    EXPECT_TRUE(app->session()->raid.settling);
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings"}));
    EXPECT_EQ(node("AbandonRaid"), nullptr);
    ASSERT_EQ(text("RetrySettlement"), "重试保存结算");

    // The retry from the window fails again: the world keeps the settlement and says so.
    files->fail_step(SaveFsStep::rename);
    tap("RetrySettlement");
    EXPECT_EQ(notice(), std::string(RaidWorld::SETTLEMENT_NOT_SAVED) + app->session()->last_error());
    EXPECT_EQ(app->page_kind(), PageKind::RAID);
    EXPECT_EQ(app->world()->interact_hint(), RaidWorld::RETRY_HINT);

    // Back in the raid, the interaction key retries, and the result is the one built first.
    tap("Resume");
    settle_down();
    // No failure is armed for this third attempt, so the save goes through and the raid page gives
    // way to the result.
    tap_key(engine::Key::E);
    frames(1);
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::RESULT);
    EXPECT_FALSE(app->last_result.success);
    EXPECT_EQ(app->last_result.reason, "主动放弃远征");
    EXPECT_EQ(saved_profile()["last_result"]["reason"], "主动放弃远征");
    EXPECT_EQ(saved_profile()["active_raid"], false);
}

}  // namespace
}  // namespace game::camp_test
