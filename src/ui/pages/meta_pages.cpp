// The camp page dispatcher, the pieces the camp pages share and the lobby.
#include "ui/pages/meta_pages.h"

#include <algorithm>
#include <vector>

#include "shell/game_shell.h"
#include "features/session/bestiary_rules.h"
#include "features/session/profile_value.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/slime_portrait.h"
#include "ui/pages/wallet_add_button.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

// Camp pages whose builders are written elsewhere, with their header.
struct PageHeader {
    PageKind kind;
    std::string_view title;
    std::string_view icon;
};

// build searches this table by kind. The two rows with an empty icon key make _header skip the
// icon and start the title at 22 instead of 64.
constexpr PageHeader OTHER_PAGES[] = {
    {PageKind::SHOP, "布丁商店", "shop"},
    {PageKind::SLIME_DETAIL, "史莱姆详情", "shop"},
    {PageKind::STASH, "我的仓库", "stash"},
    {PageKind::UPGRADES, "成长之树", "upgrade"},
    {PageKind::BESTIARY, "敌方图鉴", ""},
    {PageKind::COLLECTION, "收藏室", ""},
};

constexpr double SQUARE = 66.0;
constexpr double RIGHT_EDGE = 944.0;
// Placed at WALLET_X, the plate spans 598 to 870, which leaves 8 units before the close button,
// whose left edge is 944 - 66 = 878. Widening the wallet or moving the right edge has to keep that
// gap.
constexpr double WALLET_WIDTH = 272.0;

// Reads a whole number from the profile, with 0 both when there is no session and as the fallback
// for a value that cannot be used, so the wallet can be drawn before a profile exists.
std::int64_t balance_of(const GameShell& app, std::string_view key) {
    return app.session() ? ProfileValue::whole_or(app.session()->profile(), key, 0) : 0;
}

// Shows a page from a lobby button, or opens a window unless it is already on top.
std::function<void()> show(GameShell& app, PageKind kind) {
    // The shell is captured by reference, so it has to outlive the button holding this callback;
    // the kind is copied.
    return [&app, kind] { app.show_page(kind); };
}
std::function<void()> open(GameShell& app, WindowKind kind) {
    return [&app, kind] { GameWindows::open(app, kind); };
}

}  // namespace

// LOBBY, LOADOUT and RESULT go to their own builders. Other kinds are looked up in OTHER_PAGES and
// get the shared header plus the notice; a kind that is in neither place leaves the page as it
// was, without an error.
void MetaPages::build(GameShell& app, engine::Control& page, PageKind kind) {
    if (kind == PageKind::LOBBY) return _lobby(app, page);
    if (kind == PageKind::LOADOUT) return _loadout(app, page);
    if (kind == PageKind::RESULT) return _result(app, page);
    for (const PageHeader& other : OTHER_PAGES) {
        if (other.kind != kind) continue;
        _header(app, page, other.title, other.icon);
        Panel* notice = Kit::panel(&page, {(Kit::PAGE_WIDTH - 380.0) / 2.0, 220.0, 380.0, 96.0});
        notice->set_mouse_filter(engine::MouseFilter::IGNORE);
        Kit::label(notice, NOT_AVAILABLE, {0.0, 0.0, 380.0, 96.0}, 26.0, Kit::PAPER, HorizontalAlignment::center)
            ->set_name("NotAvailable");
        return;
    }
}

// ---------------------------------------------------------------- shared pieces

