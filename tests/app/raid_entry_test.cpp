#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_director.h"
#include "features/raid/views/raid_world_node.h"
#include "features/session/memory_save_file_system.h"
#include "platform/ads/rewarded_ad_service.h"
#include "shell_fixture.h"
#include "ui/kit/label.h"

namespace game::shell_test {
namespace {

using engine::Key;

// What a test HUD was asked to do, and what its controls report.
struct HudState {
    engine::Vector2 stick;
    bool attack = false;
    // Presses not yet consumed; the port reports them together as a single press.
    int presses = 0;
    bool ground_skill = false;
    bool locked = false;
    // Counts calls rather than holding a flag, so a test can tell that a HUD already replaced was
    // told to let go.
    int releases = 0;
    int scalings = 0;
};

// Answers the shell from a HudState that the test also holds. The state is shared, so it can still
// be read after the shell has dropped the HUD and its port.
class TestHudPort : public RaidHudPort {
public:
    explicit TestHudPort(std::shared_ptr<HudState> state) : state_(std::move(state)) {}
    engine::Vector2 stick_direction() const override { return state_->stick; }
    bool attack_held() const override { return state_->attack; }
    // Drains the whole count at once: with presses at 3 the first call returns true and the next
    // returns false.
    bool consume_attack_press() override {
        const bool pressed = state_->presses > 0;
        state_->presses = 0;
        return pressed;
    }
    bool has_ground_skill() const override { return state_->ground_skill; }
    void set_locked(bool locked) override {
        state_->locked = locked;
        // Locking drops whatever was held, so a stick pushed before a window opened cannot carry
        // on afterwards. Unlocking restores nothing.
        if (locked) release_inputs();
    }
    // Clears the inputs but leaves ground_skill and locked alone, since those describe the HUD and
    // not what the player is holding.
    void release_inputs() override {
        ++state_->releases;
        state_->stick = {};
        state_->attack = false;
        state_->presses = 0;
    }
    void apply_control_scale() override { ++state_->scalings; }

private:
    std::shared_ptr<HudState> state_;
};

// Adds a recording HUD and recording pages to the shell fixture, with helpers that bring a test to
// the lobby or into a running raid.
class RaidEntryTest : public ShellTest {
protected:
    // Leaves the shell on the lobby with no raid started. `extra` becomes command-line arguments,
    // and `configure` gets the app while it is still being set up.
    GameApp& start_in_camp(std::vector<std::string> extra = {}, const std::function<void(GameApp&)>& configure = {}) {
        GameApp& shell = start(std::move(extra), [&](GameApp& a) {
            // Each HUD gets a fresh state appended to huds, so a rebuild shows as one more entry
            // and the states of earlier HUDs stay readable.
            a.set_hud_builder([this](GameShell&, engine::Vector2) {
                auto state = std::make_shared<HudState>();
                huds.push_back(state);
                return RaidHudParts{std::make_unique<engine::Control>("RaidHUD"), std::make_unique<TestHudPort>(state)};
            });
            // These page builders add no controls and just note the page's name, which lets a test
            // see which page was built last.
            for (PageKind kind : {PageKind::LOBBY, PageKind::RESULT}) {
                a.register_page(kind, [this](GameShell&, engine::Control&, PageKind k) { pages.emplace_back(to_string(k)); });
            }
            // Runs after the HUD and page builders are in place, so a test can add to or replace
            // this setup, for example with its own save files.
            if (configure) configure(a);
        });
        shell.show_page(PageKind::LOBBY, true);
        return shell;
    }
    // A raid on the static test map, its page shown and its switch over.
    GameApp& in_raid(std::vector<std::string> extra = {}) {
        GameApp& shell = start_in_camp(std::move(extra));
        shell.start_raid("map_test");
        // Long enough for the whole switch: the lobby fades out, the page changes and the raid
        // fades in. The two checks below catch a switch that has become slower.
        seconds(0.4);
        EXPECT_EQ(shell.page_kind(), PageKind::RAID);
        EXPECT_FALSE(shell.transitioning());
        return shell;
    }
    // Text of the notice on screen, or an empty string when there is no toast, so a missing notice
    // fails a comparison.
    std::string notice() const {
        return app->toast_node() ? dynamic_cast<Label*>(app->toast_node()->find_child("NoticeText"))->get_text() : "";
    }
    // Valid only while the shell has a world, so not before a raid starts or after it has been
    // left.
    RaidWorld& w() const { return *app->world(); }
    // The newest HUD's state. Needs a HUD to have been built; after a resize it is the
    // replacement's state, and the old one has to be kept by the caller.
    HudState& hud() const { return *huds.back(); }
    // Compares each axis within 1e-9, because normalised directions such as the square root of 0.5
    // need not match to the last bit.
    static bool near(engine::Vector2 a, engine::Vector2 b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; }
    // A generated map whose world cannot set up: the rift, with the controller seam emptied on the
    // shell's new worlds.
    static std::string map_refused(GameApp& shell) {
        // The hook stays set for later worlds too, yet map_test can still be entered afterwards,
        // so it refuses the generated map without spoiling the static one.
        shell.configure_world = [](RaidWorld& world) {
            world.set_controller_factory([](std::string_view) { return std::unique_ptr<RaidMapController>(); });
        };
        return "map_rift";
    }

