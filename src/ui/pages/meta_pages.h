#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "shell/page_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
class SlimePortrait;
class WalletAddButton;

// Every camp page, built from scratch into the emptied page root on each show and refresh, so it
// always shows the current profile; what must survive a rebuild lives in the shell's screen-state
// fields. Stateless.
//
// For the authors of other camp pages: `_header` (title plate, wallet, "ClosePage" and
// "BackLobby"), `_wallet`, `_balance` and `_slime` are shared; a page kind whose builder is not
// written yet shows its header and a "not available" notice, and a builder registered on the
// shell after `install` replaces this one for its kind.
class MetaPages {
public:
    MetaPages() = delete;

    static constexpr int STASH_PAGE_SIZE = 15;
    static constexpr double WALLET_X = 598.0;
    static constexpr double TOP = 14.0;
    static constexpr double BAR_HEIGHT = 66.0;
    static constexpr std::string_view NOT_AVAILABLE = "此页面尚未开放";

    // The camp pages `build` serves.
    static constexpr std::array<PageKind, 9> KINDS = {PageKind::LOBBY,   PageKind::LOADOUT,  PageKind::RESULT,
                                                      PageKind::SHOP,    PageKind::SLIME_DETAIL, PageKind::STASH,
                                                      PageKind::UPGRADES, PageKind::BESTIARY, PageKind::COLLECTION};
    static void build(GameShell& app, engine::Control& page, PageKind kind);

    // ---- shared pieces (meta_pages.cpp)
    static void _header(GameShell& app, engine::Control& parent, std::string_view title, std::string_view icon_key);
    static void _wallet(GameShell& app, engine::Control& parent, double x = WALLET_X);
    static WalletAddButton* _wallet_add(engine::Control& parent, std::string_view key, engine::Vector2 pos,
                                        engine::Color color, std::string_view hint, std::function<void()> callback);
    // The abbreviated text of a balance ("9999", "1.9万", "21亿").
    static std::string _balance(std::int64_t value);
    static SlimePortrait* _slime(GameShell& app, engine::Control& parent, const engine::Rect2& rect,
                                 bool interactive = false);

    // ---- pages
    static void _lobby(GameShell& app, engine::Control& page);
    // meta_pages_raid.cpp
    static void _loadout(GameShell& app, engine::Control& page);
    static void _result(GameShell& app, engine::Control& page);
    // "%s%%" of a share in basis points with two decimals, trailing zeros and point removed
    // (2500 -> "25", 1250 -> "12.5", 5 -> "0.05").
    static std::string _keep_share(std::int64_t bp);
};

}  // namespace game
