#include <gtest/gtest.h>

#include "app/window_root.h"
#include "shell_fixture.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"

namespace game::shell_test {
namespace {

// A deck with a card offer waiting.
class PendingDeck : public RiftCardDeck {
public:
    // Read through the session's deck; while it reports a waiting floor, close_overlay() refuses
    // to close anything.
    std::int64_t pending_floor() const override { return pending; }
    // Public so that a test can drop it to 0 and end the offer after the session has taken
    // ownership of the deck.
    std::int64_t pending = 3;
};

// Windows whose builders note what they were given and put a panel with a button in the middle.
class WindowStackTest : public ShellTest {
protected:
    // Starts the shell with a builder for seven kinds. CONTROL_LAYOUT and RIFT_DECK get none, and
    // later tests use that to see what the shell does by itself.
    GameApp& start_on_lobby() {
        GameApp& shell = start({}, [this](GameApp& a) {
            for (WindowKind kind : {WindowKind::CONFIRM, WindowKind::PROFILE, WindowKind::SETTINGS, WindowKind::BAG, WindowKind::ITEM, WindowKind::RIFT_CHOICE, WindowKind::QUANTITY}) {
                a.register_window(kind, [this](GameShell&, engine::Control& root, WindowKind k, WindowPayload& p) {
                    built.emplace_back(to_string(k));
                    // Points into the payload the stack entry owns, so it may be read only while
                    // that window is open.
                    last_payload = &p;
                    // Centred on the 960 x 540 page: 280 + 400 / 2 = 480 and 170 + 200 / 2 = 270.
                    // The point that beside() returns, 40 in from the corner, therefore lies well
                    // outside it.
                    Kit::panel(&root, {{280, 170}, {400, 200}});
                });
            }
            a.register_page(PageKind::LOBBY, [this](GameShell&, engine::Control&, PageKind) { ++lobby_builds; });
        });
        shell.show_page(PageKind::LOBBY, true);
        // The first show of the page has already counted; from here on the counter holds rebuilds
        // alone.
        lobby_builds = 0;
        return shell;
    }
    // A point of the page beside the windows' panels.
    engine::Vector2 beside() const { return app->overlay_root()->get_global_position() + engine::Vector2{40, 40}; }

    // Names of the built kinds in the order their builders ran.
    std::vector<std::string> built;
    WindowPayload* last_payload = nullptr;
    int lobby_builds = 0;
};

// On a wide screen the page is narrower than the screen: the shade still covers all of it, also
// when the window changes size while a window is open.
TEST_F(WindowStackTest, TheShadeCoversTheWholeScreen) {
    GameApp& shell = start_on_lobby();
    platform.set_window_size(1440, 648);
    frames(1);
    shell.open_window(WindowKind::CONFIRM);
    seconds(0.2);
    // Looks the shade up and measures it afresh on each call, because its rectangle changes with
    // the window size. The shade is the root's first child, beneath the builder's panel.
    const auto shade_rect = [this] { return dynamic_cast<Panel*>(window_root("confirm")->get_child(0))->get_global_rect(); };
    // The height is always 540 units and the width follows the shape of the window: 1440 * 540 /
    // 648 = 1200. In the same way 960 x 720 gives 720, and 2560 x 1080 gives 1280.
    EXPECT_EQ(shade_rect(), (engine::Rect2{0, 0, 1200, 540}));
    platform.set_window_size(960, 720);
    frames(1);
    EXPECT_EQ(shade_rect(), (engine::Rect2{0, 0, 720, 540}));
    platform.set_window_size(2560, 1080);
    frames(1);
    EXPECT_EQ(shade_rect(), (engine::Rect2{0, 0, 1280, 540}));
}

TEST_F(WindowStackTest, AWindowGetsAShadedRootAndRisesIntoPlace) {
    GameApp& shell = start_on_lobby();
    WindowPayload payload;
    payload.title = "标题";
    shell.open_window(WindowKind::CONFIRM, payload);
    ASSERT_EQ(shell.overlays().size(), 1u);
    // A reference into the stack, so every check made through it comes before the next window is
    // opened.
    const OverlayEntry& entry = shell.overlays().back();
    EXPECT_EQ(entry.kind, WindowKind::CONFIRM);
    ASSERT_EQ(entry.root.get(), window_root("confirm"));
    EXPECT_EQ(entry.root->get_size(), (engine::Vector2{960, 540}));
    EXPECT_EQ(entry.root->get_mouse_filter(), engine::MouseFilter::STOP);
    auto* shade = dynamic_cast<Panel*>(entry.root->get_child(0));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->frame().texture_path(), GameApp::SHADE_PICTURE);
    EXPECT_EQ(shade->get_size(), (engine::Vector2{960, 540}));
    EXPECT_EQ(shade->get_mouse_filter(), engine::MouseFilter::IGNORE);
    EXPECT_EQ(built, (std::vector<std::string>{"confirm"}));
    // The builder must receive the entry's own payload rather than the caller's local one, since
    // callbacks may use it long after open_window() has returned.
    ASSERT_EQ(last_payload, entry.payload.get());
    EXPECT_EQ(last_payload->title, "标题");
    EXPECT_EQ(shell.active_root(), entry.root.get());