    // One entry per HUD built, oldest first.
    std::vector<std::shared_ptr<HudState>> huds;
    std::vector<std::string> pages;
};

TEST_F(RaidEntryTest, TheDepartureConfirmationStartsOneRaidOnTheOverriddenMap) {
    GameApp& shell = start_in_camp({"--raid-map=map_test"});
    // The override applies at departure and leaves the lobby's own selection as it was.
    ASSERT_EQ(shell.selected_map_id, "map_forest");
    const std::int64_t coins = shell.session()->profile()["coins"].get<std::int64_t>();
    shell.request_departure();
    ASSERT_EQ(shell.top_window_kind(), WindowKind::CONFIRM);
    WindowPayload& confirm = *shell.overlays().back().payload;
    EXPECT_EQ(confirm.title, "确认远征？");
    const std::string name = shell.catalog().text(shell.catalog().get<MapDef>("map_test")->name_key());
    // The price quoted is that of the overridden map, 0 gold, not that of the selected forest.
    EXPECT_EQ(confirm.message, name + " · 本次消耗 0 金币\n当前持有 " + std::to_string(coins) + " 金币，是否确认出发？");

    shell.request_departure();
    EXPECT_EQ(shell.overlays().size(), 1u) << "nothing while a window is open";
    // `confirm` refers into the open window's payload, so the callback is copied out before
    // closing the window can invalidate it.
    const std::function<void()> accept = confirm.callback;
    shell.close_overlay(true);
    // Accepting twice stands for a double tap. The second call must not build another world, which
    // the count below confirms.
    accept();
    accept();
    ASSERT_NE(shell.world(), nullptr);
    EXPECT_EQ(shell.world()->map_id(), "map_test");
    EXPECT_EQ(shell.session()->raid.map_id, "map_test");
    int worlds = 0;
    // Matches by prefix, so a second world node given a suffixed name would be counted as well.
    for (engine::Node* child : shell.get_children()) worlds += child->get_name().rfind("RaidWorld", 0) == 0;
    EXPECT_EQ(worlds, 1);
    seconds(0.4);
    EXPECT_EQ(shell.page_kind(), PageKind::RAID);
    // The mark is already in the stored profile, so the departure was saved and does not exist
    // only in memory.
    EXPECT_TRUE(stored_profile()["active_raid"].get<bool>());
}

TEST_F(RaidEntryTest, TheRaidPageShowsTheWorldBeneathTheHudAndWindows) {
    GameApp& shell = start_in_camp();
    shell.start_raid("map_test");
    ASSERT_NE(shell.world_node(), nullptr);
    EXPECT_EQ(shell.world_node()->get_name(), RaidWorldNode::NODE_NAME);
    EXPECT_EQ(shell.world_node()->get_parent(), &shell);
    EXPECT_NE(shell.world_node()->find_child("Player"), nullptr);
    EXPECT_TRUE(w().input_blocked()) << "no input while the page switches";
    // Twelve frames are enough for the page to change but not for the switch to end, so the HUD
    // exists here and is still locked.
    frames(12);
    ASSERT_EQ(shell.page_kind(), PageKind::RAID);
    ASSERT_NE(shell.hud(), nullptr);
    EXPECT_TRUE(hud().locked);
    EXPECT_EQ(shell.hud()->get_parent(), shell.ui_root());
    // An index exactly one below the overlay root puts the HUD directly beneath the windows, with
    // nothing between them.
    EXPECT_EQ(shell.hud()->get_index() + 1, shell.overlay_root()->get_index());
    EXPECT_EQ(shell.hud()->get_rect(), (engine::Rect2{{}, tree.get_viewport_size()}));
    // The backdrop has to be hidden and the page empty, or they would cover the world drawn
    // beneath the interface.
    EXPECT_FALSE(shell.backdrop()->is_visible());
    EXPECT_EQ(shell.page()->get_child_count(), 0);
    EXPECT_EQ(shell.audio()->scene(), AudioDirector::Scene::RAID);
    EXPECT_EQ(shell.audio()->world(), shell.world());
    seconds(0.3);
    EXPECT_FALSE(w().input_blocked());
    EXPECT_FALSE(w().paused());
    EXPECT_FALSE(hud().locked);
}

TEST_F(RaidEntryTest, KeysAndTheStickMoveThePlayerOnceEveryKeyWasReleased) {
    GameApp& shell = in_raid();
    // With no key held, one frame is enough to lower the gate left by the entry.
    frames(1);
    EXPECT_FALSE(shell.key_release_gate());
    // Keys and stick are added, and the sum is scaled down only when longer than 1; y grows
    // downwards. W and D give (1, -1), scaled to about (0.71, -0.71). The stick alone at (0, -0.5)
    // keeps its half speed. D with the stick at (0.6, 0.8) gives (1.6, 0.8), of length about 1.79,
    // so the result is about (0.89, 0.45).
    const struct {
        std::vector<Key> keys;
        engine::Vector2 stick;
        engine::Vector2 move;
    } cases[] = {
        {{Key::D}, {}, {1, 0}},
        {{Key::W, Key::D}, {}, {std::sqrt(0.5), -std::sqrt(0.5)}},
        {{Key::LEFT, Key::DOWN}, {}, {-std::sqrt(0.5), std::sqrt(0.5)}},
        {{Key::A, Key::D}, {}, {0, 0}},
        {{}, {0, -0.5}, {0, -0.5}},
        {{Key::D}, {0.6, 0.8}, {1.6 / std::hypot(1.6, 0.8), 0.8 / std::hypot(1.6, 0.8)}},
    };
    for (const auto& c : cases) {
        for (Key k : c.keys) key(k, true);
        hud().stick = c.stick;
        frames(1);
        EXPECT_TRUE(near(w().move_input(), c.move)) << w().move_input().x << ", " << w().move_input().y;
        for (Key k : c.keys) key(k, false);
    }
    // The last case left the stick pushed. From here the attack is tried from each source alone,
    // first Space and then the HUD's button.
    hud().stick = {};
    key(Key::SPACE, true);
    frames(1);
    EXPECT_TRUE(w().attack_held());
    key(Key::SPACE, false);
    hud().attack = true;
    frames(1);
    EXPECT_TRUE(w().attack_held());
    hud().attack = false;

    // Holding D while a window closes: still until every key has been let go once.
    key(Key::D, true);
    frames(1);
    tap_key(Key::B);
    ASSERT_EQ(shell.top_window_kind(), WindowKind::BAG);
    EXPECT_TRUE(w().input_blocked());
    EXPECT_TRUE(near(w().move_input(), {}));
    shell.close_overlay(true);
    EXPECT_FALSE(w().input_blocked());
    // The block goes with the window, but the gate outlasts it: D has been down throughout, and
    // more frames alone must not make it count.
    frames(5);
    EXPECT_TRUE(near(w().move_input(), {}));
    EXPECT_TRUE(shell.key_release_gate());
    key(Key::SPACE, true);
    frames(1);
    EXPECT_FALSE(w().attack_held()) << "Space while the gate is up";
    // D and Space both have to be up in the same frame for the gate to fall. A fresh press of D
    // then moves the player again.
    key(Key::D, false);
    key(Key::SPACE, false);
    frames(1);
    EXPECT_FALSE(shell.key_release_gate());
    key(Key::D, true);
    frames(1);
    EXPECT_TRUE(near(w().move_input(), {1, 0}));
}

TEST_F(RaidEntryTest, WindowsBlockPauseAndSilenceTheRaidAsTheyRequire) {
    GameApp& shell = in_raid();
    // Every kind listed blocks input and locks the HUD; the columns hold what differs. Settings
    // and the control layout pause the world and silence it, the two rift windows pause it with
    // the sound left on, and the rest let the raid run on.
    const struct {
        WindowKind kind;
        bool paused;
        bool silenced;
    } cases[] = {{WindowKind::BAG, false, false},       {WindowKind::ITEM, false, false},
                 {WindowKind::MAP, false, false},       {WindowKind::CONFIRM, false, false},
                 {WindowKind::SETTINGS, true, true},    {WindowKind::CONTROL_LAYOUT, true, true},
                 {WindowKind::RIFT_DECK, true, false},  {WindowKind::RIFT_CHOICE, true, false}};
    for (const auto& c : cases) {
        shell.open_window(c.kind);
        EXPECT_TRUE(w().input_blocked()) << to_string(c.kind);
        EXPECT_TRUE(hud().locked) << to_string(c.kind);
        EXPECT_EQ(w().paused(), c.paused) << to_string(c.kind);
        EXPECT_EQ(shell.audio()->raid_paused(), c.silenced) << to_string(c.kind);
        shell.close_overlay(true);
        EXPECT_FALSE(w().input_blocked()) << to_string(c.kind);
        EXPECT_FALSE(w().paused()) << to_string(c.kind);
        EXPECT_FALSE(shell.audio()->raid_paused()) << to_string(c.kind);
        EXPECT_FALSE(hud().locked);
    }
    // The lock follows what remains once the top window has gone with its fade.
    shell.open_window(WindowKind::BAG);
    // Settings on top of the bag: the pause comes from the upper window, so closing it must lift
    // the pause while the bag goes on blocking input.
    shell.open_window(WindowKind::SETTINGS);
    EXPECT_TRUE(w().paused());
    shell.close_overlay();
    seconds(0.2);
    EXPECT_FALSE(w().paused());
    EXPECT_TRUE(w().input_blocked());
}

TEST_F(RaidEntryTest, RaidKeysOpenTheirWindowsAndEscapeGoesBack) {
    GameApp& shell = in_raid();
    tap_key(Key::M);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::MAP);
    tap_key(Key::B);
    EXPECT_EQ(shell.overlays().size(), 1u) << "raid keys wait while a window is open";
    tap_key(Key::ESCAPE);
    EXPECT_TRUE(shell.overlays().empty());
    // With no window left to close, Escape opens the settings instead.
    tap_key(Key::ESCAPE);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::SETTINGS);
    EXPECT_TRUE(w().paused());
    seconds(0.2);
    tap_key(Key::ESCAPE);
    seconds(0.2);
    EXPECT_TRUE(shell.overlays().empty());
    EXPECT_FALSE(w().paused());
    EXPECT_EQ(shell.page_kind(), PageKind::RAID);
}

