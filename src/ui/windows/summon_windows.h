#pragma once

#include <string_view>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// The summon windows that show prizes, each in the common frame:
// - "summon_odds": every prize of the pool, stone first then rarest first, two to a line in a
//   drag-scrolled list with its share of the draws, and the guarantee below;
// - "summon_result": the one prize of a single draw in its rarity frame, with where it went; a
//   stone offers the way to the stone exchange;
// - "summon_ten_result": the ten prizes of a ten-fold draw as cards in draw order.
class SummonWindows {
public:
    SummonWindows() = delete;

    static constexpr std::string_view ODDS_TITLE = "全部召唤奖品";
    static constexpr double ODDS_WIDTH = 720.0;
    static constexpr double ODDS_HEIGHT = 450.0;
    // How far a finger may move on the odds list and still tap.
    static constexpr double ODDS_DEADZONE = 8.0;
    static constexpr std::string_view RESULT_TITLE = "召唤获得";
    static constexpr double RESULT_PICTURE = 132.0;
    static constexpr std::string_view TEN_TITLE = "十连召唤获得";
    static constexpr double TEN_WIDTH = 864.0;
    static constexpr double TEN_HEIGHT = 414.0;
    static constexpr int TEN_PER_ROW = 5;

    // The builder of the three kinds.
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
    static void odds(GameShell& app, engine::Control& root, WindowPayload& payload);
    static void result(GameShell& app, engine::Control& root, WindowPayload& payload);
    static void ten_result(GameShell& app, engine::Control& root, WindowPayload& payload);
};

}  // namespace game
