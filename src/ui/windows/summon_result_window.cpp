/*
 * Shows one reward from the payload: picture, name, a line saying where it went, and a single
 * button. The reward's kind decides the caption and the button, with stones leading on to the
 * exchange window and other prizes simply closing this one. The reward is only displayed here;
 * neither the build nor the buttons grant it.
 */
#include "ui/windows/summon_result_window.h"

#include <string>
#include <string_view>

#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/summon_prizes.h"

namespace game {

using engine::HorizontalAlignment;

namespace {

// Kinds other than stone and coins count as items, in line with the helpers in SummonPrizes.
std::string_view caption_of(const SummonRewardDef& reward) {
    if (reward.reward_kind() == "stone") return "可在召唤兑换中使用";
    if (reward.reward_kind() == "coins") return "已存入钱包";
    return "已存入仓库，超出容量的部分可在待领取区领取";
}

}  // namespace

void SummonResultWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/,
                               WindowPayload& payload) {
    Panel* frame = GameWindows::_shell(
        app, root, TITLE, GameWindows::centred(GameWindows::FRAME_WIDTH, GameWindows::FRAME_HEIGHT));
    const auto reward = payload.reward;
    // A payload without a reward leaves the frame with only the not-available content, and neither
    // button is made.
    if (!reward) return GameWindows::_not_available(*frame);
    const double width = frame->get_size().x;
    const double height = frame->get_size().y;

    // The prize's rarity frame over the whole window, beneath its title and close button.
    Panel* border = Kit::panel(frame, {{}, frame->get_size()});
    border->set_name("SingleReward");
    border->set_mouse_filter(engine::MouseFilter::IGNORE);
    Kit::rarity_border(border, SummonPrizes::_reward_color(app, *reward));
    // The border was added after the title and close button that _shell made. Moving it to the
    // first place among the children draws it under them.
    frame->move_child(border, 0);

    Kit::art(frame, SummonPrizes::_reward_icon(app, *reward),
             {(width - PICTURE) / 2.0, 66.0, PICTURE, PICTURE})
        ->set_name("RewardIcon");
    Kit::label(frame, SummonPrizes::_reward_name(app, *reward), {24.0, 204.0, width - 48.0, 38.0}, 25.0,
               Kit::YELLOW, HorizontalAlignment::center)
        ->set_name("RewardName");
    Kit::label(frame, caption_of(*reward), {24.0, 242.0, width - 48.0, 28.0}, 17.0, Kit::PAPER,
               HorizontalAlignment::center)
        ->set_name("RewardCaption");
    // Shared by both variants: centred, with its lower edge 24 units above the bottom of the
    // frame.
    const engine::Rect2 button{(width - 220.0) / 2.0, height - 24.0 - 58.0, 220.0, 58.0};
    if (reward->reward_kind() == "stone") {
        Kit::button(
            frame, "GoExchange", "前往兑换", button,
            [&app] {
                // Ignores a press when this window is no longer on top. Otherwise the result
                // closes first, so the exchange window does not open over it.
                if (app.top_window_kind() != WindowKind::SUMMON_RESULT) return;
                app.close_overlay(true);
                app.open_window(WindowKind::SUMMON_EXCHANGE);
            },
            "gem", "primary");
        // Leaves before the closing button below, which would take the same rectangle.
        return;
    }
    Kit::button(
        frame, "SummonResultDone", "完成", button,
        [&app] {
            if (app.top_window_kind() == WindowKind::SUMMON_RESULT) app.close_overlay();
        },
        "check", "primary");
}

}  // namespace game