void MetaPages::_header(GameShell& app, engine::Control& parent, std::string_view title, std::string_view icon_key) {
    // The 100 extra units cover the icon and the margins: with an icon the text starts at 64 and
    // stops 14 before the edge, leaving 22 to spare. A title measuring 150 gives a plate of 250,
    // while one measuring 40 is raised to 200. The cap of 560 ends the plate at 576, short of the
    // wallet at 598.
    const double width = std::clamp(Kit::measure(title, Kit::text_style(28.0, Kit::PAPER)).x + 100.0, 200.0, 560.0);
    Panel* plate = Kit::panel(&parent, {16.0, TOP, width, BAR_HEIGHT});
    plate->set_name("TitlePlate");
    double x = 22.0;
    if (!icon_key.empty()) {
        Kit::icon(plate, icon_key, {18.0, 15.0, 36.0, 36.0})->set_name("TitleIcon");
        x = 64.0;
    }
    Kit::label(plate, title, {x, 0.0, width - x - 14.0, BAR_HEIGHT}, 28.0)->set_name("TitleText");
    _wallet(app, parent);
    // The close button and the back button below it do the same thing: both show the lobby.
    Kit::button(&parent, "ClosePage", "", {RIGHT_EDGE - SQUARE, TOP, SQUARE, SQUARE}, show(app, PageKind::LOBBY), "close");
    Kit::button(&parent, "BackLobby", "返回大厅", {16.0, Kit::PAGE_HEIGHT - 16.0 - 58.0, 190.0, 58.0},
                show(app, PageKind::LOBBY), "back");
}

// Draws both balances from one table on a single plate. The values are read once, here, so a
// changed balance appears when the page is built again.
void MetaPages::_wallet(GameShell& app, engine::Control& parent, double x) {
    Panel* plate = Kit::panel(&parent, {x, TOP, WALLET_WIDTH, BAR_HEIGHT});
    plate->set_name("Wallet");
    struct Balance {
        const char* icon;
        const char* name;  // of the label; its clipping box is name + "Box"
        const char* key;
        const char* unit;
        double left;
        double box_width;
        double font_size;
        engine::Color accent;
        const char* add;
        const char* hint;
        WindowKind window;
    };
    // Positions are relative to the plate. The coin entry has its icon at 8 to 36 and its number
    // box at 40 to 110; the gem entry has them at 146 to 174 and 178 to 232. Changing a box width
    // also moves that entry's add button, so check it against the neighbouring entry and the
    // plate's 272.
    const Balance balances[] = {
        {"coin", "Coins", "coins", " 金币", 8.0, 70.0, 22.0, Kit::YELLOW, "AddCoins", "使用钻石兑换金币", WindowKind::EXCHANGE},
        {"gem", "Gems", "gems", " 钻石", 146.0, 54.0, 19.0, Kit::CYAN, "AddGems", "观看广告领取钻石", WindowKind::REWARDED_AD},
    };
    constexpr double MIDDLE = BAR_HEIGHT / 2.0;
    constexpr double ICON = 28.0;
    for (const Balance& b : balances) {
        const std::int64_t value = balance_of(app, b.key);
        Kit::icon(plate, b.icon, {b.left, MIDDLE - ICON / 2.0, ICON, ICON});
        // The balance is clipped to its narrow box, which may reach under the add button's margin;
        // its tooltip has the whole number.
        auto* box = plate->add<engine::Control>(std::string(b.name) + "Box");
        box->set_rect({b.left + ICON + 4.0, 0.0, b.box_width, BAR_HEIGHT});
        box->set_clip_contents(true);
        box->set_tooltip_text(std::to_string(value) + b.unit);
        Kit::label(box, _balance(value), {0.0, 0.0, b.box_width, BAR_HEIGHT}, b.font_size, b.accent)->set_name(b.name);
        // The button starts 8 units before the number box ends: 40 + 70 - 8 = 102 for coins and
        // 178 + 54 - 8 = 224 for gems.
        const double add_x = b.left + ICON + 4.0 + b.box_width - 8.0;
        // The add button becomes a direct child of the plate, not of the clipping box. _lobby
        // relies on this, because it looks for these buttons with a search that does not descend.
        _wallet_add(*plate, b.add, {add_x, MIDDLE - WalletAddButton::SIZE / 2.0}, b.accent, b.hint, open(app, b.window));
    }
}

