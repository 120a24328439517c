/*
 * Deals the payload's rewards into a grid of cards in the order they arrive, with a closing button
 * underneath. Looks and names come from SummonPrizes, and the rewards are only displayed. The
 * heights are fixed for two rows of cards, so an eleventh reward would be placed at the button's
 * height.
 */
#include "ui/windows/summon_ten_result_window.h"

#include <string>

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

constexpr double CARD_WIDTH = 150.0;
constexpr double CARD_HEIGHT = 122.0;
constexpr double CARD_GAP = 12.0;
constexpr double CARDS_TOP = 70.0;
constexpr double PICTURE = 62.0;

}  // namespace

void SummonTenResultWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/,
                                  WindowPayload& payload) {
    Panel* frame = GameWindows::_shell(app, root, TITLE, GameWindows::centred(WIDTH, HEIGHT));
    // Centres a full row: (864 - 5 * 150 - 4 * 12) / 2 = 33 units on either side.
    const double left = (WIDTH - CARDS_PER_ROW * CARD_WIDTH - (CARDS_PER_ROW - 1) * CARD_GAP) / 2.0;
    int index = 0;
    for (const auto& reward : payload.rewards) {
        // Empty entries are passed over before index moves, so the remaining cards close up.
        if (!reward) continue;
        const double x = left + (index % CARDS_PER_ROW) * (CARD_WIDTH + CARD_GAP);
        // The rows start at 70 and 204, and the second ends at 326, 12 units above the button at
        // 338.
        const double y = CARDS_TOP + (index / CARDS_PER_ROW) * (CARD_HEIGHT + CARD_GAP);
        // Raised after the position is worked out but before the name is given, so places count
        // from 0 and names from DrawReward1.
        ++index;
        Panel* card = Kit::panel(frame, {x, y, CARD_WIDTH, CARD_HEIGHT});
        card->set_name("DrawReward" + std::to_string(index));
        Kit::rarity_border(card, SummonPrizes::_reward_color(app, *reward));
        Kit::art(card, SummonPrizes::_reward_icon(app, *reward),
                 {(CARD_WIDTH - PICTURE) / 2.0, 12.0, PICTURE, PICTURE})
            ->set_name("Icon");
        Kit::label(card, SummonPrizes::_reward_name(app, *reward), {6.0, 80.0, CARD_WIDTH - 12.0, 32.0}, 15.0,
                   reward->reward_kind() == "stone" ? Kit::YELLOW : Kit::PAPER, HorizontalAlignment::center)
            ->set_name("Name");
    }
    Kit::button(
        frame, "SummonTenDone", "完成", {(WIDTH - 220.0) / 2.0, HEIGHT - 20.0 - 56.0, 220.0, 56.0},
        [&app] {
            if (app.top_window_kind() == WindowKind::SUMMON_TEN_RESULT) app.close_overlay();
        },
        "check", "primary");
}

}  // namespace game