    // No frame has run since the window opened, so these are the start values of the rise:
    // transparent and displaced by WINDOW_RISE. After 0.2 s it has finished.
    EXPECT_FLOAT_EQ(opacity(entry.root.get()), 0.0f);
    EXPECT_DOUBLE_EQ(entry.root->get_position().y, GameApp::WINDOW_RISE);
    seconds(0.2);
    EXPECT_FLOAT_EQ(opacity(entry.root.get()), 1.0f);
    EXPECT_DOUBLE_EQ(entry.root->get_position().y, 0.0);

    // The bag and the item window have no shade; the layout editor opens without the rise.
    shell.open_window(WindowKind::BAG);
    // One child is the builder's panel alone; a shaded root would hold two, with the shade first.
    EXPECT_EQ(window_root("bag")->get_child_count(), 1);
    EXPECT_EQ(dynamic_cast<Panel*>(window_root("bag")->get_child(0))->frame().texture_path(),
              std::string(Kit::CONTROLS) + "panel_dark.svg");
    shell.open_window(WindowKind::CONTROL_LAYOUT);
    // Read before any time passes: a window that rises would still be at opacity 0 here, as the
    // confirm window was above.
    EXPECT_FLOAT_EQ(opacity(window_root("control_layout")), 1.0f);
    EXPECT_EQ(window_root("control_layout")->get_child_count(), 1) << "a kind without a builder is its shade alone";
}

TEST_F(WindowStackTest, ATapBesideTheTopWindowClosesItAndRunsOnlyItsOnClose) {
    GameApp& shell = start_on_lobby();
    shell.open_window(WindowKind::PROFILE);
    int accepted = 0;
    int closed = 0;
    WindowPayload payload;
    // Counted apart from on_close, to show that a tap beside the window dismisses it without
    // accepting.
    payload.callback = [&] { ++accepted; };
    payload.on_close = [&] { ++closed; };
    shell.open_window(WindowKind::CONFIRM, payload);
    seconds(0.2);
    // A NodeRef turns empty once its node is freed, so the fading root can be watched after its
    // entry has left the stack.
    engine::NodeRef<engine::Control> confirm = window_root("confirm");

    click(beside());
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(shell.overlays().size(), 1u) << "off the stack at once";
    EXPECT_EQ(shell.top_window_kind(), WindowKind::PROFILE);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(dynamic_cast<WindowRoot*>(confirm.get())->is_inert());
    // While it fades it still swallows taps, so the window beneath stays.
    click(beside());
    EXPECT_EQ(shell.overlays().size(), 1u);
    // About halfway through the fall, hence half of WINDOW_DROP; the tolerance allows for whole
    // frames. A further 0.1 s is enough for the root to be freed.
    seconds(0.07);
    EXPECT_NEAR(confirm->get_position().y, GameApp::WINDOW_DROP * 0.5, 1.5);
    seconds(0.1);
    EXPECT_FALSE(confirm);
    EXPECT_EQ(window_root("profile"), shell.overlays().back().root.get());

    click(beside());
    EXPECT_TRUE(shell.overlays().empty());
    // With no window left, the page itself is the active root again.
    EXPECT_EQ(shell.active_root(), shell.page());
}

TEST_F(WindowStackTest, TheFirstTapBesideAnItemWindowLeavesTheBagOpen) {
    GameApp& shell = start_on_lobby();
    shell.open_window(WindowKind::BAG);
    shell.open_item("item_heal_small", ItemContext::RAID);
    seconds(0.2);
    click(beside());
    ASSERT_EQ(shell.overlays().size(), 1u);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::BAG);
    // The item window's root swallows taps until its fade is over, so a second click without this
    // wait would never reach the bag.
    seconds(0.2);
    click(beside());
    EXPECT_TRUE(shell.overlays().empty());
}