TEST_F(RaidEntryTest, LosingFocusInARaidOpensOneSettingsWindow) {
    GameApp& shell = in_raid();
    tree.notify_focus_out();
    // The second loss finds the settings already open and must not stack another window.
    tree.notify_focus_out();
    ASSERT_EQ(shell.overlays().size(), 1u);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::SETTINGS);
    EXPECT_TRUE(w().paused());
    EXPECT_TRUE(shell.audio()->is_suspended());
    tree.notify_focus_in();
    EXPECT_TRUE(w().paused()) << "the settings window keeps it paused";
}

TEST_F(RaidEntryTest, FocusLostDuringTheSwitchIntoARaidPausesItOnceShown) {
    GameApp& shell = start_in_camp();
    shell.start_raid("map_test");
    frames(2);
    ASSERT_EQ(shell.page_kind(), PageKind::LOBBY) << "still fading the lobby out";
    tree.notify_focus_out();
    // No settings window can open in the middle of a switch, so the loss is remembered while the
    // world is paused directly. Once the raid is shown, the window takes over the pause and the
    // flag is cleared.
    EXPECT_TRUE(shell.pause_after_transition());
    EXPECT_TRUE(w().paused());
    seconds(0.4);
    EXPECT_EQ(shell.page_kind(), PageKind::RAID);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::SETTINGS);
    EXPECT_TRUE(w().paused());
    EXPECT_FALSE(shell.pause_after_transition());
}

