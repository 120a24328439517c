#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/vector2.h"
#include "features/session/summon_rules.h"

namespace engine {
class Control;
}

namespace game {

class Button;
class CheckBox;
class GameShell;
class SummonCircle;

// The shop's summon tab: the stone wallet beside the header, the summon circle, the grand prizes
// with their status, the way to the odds and to the stone exchange, the progress towards the
// guaranteed stone, the skip-animation box and the single and ten-fold draws. Stateless: every
// rebuild reads the profile anew. While a draw's circle plays, the shell holds the page and a
// shield over it swallows every tap.
class SummonTab {
public:
    SummonTab() = delete;

    static constexpr engine::Vector2 WALLET_POSITION{244.0, 19.0};
    static constexpr double PRIZE_STEP = 212.0;
    static constexpr std::string_view SKIP_SETTING = "skip_summon_animation";
    static constexpr std::string_view ONCE_CAPTION = "单抽";
    static constexpr std::string_view TEN_CAPTION = "十连召唤";

    // Fills the tab into the shop page, under the header and the tab row.
    static void build(GameShell& app, engine::Control& page);

    // A draw of `count` (1 or 10) from the press of `button`: charged, drawn and saved by the
    // session at once, then shown by the circle (unless skipped) and a result window.
    static void _draw(GameShell& app, Button& button, std::int64_t count, SummonCircle* circle);

private:
    static void _grand_prizes(GameShell& app, engine::Control& panel);
    static void _skip_box(GameShell& app, engine::Control& panel);
    // The page rebuilt and the result window of a finished draw.
    static void _show_result(GameShell& app, std::int64_t count, const SummonRules::Rewards& rewards);
};

}  // namespace game