TEST_F(WindowStackTest, TheItemWindowTogglesOnTheSameItemAndSwapsOnAnother) {
    GameApp& shell = start_on_lobby();
    shell.open_item("item_heal_small", ItemContext::STASH);
    ASSERT_EQ(shell.top_window_kind(), WindowKind::ITEM);
    EXPECT_EQ(shell.overlays().back().payload->item_id, "item_heal_small");
    EXPECT_EQ(shell.overlays().back().payload->context, ItemContext::STASH);
    // Another item replaces the entry instead of stacking a second one, so the size stays 1. The
    // same call once more finds its own item on top and closes it.
    shell.open_item("item_gel", ItemContext::STASH);
    ASSERT_EQ(shell.overlays().size(), 1u);
    EXPECT_EQ(shell.overlays().back().payload->item_id, "item_gel");
    EXPECT_EQ(window_root("item"), shell.overlays().back().root.get()) << "the new one keeps the kind's name";
    shell.open_item("item_gel", ItemContext::STASH);
    EXPECT_TRUE(shell.overlays().empty());
}

TEST_F(WindowStackTest, ClearingRunsEveryOnCloseBottomFirstWithoutRefusal) {
    GameApp& shell = start_on_lobby();
    std::vector<std::string> order;
    for (WindowKind kind : {WindowKind::PROFILE, WindowKind::RIFT_CHOICE}) {
        WindowPayload payload;
        // The kind is captured by value because the loop variable is gone by the time on_close
        // runs; the order list outlives both windows.
        payload.on_close = [&order, kind] { order.emplace_back(to_string(kind)); };
        shell.open_window(kind, payload);
    }
    auto deck = std::make_unique<PendingDeck>();
    // The session takes ownership of the deck on the next line, so this plain pointer is the
    // test's way to change the offer afterwards.
    PendingDeck* pending = deck.get();
    shell.session()->set_rift_cards(std::move(deck));
    // The refusal must leave everything as it was: both entries stay and no on_close runs.
    shell.close_overlay();
    EXPECT_EQ(shell.overlays().size(), 2u) << "a card offer waits for its choice";
    EXPECT_TRUE(order.empty());
    pending->pending = 0;
    shell.clear_overlays();
    EXPECT_TRUE(shell.overlays().empty());
    EXPECT_EQ(order, (std::vector<std::string>{"profile", "rift_choice"}));
    // Checked without advancing time: clearing removes the roots at once, where a tap beside a
    // window leaves its root to fade.
    EXPECT_EQ(shell.overlay_root()->get_child_count(), 0) << "no fade";
}

TEST_F(WindowStackTest, ShortcutsFillThePayloadOrRefuse) {
    GameApp& shell = start_on_lobby();
    // A maximum of 0 leaves nothing to pick, so a notice appears in place of a window.
    shell.quantity_action("数量", 0, 0, [](std::int64_t) {});
    EXPECT_TRUE(shell.overlays().empty());
    ASSERT_NE(shell.toast_node(), nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(shell.toast_node()->find_child("NoticeText"))->get_text(), GameApp::NOTHING_TO_CHOOSE);

    // Starts at -1, a value the callback is never given, so the 4 below can come only from the
    // call.
    std::int64_t chosen = -1;
    shell.quantity_action("数量", 5, 2, [&](std::int64_t q) { chosen = q; }, [](std::int64_t q) { return q * 10; }, true);
    ASSERT_EQ(shell.top_window_kind(), WindowKind::QUANTITY);
    WindowPayload& quantity = *shell.overlays().back().payload;
    EXPECT_EQ(quantity.title, "数量");
    EXPECT_EQ(quantity.maximum, 5);
    EXPECT_EQ(quantity.initial, 2);
    EXPECT_TRUE(quantity.allow_zero);
    EXPECT_EQ(quantity.price_for_quantity(3), 30);
    quantity.quantity_callback(4);
    EXPECT_EQ(chosen, 4);

    // The loadout: at most the stash's count, less the worn unit.
    shell.clear_overlays();
    const engine::Json& profile = shell.session()->profile();
    const std::string weapon = profile["equipment"]["weapon"].get<std::string>();
    ASSERT_FALSE(weapon.empty());
    shell.edit_loadout(weapon);
    // The count includes the unit being worn: 3 in the stash allow a maximum of 2, and a single
    // one leaves nothing to carry, so no window opens.
    const std::int64_t in_stash = GameSession::item_count(profile["stash"], weapon);
    if (in_stash > 1) {
        ASSERT_EQ(shell.top_window_kind(), WindowKind::QUANTITY);
        EXPECT_EQ(shell.overlays().back().payload->maximum, in_stash - 1);
        EXPECT_EQ(shell.overlays().back().payload->title, "携带 " + shell.item_name(weapon));
    } else {
        EXPECT_TRUE(shell.overlays().empty());
    }
}

