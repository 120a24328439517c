#pragma once

#include <string_view>

#include "engine/core/color.h"
#include "shell/page_kind.h"

namespace engine {
class Control;
}

namespace game {

class Button;
class GameShell;

// The collection room: one showcase per collectible, filled from the stash; displayed pieces earn
// coins by the hour up to a cap between claims, and the coins are claimed here. It also makes the
// lobby's button to the room, with its dot while coins wait. Built from scratch on every refresh;
// the selection and the grid's offset live in the shell (`collection_selected`,
// `collection_scroll`). Only the income bar and the lobby dot follow the clock on their own.
class CollectionPage {
public:
    CollectionPage() = delete;

    static constexpr std::string_view TITLE = "收藏室";
    static constexpr std::string_view PICTURE = "collection.svg";
    static constexpr double INCOME_SECONDS = 0.5;
    static constexpr double LOBBY_SECONDS = 1.0;
    // An empty showcase's piece, dimmed.
    static constexpr engine::Color NOT_SHOWN{0.65f, 0.68f, 0.75f, 0.75f};

    // The page header with the room's picture, then the body.
    static void framed(GameShell& app, engine::Control& page, PageKind kind);
    // The body below the header; selects the first entry when `collection_selected` names none.
    static void build(GameShell& app, engine::Control& page);
    // The lobby's button to the room, 12 units right of the lobby's "Bestiary" button.
    static Button* lobby_entry(GameShell& app, engine::Control& page);
};

}  // namespace game
