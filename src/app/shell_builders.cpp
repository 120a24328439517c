/*
 * Connects the shell to the game's UI by handing GameApp a builder function for each page, window
 * and HUD, and the list of screenshot kinds. General builders go in first and specific ones
 * replace them, so the order of registration decides which one is used. The screenshot list comes
 * from one helper, so the names reported and the kinds registered always agree.
 */
#include "app/shell_builders.h"

#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "ui/captures/camp_captures.h"
#include "ui/captures/camp_reward_captures.h"
#include "ui/captures/layout_captures.h"
#include "ui/captures/raid_captures.h"
#include "ui/captures/rift_captures.h"
#include "ui/captures/shop_captures.h"
#include "ui/captures/stash_captures.h"
#include "ui/captures/summon_captures.h"
#include "ui/captures/upgrades_captures.h"
#include "ui/captures/wallet_captures.h"
#include "ui/hud/raid_hud.h"
#include "ui/pages/bestiary_page.h"
#include "ui/pages/collection_page.h"
#include "ui/pages/meta_pages.h"
#include "ui/pages/shop_page.h"
#include "ui/pages/slime_detail_page.h"
#include "ui/pages/stash_page.h"
#include "ui/pages/upgrades_page.h"
#include "ui/windows/bag_window.h"
#include "ui/windows/bulk_sell_window.h"
#include "ui/windows/control_layout_editor.h"
#include "ui/windows/exchange_window.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/item_window.h"
#include "ui/windows/rewarded_ad_window.h"
#include "ui/windows/rift_choice_panel.h"
#include "ui/windows/rift_deck_panel.h"
#include "ui/windows/sign_in_window.h"
#include "ui/windows/summon_detail_window.h"
#include "ui/windows/summon_exchange_window.h"
#include "ui/windows/summon_windows.h"

namespace game {

namespace {

// The screenshot kinds the UI's builders set up, each with its steps.
std::vector<CaptureKind> capture_kinds() {
    std::vector<CaptureKind> all;
    // The elements of a braced list are const, so `kinds` is a copy of each one, and the moves
    // below empty that copy.
    for (auto kinds : {CampCaptures::kinds(), RiftCaptures::kinds(), RaidCaptures::kinds(), StashCaptures::kinds(),
                       ShopCaptures::kinds(), UpgradesCaptures::kinds(), CampRewardCaptures::kinds(),
                       LayoutCaptures::kinds(),
                       SummonCaptures::kinds()}) {
        for (CaptureKind& kind : kinds) all.push_back(std::move(kind));
    }
    // Appended after the others, so these names come last in capture_names() too.
    for (CaptureKind& kind : WalletCaptures::kinds()) all.push_back(std::move(kind));
    return all;
}

}  // namespace

// Builds the whole list just to read its names. It needs no GameApp, so it can be called before
// one exists.
std::vector<std::string> ShellBuilders::capture_names() {
    std::vector<std::string> names;
    for (const CaptureKind& kind : capture_kinds()) names.push_back(kind.name);
    return names;
}

void ShellBuilders::install(GameApp& app) {
    // Every window kind and camp page first: a kind whose builder is not written yet shows a
    // "not available" notice. A builder registered below replaces the one of its kind.
    for (WindowKind kind : GameWindows::kinds()) app.register_window(kind, &GameWindows::build);
    // This loop and the one above must stay ahead of the single registrations: run later, they
    // would put the general builder back over a specific one.
    for (PageKind kind : MetaPages::KINDS) app.register_page(kind, &MetaPages::build);
    // From here on each call passes only a function's address, so no page or window is built
    // during install().
    app.register_page(PageKind::UPGRADES, &UpgradesPage::build);
    app.register_window(WindowKind::RIFT_CHOICE, &RiftChoicePanel::build);
    app.register_window(WindowKind::RIFT_DECK, &RiftDeckPanel::build);
    app.register_page(PageKind::SHOP, &ShopPage::build);
    app.register_page(PageKind::SLIME_DETAIL, &SlimeDetailPage::build);
    app.register_page(PageKind::BESTIARY, &BestiaryPage::framed);
    app.register_page(PageKind::COLLECTION, &CollectionPage::framed);
    app.register_window(WindowKind::DAILY, &SignInWindow::build);
    app.register_window(WindowKind::CONTROL_LAYOUT, &ControlLayoutEditor::build);
    // The HUD is not looked up by kind, so it has a setter of its own.
    app.set_hud_builder(&RaidHud::make);
    app.register_page(PageKind::STASH, &StashPage::build);
    app.register_window(WindowKind::BAG, &BagWindow::build);
    app.register_window(WindowKind::ITEM, &ItemWindow::build);
    app.register_window(WindowKind::BULK_SELL, &BulkSellWindow::build);
    app.register_window(WindowKind::EXCHANGE, &ExchangeWindow::build);
    app.register_window(WindowKind::REWARDED_AD, &RewardedAdWindow::build);
    // SUMMON_RESULT and SUMMON_TEN_RESULT below use this same builder, so a change to it reaches
    // all three windows.
    app.register_window(WindowKind::SUMMON_ODDS, &SummonWindows::build);
    app.register_window(WindowKind::SUMMON_DETAIL, &SummonDetailWindow::build);
    app.register_window(WindowKind::SUMMON_EXCHANGE, &SummonExchangeWindow::build);
    app.register_window(WindowKind::SUMMON_RESULT, &SummonWindows::build);
    app.register_window(WindowKind::SUMMON_TEN_RESULT, &SummonWindows::build);
    // The list is made afresh for this loop and lives until the loop ends, so its entries can be
    // moved into the app instead of copied.
    for (CaptureKind& kind : capture_kinds()) app.register_capture(std::move(kind));
}

}  // namespace game
