#pragma once

#include <string>
#include <vector>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class ConfigCatalog;
class GameShell;
class RiftCards;
struct WindowPayload;

// The run deck window ("rift_deck"): every rift card with the player's level in this raid on the
// left, and on the right the five levels of one card or the description of a supply. It keeps
// nothing but the look of its selected list button.
class RiftDeckPanel {
public:
    RiftDeckPanel() = delete;

    static constexpr double WIDTH = 912.0;
    static constexpr double HEIGHT = 504.0;

    // A window builder for the kind "rift_deck"; the payload's `card_id` is shown first.
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
    static void build_deck(GameShell& app, engine::Control& root, const WindowPayload& payload);
    // Refills the detail panel for a card or supply id (empty for any other id).
    static void _show_detail(GameShell& app, engine::Control& detail, const std::string& id);
    // Card ids in deck order: taken cards first, then by `sort_order`, then by id.
    static std::vector<std::string> deck_order(const ConfigCatalog& catalog, const RiftCards* deck);
};

}  // namespace game