// Creates the button as a child of the parent and returns a plain pointer to it for further
// wiring; the caller does not own it.
WalletAddButton* MetaPages::_wallet_add(engine::Control& parent, std::string_view key, engine::Vector2 pos,
                                         engine::Color color, std::string_view hint, std::function<void()> callback) {
    auto* button = parent.add<WalletAddButton>(std::string(key));
    button->set_rect({pos, {WalletAddButton::SIZE, WalletAddButton::SIZE}});
    button->accent = color;
    button->set_tooltip_text(std::string(hint));
    // An empty callback is not connected, since calling an empty std::function throws.
    if (callback) button->pressed.connect(std::move(callback));
    return button;
}

// Shortens by integer division, so digits are cut off and the text does not overstate the balance:
// 19999 becomes "1.9万", not "2.0万". A negative value is shown as 0. The tests run from small to
// large, and each branch relies on the earlier ones having returned.
std::string MetaPages::_balance(std::int64_t value) {
    const std::int64_t v = std::max<std::int64_t>(0, value);
    if (v < 10000) return std::to_string(v);
    if (v < 100000) {
        // Counts tenths of 万 (10000): 12345 / 1000 = 12, which is split into "1" and "2" for
        // "1.2万". An exact 10000 keeps its zero and reads "1.0万".
        const std::int64_t tenths = v / 1000;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "万";
    }
    if (v < 1000000) return std::to_string(v / 10000) + "万";
    if (v < 10000000) return std::to_string(v / 1000000) + "百万";
    if (v < 100000000) return std::to_string(v / 10000000) + "千万";
    // There is no larger unit, so the number before 亿 simply grows: 2100000000 gives "21亿".
    return std::to_string(v / 100000000) + "亿";
}

SlimePortrait* MetaPages::_slime(GameShell& app, engine::Control& parent, const Rect2& rect, bool interactive) {
    auto made = std::make_unique<SlimePortrait>();
    // The plain pointer is taken before std::move hands ownership to the parent, as the unique_ptr
    // is empty afterwards. The fields and the rectangle are set before the portrait joins the
    // parent.
    SlimePortrait* portrait = made.get();
    portrait->app = &app;
    portrait->interactive = interactive;
    const auto player = app.session() ? app.session()->selected_player() : nullptr;
    if (player) {
        const std::string path = app.player_portrait(*player);
        // Without a selected player, or with an empty path, the portrait keeps the path it was
        // constructed with.
        if (!path.empty()) portrait->portrait_path = path;
    }
    portrait->set_rect(rect);
    parent.add_child(std::move(made));
    return portrait;
}

// ---------------------------------------------------------------- the lobby

