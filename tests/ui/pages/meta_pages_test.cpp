/*
 * Checks how coin and gem balances are shortened, how the wallet shows them, and where the lobby
 * buttons lead. The balance test calls the formatter directly, while the others start the camp
 * shell and drive it with taps or raw mouse events. Where a tap changes the page, settle_down()
 * runs before the page is read.
 */
#include <gtest/gtest.h>

#include "ui/camp_fixture.h"
#include "ui/pages/meta_pages.h"
#include "ui/pages/wallet_add_button.h"

namespace game::camp_test {
namespace {

class MetaPagesTest : public CampTest {};

// Below 10000 the number stays whole. From there one decimal is kept up to 99999, and beyond that
// only whole units. 19999 is 1.9999 units and is cut to 1.9, as rounding to 2.0 would promise more
// than the player has. A negative balance shows as 0.
TEST(MetaPagesBalance, BalancesAreCutNotRounded) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},           {9999, "9999"},         {10000, "1.0万"},      {19999, "1.9万"},
        {99999, "9.9万"},   {100000, "10万"},       {999999, "99万"},      {1000000, "1百万"},
        {1500000, "1百万"}, {10000000, "1千万"},    {100000000, "1亿"},    {2147483647, "21亿"},
        {-5, "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(MetaPages::_balance(value), text) << value;
}

TEST_F(MetaPagesTest, TheWalletShowsBothBalancesWithTheWholeNumberInTheTooltip) {
    edit_profile([](engine::Json& p) {
        // Both balances are long enough to be shortened on the label, so only the tooltip can show
        // the full number.
        p["coins"] = 19999;
        p["gems"] = 1234567;
    });
    start_camp();
    EXPECT_EQ(text("Coins"), "1.9万");
    EXPECT_EQ(text("Gems"), "1百万");
    EXPECT_EQ(as<engine::Control>("CoinsBox")->get_tooltip_text(), "19999 金币");
    EXPECT_EQ(as<engine::Control>("GemsBox")->get_tooltip_text(), "1234567 钻石");
    EXPECT_TRUE(as<engine::Control>("CoinsBox")->is_clipping_contents());
    auto* coins = as<WalletAddButton>("AddCoins");
    auto* gems = as<WalletAddButton>("AddGems");
    EXPECT_EQ(coins->get_size(), (engine::Vector2{48, 48}));
    EXPECT_EQ(coins->get_tooltip_text(), "使用钻石兑换金币");
    EXPECT_EQ(gems->get_tooltip_text(), "观看广告领取钻石");
    // Idle, the border is grey and the plus in the accent; pressed, the square fills with it.
    EXPECT_EQ(coins->look().border, Kit::MUTED);
    EXPECT_EQ(coins->look().plus, Kit::YELLOW);
    EXPECT_EQ(gems->look().plus, Kit::CYAN);
    // Sent as a bare press without its release, because the pressed look exists only between the
    // two.
    tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true,
                                                          coins->get_global_rect().center(), engine::MOUSE_MASK_LEFT));
    EXPECT_EQ(coins->look().fill, Kit::YELLOW);
    EXPECT_EQ(coins->look().plus, Kit::INK);
    // The release over the same button completes the click. The window it opens is read one frame
    // later.
    tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false,
                                                          coins->get_global_rect().center(), 0));
    frames(1);
    EXPECT_EQ(app->top_window_kind(), WindowKind::EXCHANGE);
    EXPECT_EQ(text("Title"), "钻石兑换金币");
}

TEST_F(MetaPagesTest, EveryLobbyButtonLeadsSomewhereAndNothingBreaks) {
    start_camp();
    const struct {
        const char* button;
        const char* page;    // the page afterwards
        const char* window;  // the window afterwards, or ""
    } cases[] = {
        {"Profile", "lobby", "profile"},      {"Settings", "lobby", "settings"},  {"Daily", "lobby", "daily"},
        {"AddCoins", "lobby", "exchange"},    {"AddGems", "lobby", "rewarded_ad"}, {"Bestiary", "bestiary", ""},
        {"CollectionRoom", "collection", ""}, {"Shop", "shop", ""},               {"Stash", "stash", ""},
        {"Upgrades", "upgrades", ""},         {"StartRaid", "loadout", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case starts from the lobby again, whatever the case before it left open.
        app->show_page(PageKind::LOBBY, true);
        tap(c.button);
        settle_down();
        EXPECT_EQ(to_string(app->page_kind()), c.page);
        EXPECT_EQ(to_string(app->top_window_kind()), c.window);
        // Only cases that changed the page need a way back. The loadout page is left out of this
        // check.
        if (*c.window == '\0' && std::string(c.page) != "loadout") {
            // Every camp page has its header, which leads back.
            EXPECT_NE(node("Wallet"), nullptr);
            tap("BackLobby");
            settle_down();
            EXPECT_EQ(app->page_kind(), PageKind::LOBBY);
        }
        // Removes the window a case may have opened, so it cannot take the next tap or be read as
        // its result.
        app->clear_overlays();
    }
    app->show_page(PageKind::LOBBY, true);
    EXPECT_EQ(as<Button>("Bestiary")->get_tooltip_text(), "敌方图鉴");
    EXPECT_EQ(node("BestiaryRewardMarker"), nullptr);

    // The headers of the camp pages.
    app->show_page(PageKind::UPGRADES, true);
    EXPECT_EQ(text("TitleText"), "成长之树");
    EXPECT_NE(node("TitleIcon"), nullptr);
    app->show_page(PageKind::BESTIARY, true);
    EXPECT_EQ(text("TitleText"), "敌方图鉴");
    EXPECT_EQ(node("TitleIcon"), nullptr);
    tap("ClosePage");
    settle_down();
    EXPECT_EQ(app->page_kind(), PageKind::LOBBY);

    // No kind at all shows nothing new.
    app->show_page(PageKind::NONE, true);
    // Asking for no page leaves the current one in place instead of emptying the screen.
    EXPECT_EQ(app->page_kind(), PageKind::LOBBY);
}

}  // namespace
}  // namespace game::camp_test
