/*
 * Drives the running game shell through Escape, back and close requests, focus changes, process
 * signals and settings changes, and checks the page, windows, audio, quit flag and profile left
 * behind. The tests start the shell through the fixture, mostly on a chosen page with no
 * transition, then feed events through the scene tree and let frames pass where the effect needs
 * time. Tests about saving first leave one bestiary kill pending, so a stored count of 1 shows
 * that the event itself caused the save.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "app/quit_signals.h"
#include "audio/audio_director.h"
#include "engine/sdl/audio_device.h"
#include "features/session/memory_save_file_system.h"
#include "shell_fixture.h"
#include "ui/kit/label.h"

namespace game::shell_test {
namespace {

using engine::Key;

// Adds to the shell fixture the steps these tests share: starting on a page, reading the notice on
// screen, and leaving unsaved progress for an event to save.
class LifecycleTest : public ShellTest {
protected:
    // The in-memory file system has to be handed over in the callback given to start(); the page
    // switch is immediate, so the page is in place on return.
    GameApp& start_on(PageKind page, bool memory_files = false) {
        GameApp& shell = start({}, [&](GameApp& a) {
            if (memory_files) a.set_save_files(files);
        });
        shell.show_page(page, true);
        return shell;
    }
    // An empty string means that no notice is up, so a comparison with an expected text fails
    // plainly.
    std::string notice() const {
        if (!app || !app->toast_node()) return {};
        return dynamic_cast<Label*>(app->toast_node()->find_child("NoticeText"))->get_text();
    }
    // One kill that the bestiary keeps pending until its next save.
    void kill_pending(GameSession& session) {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // a pending kill.
        ASSERT_TRUE(session.begin_raid("map_test")) << session.last_error();
        session.record_kill("monster_moss", "moss_1");
        ASSERT_EQ(session.bestiary_count("monster_moss"), 1);
    }
    // A profile without the bestiary table, or without this monster in it, counts as 0 kills.
    std::int64_t saved_kills(const engine::Json& profile) const {
        const auto counts = profile.find("bestiary_counts");
        return counts == profile.end() ? 0 : counts->value("monster_moss", std::int64_t{0});
    }

    // Given to the app when start_on is called with memory_files; the test keeps its handle to
    // make steps fail and to read what was written.
    std::shared_ptr<MemorySaveFileSystem> files = std::make_shared<MemorySaveFileSystem>();
};

TEST_F(LifecycleTest, EscapeGoesBackOneStep) {
    // Escape leaves the stash for the lobby and the slime detail for the shop, closes the profile
    // window without moving the page, and opens the settings over a card choice that stays open
    // beneath. The lobby and the intro stay where they are.
    const struct {
        PageKind page;
        WindowKind window;
        PageKind page_after;
        std::vector<std::string> windows_after;
    } cases[] = {
        {PageKind::STASH, WindowKind::NONE, PageKind::LOBBY, {}},
        {PageKind::SLIME_DETAIL, WindowKind::NONE, PageKind::SHOP, {}},
        {PageKind::LOBBY, WindowKind::NONE, PageKind::LOBBY, {}},
        {PageKind::UPGRADES, WindowKind::PROFILE, PageKind::UPGRADES, {}},
        {PageKind::LOBBY, WindowKind::RIFT_CHOICE, PageKind::LOBBY, {"rift_choice", "settings"}},
        {PageKind::STUDIO, WindowKind::NONE, PageKind::STUDIO, {}},
    };
    for (const auto& c : cases) {
        GameApp& shell = start_on(c.page);
        if (c.window != WindowKind::NONE) shell.open_window(c.window);
        seconds(0.2);
        tap_key(Key::ESCAPE);
        seconds(0.5);
        EXPECT_EQ(shell.page_kind(), c.page_after) << to_string(c.page);
        std::vector<std::string> windows;
        for (const OverlayEntry& e : shell.overlays()) windows.emplace_back(to_string(e.kind));
        EXPECT_EQ(windows, c.windows_after) << to_string(c.page);
        // The app is freed and a frame run before the next case starts another one in the same
        // tree.
        app->queue_free();
        frames(1);
    }
}

TEST_F(LifecycleTest, EscapeDuringASwitchIsIgnored) {
    GameApp& shell = start_on(PageKind::STASH);
    // Without the immediate flag the switch is still fading when Escape arrives, so ending on the
    // shop shows that the key neither cancelled the switch nor queued a step back.
    shell.show_page(PageKind::SHOP);
    tap_key(Key::ESCAPE);
    seconds(0.5);
    EXPECT_EQ(shell.page_kind(), PageKind::SHOP);
}

// Back requests over the card windows never quit; over anything else they quit once saved.
TEST_F(LifecycleTest, BackOverTheCardChoiceTogglesSettingsAndNeverQuits) {
    GameApp& shell = start_on(PageKind::LOBBY);
    shell.open_window(WindowKind::RIFT_CHOICE);
    // One row per back request: the settings open over the card choice, close, then open again.
    const std::vector<std::vector<std::string>> expected = {
        {"rift_choice", "settings"}, {"rift_choice"}, {"rift_choice", "settings"}};
    for (const auto& windows : expected) {
        tree.notify_go_back_request();
        std::vector<std::string> kinds;
        for (const OverlayEntry& e : shell.overlays()) kinds.emplace_back(to_string(e.kind));
        EXPECT_EQ(kinds, windows);
        EXPECT_FALSE(tree.is_quit_requested());
    }
    // With the card choice gone, the same settings window no longer holds the request back.
    shell.clear_overlays();
    shell.open_window(WindowKind::SETTINGS);
    tree.notify_go_back_request();
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 0);
}

TEST_F(LifecycleTest, QuittingWaitsForTheBestiaryToBeSaved) {
    GameApp& shell = start_on(PageKind::LOBBY, true);
    kill_pending(*shell.session());
    // The failure hits one save: the second close request below succeeds with no reset in between.
    // The kill must survive the failed attempt in memory, or the count read back would be 0.
    files->fail_step(SaveFsStep::open);
    tree.notify_close_request();
    EXPECT_FALSE(tree.is_quit_requested());
    EXPECT_EQ(notice(), GameApp::QUIT_SAVE_FAILED);

    tree.notify_close_request();
    EXPECT_TRUE(tree.is_quit_requested());
    engine::JsonReader reader;
    engine::Json envelope;
    engine::Json saved;
    // The stored file is an envelope whose payload is itself JSON text, so it takes two parses to
    // reach the profile.
    ASSERT_TRUE(reader.parse(*files->contents(profile_path().string()), "profile", envelope));
    ASSERT_TRUE(reader.parse(envelope["payload"].get<std::string>(), "payload", saved));
    EXPECT_EQ(saved_kills(saved), 1);
}

TEST_F(LifecycleTest, LosingFocusOnACampPageSavesTheBestiaryAndSilencesTheGame) {
    GameApp& shell = start_on(PageKind::LOBBY);
    kill_pending(*shell.session());
    key(Key::D, true);
    // A second focus loss in a row must leave the same state; the stored count of 1 afterwards
    // shows that the kill was not added twice.
    for (int i = 0; i < 2; ++i) {
        tree.notify_focus_out();
        EXPECT_TRUE(shell.audio()->background());
        EXPECT_TRUE(shell.audio()->is_suspended());
        EXPECT_TRUE(shell.key_release_gate());
        EXPECT_FALSE(shell.is_key_held(Key::D)) << "the platform reports no release after focus is gone";
        EXPECT_TRUE(shell.overlays().empty());
    }
    EXPECT_EQ(saved_kills(stored_profile()), 1);
    tree.notify_app_resumed();
    EXPECT_FALSE(shell.audio()->background());
    tree.notify_app_paused();
    EXPECT_TRUE(shell.audio()->background());
    // Regaining focus brings the sound back even though it was a pause that silenced it last.
    tree.notify_focus_in();
    EXPECT_FALSE(shell.audio()->is_suspended());
}

TEST_F(LifecycleTest, KeysAreSeenEvenWhenTheIntroTakesThem) {
    GameApp& shell = start();
    ASSERT_EQ(shell.page_kind(), PageKind::STUDIO);
    key(Key::W, true);
    EXPECT_TRUE(shell.is_key_held(Key::W));
    key(Key::W, false);
    EXPECT_FALSE(shell.is_key_held(Key::W));
}

TEST_F(LifecycleTest, VolumesBecomeDecibelsOnTheBuses) {
    std::string error;
    // The device is opened before the shell starts, and a machine without one skips the test
    // instead of failing it.
    platform.device = engine::AudioDevice::open(error);
    if (!platform.device) GTEST_SKIP() << "no audio device: " << error;
    GameApp& shell = start_on(PageKind::LOBBY);
    engine::AudioDevice& device = *platform.device;
    EXPECT_DOUBLE_EQ(device.bus_volume_db("Master"), 0.0);
    ASSERT_TRUE(device.has_bus("Music"));
    EXPECT_NEAR(device.bus_volume_db("Music"), 20.0 * std::log10(0.5), 1e-9) << "the default music level";

    // A level v becomes 20 * log10(v) dB: 0.1 gives -20, 0.5 about -6.02 and 1.0 gives 0. Zero has
    // no finite logarithm, so it is held at -80 dB with the bus muted. The effects level drives
    // both the ambience and the environment bus.
    const struct {
        const char* key;
        double value;
        const char* bus;
        double db;
        bool muted;
    } cases[] = {
        {"volume", 0.0, "Master", -80.0, true},     {"volume", 0.1, "Master", -20.0, false},
        {"volume", 1.0, "Master", 0.0, false},      {"music_volume", 0.5, "Music", -6.0206, false},
        {"sfx_volume", 0.0, "Ambience", -80.0, true}, {"sfx_volume", 0.0, "Environment", -80.0, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(shell.session()->set_setting(c.key, c.value)) << shell.session()->last_error();
        // Levels carry over from case to case, so a case checks just the bus it names.
        shell.apply_settings();
        EXPECT_NEAR(device.bus_volume_db(c.bus), c.db, 1e-3) << c.key << " " << c.value;
        EXPECT_EQ(device.is_bus_mute(c.bus), c.muted) << c.key << " " << c.value;
    }
}

TEST_F(LifecycleTest, ChangingASettingStoresItRoundedAndReopensTheSettings) {
    GameApp& shell = start_on(PageKind::LOBBY);
    shell.open_window(WindowKind::SETTINGS);
    engine::NodeRef<engine::Control> first = window_root("settings");
    shell.change_setting("music_volume", 0.456);
    EXPECT_DOUBLE_EQ(shell.session()->profile()["settings"]["music_volume"].get<double>(), 0.46);
    EXPECT_DOUBLE_EQ(stored_profile()["settings"]["music_volume"].get<double>(), 0.46);
    EXPECT_EQ(notice(), GameApp::SETTING_SAVED);
    ASSERT_EQ(shell.overlays().size(), 1u);
    EXPECT_EQ(shell.top_window_kind(), WindowKind::SETTINGS);
    EXPECT_NE(shell.overlays().back().root.get(), first.get()) << "built again with the stored values";

    // A refused change shows the session's error as the notice and still leaves a single settings
    // window open.
    shell.change_setting("no_such_setting", 1);
    EXPECT_EQ(notice(), shell.session()->last_error());
    EXPECT_EQ(shell.top_window_kind(), WindowKind::SETTINGS);
    EXPECT_EQ(shell.overlays().size(), 1u);
}

TEST_F(LifecycleTest, AForcedQuitSavesTheBestiaryAndEnds) {
    GameApp& shell = start_on(PageKind::LOBBY);
    kill_pending(*shell.session());
    shell.forced_quit(SIGTERM);
    EXPECT_TRUE(tree.is_quit_requested());
    // The exit code follows the shell convention for a process ended by a signal, 128 plus its
    // number: 143 where SIGTERM is 15.
    EXPECT_EQ(tree.get_exit_code(), 128 + SIGTERM);
    EXPECT_EQ(saved_kills(stored_profile()), 1);
}

TEST_F(LifecycleTest, SigtermIsTakenUpOnTheNextFrame) {
    start_on(PageKind::LOBBY);
    // Must come before the raise: under the default disposition SIGTERM would end the test
    // process.
    ASSERT_TRUE(QuitSignals::install());
    std::raise(SIGTERM);
    // The signal is just recorded until a frame runs; that frame requests the quit and clears the
    // record.
    EXPECT_EQ(QuitSignals::pending(), SIGTERM);
    frames(1);
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 128 + SIGTERM);
    EXPECT_EQ(QuitSignals::pending(), 0);
    // Signal dispositions belong to the whole process, so the defaults are put back for whatever
    // runs next.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace game::shell_test
