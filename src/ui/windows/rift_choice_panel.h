#pragma once

#include <cstdint>
#include <string>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
struct WindowPayload;

// The rift card choice window ("rift_choice"): the deck's open offer as up to three large cards
// side by side, a preview on the first press and one confirm. The window takes the offer's floor
// and token when it is built and sends exactly those with its pick, so a window built for an
// older offer is refused by the deck; a pick is sent once, and again only after a refusal. It has
// no close button: the shell closes it when the pick is taken (or rebuilds it for a bonus pick).
class RiftChoicePanel {
public:
    RiftChoicePanel() = delete;

    static constexpr double WIDTH = 912.0;
    static constexpr double HEIGHT = 504.0;
    static constexpr const char* HINT = "对局已暂停 · 点击卡牌预览，再确认";

    // A window builder for the kind "rift_choice".
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
    static void build_choice(GameShell& app, engine::Control& root);
    // The window's title for an offer of `floor` in `round` (2: the bonus pick).
    static std::string title(std::int64_t floor, std::int64_t round, std::int64_t bonus_interval);
};

}  // namespace game