TEST_F(RaidEntryTest, AStaleFocusLossIsForgottenAtTheEndOfASwitch) {
    GameApp& shell = in_raid();
    shell.show_page(PageKind::LOBBY);
    frames(12);
    // The loss arrives partway through the way out of the raid. Were it kept, the settings would
    // open over the lobby or over a later raid.
    tree.notify_focus_out();
    seconds(0.3);
    EXPECT_EQ(shell.page_kind(), PageKind::LOBBY);
    EXPECT_FALSE(shell.pause_after_transition());
    EXPECT_TRUE(shell.overlays().empty());
}

TEST_F(RaidEntryTest, AResizeRebuildsTheHudAndLetsEveryInputGo) {
    GameApp& shell = in_raid();
    // Lets the gate left by the entry fall first, so the gate seen after the resize was raised by
    // the resize.
    frames(1);
    // A NodeRef turns false once its node is freed, which is how the end of the old HUD is seen
    // below.
    engine::NodeRef<engine::Control> before = shell.hud();
    std::shared_ptr<HudState> old_state = huds.back();
    tree.set_viewport_size({1200, 540});
    ASSERT_NE(shell.hud(), before.get());
    EXPECT_EQ(huds.size(), 2u);
    EXPECT_GE(old_state->releases, 1);
    EXPECT_TRUE(shell.key_release_gate());
    EXPECT_EQ(shell.hud()->get_rect(), (engine::Rect2{{}, {1200, 540}}));
    EXPECT_EQ(shell.hud()->get_index() + 1, shell.overlay_root()->get_index());
    // The old HUD is replaced at once, but its release is checked only after a frame has run.
    frames(1);
    EXPECT_FALSE(before);
}