TEST_F(WindowStackTest, ActionReportsTheOutcomeAndRebuildsThePage) {
    GameApp& shell = start_on_lobby();
    shell.action(true, "完成");
    EXPECT_EQ(dynamic_cast<Label*>(shell.toast_node()->find_child("NoticeText"))->get_text(), "完成");
    EXPECT_EQ(lobby_builds, 1);
    // A purchase that must fail, made to leave an error text in the session for action(false) to
    // show in place of the success text.
    ASSERT_FALSE(shell.session()->buy("no_such_offer"));
    shell.action(false, "完成");
    EXPECT_EQ(dynamic_cast<Label*>(shell.toast_node()->find_child("NoticeText"))->get_text(),
              shell.session()->last_error());
    // The page is rebuilt after a failure too, so the count goes from 1 to 2.
    EXPECT_EQ(lobby_builds, 2);
}

TEST_F(WindowStackTest, ANoticeShowsForThreeSecondsFadingOverTheLast) {
    GameApp& shell = start_on_lobby();
    // Narrow enough to leave the smallest round margin to check: 500 / 2 - 452 / 2 = 24.
    tree.set_viewport_size({500, 540});
    shell.toast("第一条");
    engine::NodeRef<engine::Control> first = shell.toast_node();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_name(), "SoftNotice");
    EXPECT_EQ(first->get_parent(), shell.notice_root());
    EXPECT_EQ(first->get_rect(), (engine::Rect2{{24, 76}, {452, 54}}));
    auto* text = dynamic_cast<Label*>(first->find_child("NoticeText"));
    ASSERT_NE(text, nullptr);
    // The text sits 20 in from either side, 452 - 2 * 20 = 412, and the notice is 16 higher than
    // its text, 38 + 16 = 54.
    EXPECT_EQ(text->get_rect(), (engine::Rect2{{20, 5}, {412, 38}}));
    EXPECT_DOUBLE_EQ(text->get_font_size(), 19.0);
    EXPECT_EQ(text->get_color(), Kit::YELLOW);
    EXPECT_DOUBLE_EQ(shell.toast_timer(), 3.0);

    // With half a second left the notice is still opaque; a quarter of a second later it is partly
    // faded.
    seconds(2.5);
    EXPECT_FLOAT_EQ(opacity(first.get()), 1.0f);
    seconds(0.25);
    EXPECT_GT(opacity(first.get()), 0.3f);
    EXPECT_LT(opacity(first.get()), 0.8f);
    // A new notice replaces the old one at once; a long one grows downward from y = 76.
    std::string words;
    // Long enough to wrap over several lines, which makes the notice higher than its usual 54.
    for (int i = 0; i < 40; ++i) words += "提示 ";
    shell.toast(words);
    frames(1);
    EXPECT_FALSE(first);
    engine::Control* second = shell.toast_node();
    ASSERT_NE(second, nullptr);
    // The new notice restarts the timer at 3 s, and the single frame since then has already been
    // taken off.
    EXPECT_NEAR(shell.toast_timer(), 3.0 - FRAME, 1e-9);
    EXPECT_DOUBLE_EQ(second->get_position().y, 76.0);
    EXPECT_GT(second->get_size().y, 54.0);
    EXPECT_DOUBLE_EQ(second->get_size().y, second->find_child("NoticeText")->as_control()->get_size().y + 16.0);
    tree.set_viewport_size({960, 540});
    frames(1);
    EXPECT_DOUBLE_EQ(second->get_position().x, 480.0 - 452.0 / 2.0) << "centred again every frame";
    // More than the time left, so this also shows that the timer stops at 0 and does not go
    // negative.
    seconds(3.0);
    EXPECT_EQ(shell.toast_node(), nullptr);
    EXPECT_DOUBLE_EQ(shell.toast_timer(), 0.0);
}

TEST_F(WindowStackTest, TheCardWindowsAndTheLayoutEditorRemoveTheNoticeTheSettingsDoNot) {
    GameApp& shell = start_on_lobby();
    for (WindowKind kind : {WindowKind::SETTINGS, WindowKind::PROFILE}) {
        shell.toast("仍在");
        shell.open_window(kind);
        EXPECT_NE(shell.toast_node(), nullptr) << to_string(kind);
    }
    // RIFT_DECK and CONTROL_LAYOUT have no builder here, and the RIFT_CHOICE one leaves notices
    // alone, so it is the shell that removes them. Each kind gets a fresh notice.
    for (WindowKind kind : {WindowKind::RIFT_CHOICE, WindowKind::RIFT_DECK, WindowKind::CONTROL_LAYOUT}) {
        shell.toast("消失");
        shell.open_window(kind);
        EXPECT_EQ(shell.toast_node(), nullptr) << to_string(kind);
        EXPECT_DOUBLE_EQ(shell.toast_timer(), 0.0);
    }
}

}  // namespace
}  // namespace game::shell_test