void MetaPages::_lobby(GameShell& app, engine::Control& page) {
    // Collects the lobby's buttons while they are built, so that the loop at the end can give them
    // a shared second action. A new button that should also dismiss the change button has to pass
    // through keep.
    std::vector<engine::Control*> on_page;
    const auto keep = [&on_page](engine::Control* control) {
        on_page.push_back(control);
        return control;
    };

    keep(Kit::button(&page, "Profile", "布丁冒险家", {16.0, TOP, 210.0, BAR_HEIGHT}, open(app, WindowKind::PROFILE), "profile"));
    Button* bestiary =
        Kit::button(&page, "Bestiary", "", {238.0, TOP, SQUARE, SQUARE}, show(app, PageKind::BESTIARY), "bestiary");
    keep(bestiary);
    const bool reward = app.session() && BestiaryRules::available_count(app.session()->profile(), app.catalog()) > 0;
    bestiary->set_tooltip_text(reward ? "图鉴阶段奖励可领取" : "敌方图鉴");
    if (reward) {
        // The marker is a child of the button and sits at its top right corner, reaching 4 units
        // above it and 2 units past its right edge (44 + 24 = 68 against 66).
        Kit::label(bestiary, "●", {SQUARE - 22.0, -4.0, 24.0, 24.0}, 20.0, Kit::YELLOW, HorizontalAlignment::center)
            ->set_name("BestiaryRewardMarker");
    }
    // The collection room's entry, 12 units right of the bestiary.
    keep(CollectionPage::lobby_entry(app, page));

    _wallet(app, page);
    if (engine::Node* wallet = page.find_child("Wallet", false)) {
        for (const char* add : {"AddCoins", "AddGems"}) {
            if (auto* button = dynamic_cast<engine::Control*>(wallet->find_child(add, false))) keep(button);
        }
    }
    Button* settings =
        Kit::button(&page, "Settings", "", {RIGHT_EDGE - SQUARE, TOP, SQUARE, SQUARE}, open(app, WindowKind::SETTINGS), "settings");
    settings->set_tooltip_text("设置");
    keep(settings);

    SlimePortrait* portrait = _slime(app, page, {330.0, 112.0, 300.0, 250.0}, true);
    Panel* plate = Kit::panel(&page, {380.0, 372.0, 200.0, 46.0});
    plate->set_name("SlimeName");
    plate->set_mouse_filter(engine::MouseFilter::IGNORE);
    Kit::label(plate, app.player_name(), {0.0, 0.0, 200.0, 46.0}, 22.0, Kit::PAPER, HorizontalAlignment::center);
    Button* change = Kit::button(&page, "ChangeSlime", "更换", {420.0, 426.0, 120.0, 46.0}, open(app, WindowKind::SLIME_SELECT));
    // The button starts hidden, and the portrait is given a pointer to it on the next line.
    change->hide();
    portrait->change_button = change;
    keep(change);

    struct Entry {
        const char* name;
        const char* text;
        const char* icon;
        std::function<void()> press;
    };
    const Entry column[] = {
        {"Daily", "签到", "daily", open(app, WindowKind::DAILY)},
        {"Shop", "商城", "shop", show(app, PageKind::SHOP)},
        {"Stash", "仓库", "stash", show(app, PageKind::STASH)},
        {"Upgrades", "升级", "upgrade", show(app, PageKind::UPGRADES)},
    };
    // Rows are 62 high with a step of 74, so the tops are 112, 186, 260 and 334 and the column
    // ends at 396.
    double y = 112.0;
    for (const Entry& entry : column) {
        keep(Kit::button(&page, entry.name, entry.text, {RIGHT_EDGE - 176.0, y, 176.0, 62.0}, entry.press, entry.icon,
                         "dark", 22.0));
        y += 74.0;
    }
    // Loot that did not fit the stash blocks every departure until it is claimed: the stash
    // entry says it waits, so the refusal leads somewhere.
    if (app.session() && !ProfileValue::member(app.session()->profile(), "pending_loot").empty()) {
        // The entry is found by its name "Stash", so this has to run after the column is built,
        // and renaming that row would silently drop the marker.
        if (auto* stash = dynamic_cast<Button*>(page.find_child("Stash", false))) {
            stash->set_tooltip_text("暂存战利品待领取");
            Kit::label(stash, "●", {176.0 - 22.0, -4.0, 24.0, 24.0}, 20.0, Kit::YELLOW, HorizontalAlignment::center)
                ->set_name("PendingLootMarker");
        }
    }
    keep(Kit::button(&page, "StartRaid", "开始对局", {RIGHT_EDGE - 236.0, Kit::PAGE_HEIGHT - 16.0 - 80.0, 236.0, 80.0},
                     show(app, PageKind::LOADOUT), "depart", "primary", 30.0));

    // Any lobby button also sends the change button away, after its own action.
    engine::NodeRef<SlimePortrait> held = portrait;
    for (engine::Control* control : on_page) {
        if (auto* button = dynamic_cast<BaseButton*>(control)) {
            button->pressed.connect([held] {
                if (held) held->dismiss_change_button();
            });
        }
    }
}

}  // namespace game