TEST_F(RaidEntryTest, LeavingTheRaidFreesTheWorldAndANewRaidBuildsAnother) {
    GameApp& shell = in_raid();
    // Held as a NodeRef so that the test can ask whether the node was freed without keeping it
    // alive.
    engine::NodeRef<engine::Node> first = shell.world_node();
    ASSERT_TRUE(shell.session()->settle(false, "结算测试")) << shell.session()->last_error();
    seconds(0.5);
    EXPECT_EQ(shell.page_kind(), PageKind::RESULT);
    EXPECT_EQ(pages.back(), "result");
    EXPECT_EQ(shell.world(), nullptr);
    EXPECT_EQ(shell.hud(), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(shell.last_result.reason, "结算测试");
    shell.start_raid("map_test");
    ASSERT_NE(shell.world_node(), nullptr);
    EXPECT_NE(shell.world_node(), first.get());
}

TEST_F(RaidEntryTest, ARefusedEntryShowsItsNoticeAndTakesNothing) {
    // Written before the shell starts, since the shell loads the profile then. Ten coins are meant
    // to fall short of the forest's price; map_test would cost nothing.
    write_profile([](engine::Json& profile) { profile["coins"] = 10; });
    GameApp& shell = start_in_camp();
    // Taken after the start, so the later comparison covers the refused entry alone.
    const engine::Json before = stored_profile();
    shell.start_raid("map_forest");
    EXPECT_EQ(shell.world(), nullptr);
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(notice(), shell.session()->last_error());
    EXPECT_EQ(stored_profile(), before);
    EXPECT_FALSE(stored_profile()["active_raid"].get<bool>());
    // Gives a wrongly started switch time to show itself.
    seconds(0.5);
    EXPECT_EQ(shell.page_kind(), PageKind::LOBBY);
}

TEST_F(RaidEntryTest, AnAdRequestStopsTheDeparture) {
    // Never answers any call, which holds the request in its loading stage for as long as the test
    // needs.
    class Silent : public RewardedAdAdapter {
    public:
        void initialize(const engine::Json&) override {}
        void load_ad(const std::string&, const std::string&, const std::string&) override {}
        void show_ad(const std::string&) override {}
        void cancel(const std::string&) override {}
    };
    GameApp& shell = start_in_camp();
    ASSERT_TRUE(shell.ads()->register_provider("unconfigured", std::make_unique<Silent>()));
    shell.ads()->watch("ad_gems");
    ASSERT_EQ(shell.ads()->stage(), RewardedAdService::Stage::loading);
    EXPECT_EQ(notice(), RewardedAdService::LOADING);
    shell.start_raid("map_test");
    // The refusal replaces the loading notice, and neither a world nor an active raid record is
    // left behind.
    EXPECT_EQ(notice(), GameApp::AD_BUSY);
    EXPECT_EQ(shell.world(), nullptr);
    EXPECT_FALSE(shell.session()->raid.active);
}

TEST_F(RaidEntryTest, AWorldThatCannotSetUpIsRefundedAndAnUnsavedRefundIsRetried) {
    auto files = std::make_shared<MemorySaveFileSystem>();
    // Saves go to memory, where a chosen step can be made to fail.
    GameApp& shell = start_in_camp({}, [&](GameApp& a) { a.set_save_files(files); });
    const std::string map = map_refused(shell);
    const engine::Json before = shell.session()->profile();

    shell.start_raid(map);
    EXPECT_EQ(shell.world(), nullptr);
    // Searched for within the notice, which may carry more text around the reason.
    EXPECT_NE(notice().find(RaidWorld::MODE_UNAVAILABLE), std::string::npos) << notice();
    EXPECT_FALSE(shell.session()->raid.active);
    EXPECT_EQ(shell.session()->profile()["coins"], before["coins"]);
    EXPECT_FALSE(shell.session()->profile()["active_raid"].get<bool>());
    EXPECT_FALSE(shell.preparing_refund_pending());

    // The departure saves, the refund does not.
    files->fail_step(SaveFsStep::open, 2);
    // The refund is kept as pending when its save fails, so it can be tried again later.
    shell.start_raid(map);
    EXPECT_TRUE(shell.preparing_refund_pending());
    EXPECT_NE(notice().find(GameApp::REFUND_FAILED), std::string::npos) << notice();
    // Quitting first retries the refund, so the profile is not left marked as in a raid.
    tree.notify_close_request();
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_FALSE(shell.preparing_refund_pending());
    EXPECT_FALSE(shell.session()->profile()["active_raid"].get<bool>());
    EXPECT_EQ(shell.session()->profile()["coins"], before["coins"]);
}

TEST_F(RaidEntryTest, AnUnsavedRefundIsRetriedBeforeTheNextDeparture) {
    auto files = std::make_shared<MemorySaveFileSystem>();
    GameApp& shell = start_in_camp({}, [&](GameApp& a) { a.set_save_files(files); });
    const std::string map = map_refused(shell);
    // Fails the second open: the first belongs to the departure's save, the second to the
    // refund's.
    files->fail_step(SaveFsStep::open, 2);
    shell.start_raid(map);
    ASSERT_TRUE(shell.preparing_refund_pending());
    // Now the first open fails, and that is the retried refund's. The new departure has to stop
    // there, even though map_test itself could be entered.
    files->fail_step(SaveFsStep::open, 1);
    shell.start_raid("map_test");
    EXPECT_EQ(notice().rfind(GameApp::REFUND_PENDING, 0), 0u) << notice();
    EXPECT_TRUE(shell.preparing_refund_pending());
    EXPECT_EQ(shell.world(), nullptr);
    // No failure is armed any more, so this one call both settles the old refund and starts the
    // new raid.
    shell.start_raid("map_test");
    EXPECT_FALSE(shell.preparing_refund_pending());
    ASSERT_NE(shell.world(), nullptr);
    EXPECT_EQ(shell.session()->raid.map_id, "map_test");
}

TEST_F(RaidEntryTest, ATowerRaidKeepsTheGivenSeed) {
    GameApp& shell = start_in_camp({"--raid-map=map_tower", "--map-seed=ci-seed"});
    // Asks for the forest but gets the tower, as the map override wins over the map passed in.
    shell.start_raid("map_forest");
    ASSERT_NE(shell.world(), nullptr) << notice();
    EXPECT_EQ(shell.session()->raid.map_id, "map_tower");
    // A missing seed reads as an empty string, so it fails the comparison instead of throwing.
    EXPECT_EQ(shell.session()->raid.map_seed.value_or(""), "ci-seed");
    EXPECT_TRUE(stored_profile()["active_raid"].get<bool>());
}

TEST_F(RaidEntryTest, AChangedRaidBagRebuildsTheOpenBagAndItemWindows) {
    GameApp& shell = in_raid();
    ASSERT_GT(shell.session()->add_loot("item_gel", 1), 0);
    // Lets the shell deal with this first change before any window is open, so the rebuild below
    // comes from the second one.
    frames(1);
    shell.open_bag();
    shell.open_item("item_gel", ItemContext::RAID);
    frames(1);
    engine::NodeRef<engine::Control> bag = shell.overlays().front().root;
    engine::NodeRef<engine::Control> item = shell.overlays().back().root;
    ASSERT_GT(shell.session()->add_loot("item_gel", 1), 0);
    // The rebuild happens while frames run, not inside add_loot. Both windows get new roots and
    // keep their order, the bag below and the item above.
    frames(2);
    ASSERT_EQ(shell.overlays().size(), 2u);
    EXPECT_EQ(shell.overlays().front().kind, WindowKind::BAG);
    EXPECT_NE(shell.overlays().front().root.get(), bag.get());
    EXPECT_EQ(shell.top_window_kind(), WindowKind::ITEM);
    EXPECT_NE(shell.overlays().back().root.get(), item.get());
    EXPECT_EQ(shell.overlays().back().payload->item_id, "item_gel");
    EXPECT_LT(opacity(shell.overlays().back().root.get()), 1.0f) << "with its fade in";

    // An item the bag no longer holds: only the bag comes back.
    ASSERT_TRUE(shell.session()->discard("item_gel", 2)) << shell.session()->last_error();
    frames(2);
    ASSERT_EQ(shell.overlays().size(), 1u);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::BAG);
}

}  // namespace
}  // namespace game::shell_test
