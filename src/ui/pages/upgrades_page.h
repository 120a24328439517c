#pragma once

#include <string_view>

#include "shell/page_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;

// The camp page "upgrades": the header, the plate with the growth points left to spend, and the
// growth tree on which they are spent. Stateless; rebuilt after every change.
class UpgradesPage {
public:
    UpgradesPage() = delete;

    static constexpr std::string_view TITLE = "成长之树";
    static constexpr std::string_view ICON = "upgrade";

    static void build(GameShell& app, engine::Control& page, PageKind kind);
};

}  // namespace game
