#pragma once

#include <string_view>

#include "engine/core/color.h"
#include "shell/page_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;

// The bestiary page: every monster of the bestiary as a card, a dark silhouette until the first
// kill; the selected monster's detail with its kill milestones and the coin reward of each,
// claimed here. Built from scratch on every refresh; the selection and both scroll offsets live in
// the shell (`bestiary_selected`, `bestiary_scroll`, `bestiary_reward_scroll`).
class BestiaryPage {
public:
    BestiaryPage() = delete;

    static constexpr std::string_view TITLE = "敌方图鉴";
    static constexpr std::string_view REWARD_TOOLTIP = "有图鉴奖励可领取，点击查看";
    static constexpr std::string_view REWARD_MARKER = "bestiary_reward.svg";
    // How an unmet monster's picture is tinted: its own shape, too dark to make out.
    static constexpr engine::Color SILHOUETTE{0.05f, 0.045f, 0.1f, 1.0f};

    // The page header, then the body.
    static void framed(GameShell& app, engine::Control& page, PageKind kind);
    // The body below the header; selects the first entry when `bestiary_selected` names none.
    static void build(GameShell& app, engine::Control& page);
};

}  // namespace game
