#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rect2.h"
#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
class Panel;
class PlayerDef;
struct WindowPayload;

// Every overlay window of the game, built by kind into the root the window stack made. Most are
// placed in the common frame (`_shell`): a panel with its title and the close button. The builder
// keeps nothing between calls; each window reads the session, the catalog and the shell's fields
// when it is built, and a window that changes the profile is closed or rebuilt rather than updated
// in place.
//
// For the authors of other windows:
// - `_shell(app, root, title, rect, light)` makes the frame and returns its panel, into which the
//   body goes (coordinates relative to the panel); `centred(w, h)` is a frame rect centred on the
//   page.
// - The shell opens the common windows: `confirm_action` ("confirm": `title`, `message`,
//   `callback`; accepting closes the window at once, then calls back once), `quantity_action`
//   ("quantity": `title`, `maximum`, `initial`, `quantity_callback`, `price_for_quantity`,
//   `allow_zero`; confirming closes at once, then calls back with the quantity) and `open_picker`
//   ("picker": `mode` "equip" with `category` "weapon" or "armor", or "loadout").
// - `open(app, kind, payload)` opens a window from a button unless the same kind is already on
//   top, so a double tap opens it once.
// - A kind whose builder is not written yet shows its frame with the "not available" notice;
//   a builder registered on the shell after `install` replaces this one for its kind.
class GameWindows {
public:
    GameWindows() = delete;

    static constexpr double FRAME_WIDTH = 560.0;
    static constexpr double FRAME_HEIGHT = 370.0;
    static constexpr double TITLE_FONT_SIZE = 27.0;
    static constexpr double CLOSE_SIZE = 48.0;
    static constexpr std::string_view NOT_AVAILABLE = "此功能尚未开放";

    // The two choice windows (maps, slimes): a scrolling column of cards on the left of their
    // 888 x 450 frame and a detail panel on the right.
    static constexpr engine::Rect2 CHOICE_LIST{24.0, 84.0, 226.0, 338.0};
    static constexpr engine::Rect2 CHOICE_DETAIL{262.0, 84.0, 602.0, 338.0};
    static constexpr double CHOICE_CARD_WIDTH = 212.0;
    static constexpr double CHOICE_CARD_GAP = 10.0;

    // Every window kind `build` serves.
    static std::vector<WindowKind> kinds();
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
    // Opens `kind` unless it is the top window already.
    static void open(GameShell& app, WindowKind kind);

    // The frame: a dark (or light) panel at `rect` (560 x 370 centred when empty) with the title
    // and the close button "CloseWindow"; returns the panel.
    static Panel* _shell(GameShell& app, engine::Control& root, std::string_view title, engine::Rect2 rect = {},
                         bool light = false);
    static engine::Rect2 centred(double width, double height);

    // ---- common windows (game_windows.cpp)
    static void _confirm(GameShell& app, engine::Control& root, WindowPayload& payload);
    static void _quantity(GameShell& app, engine::Control& root, WindowPayload& payload);
    static void _picker(GameShell& app, engine::Control& root, WindowPayload& payload);
    // The drag-scrolled column of a choice window, named `scroll_name`; returns the control the
    // cards go into, one under the other.
    static engine::Control* _choice_list(GameShell& app, engine::Control& panel, std::string_view scroll_name);
    // The notice of a window whose builder is not written yet, in the middle of its frame.
    static void _not_available(engine::Control& frame);

    // ---- camp windows (game_windows_camp.cpp)
    static void _profile(GameShell& app, engine::Control& root);
    static void _map_select(GameShell& app, engine::Control& root);
    static void _slime_select(GameShell& app, engine::Control& root);
    static void _slime_preview(GameShell& app, engine::Control& preview, const PlayerDef& player);

    // ---- settings (game_windows_settings.cpp)
    static void _settings(GameShell& app, engine::Control& root);
    static void _volume_row(GameShell& app, engine::Control& panel, std::string_view title, std::string_view node_name,
                            std::string_view key, double y);
};

}  // namespace game
