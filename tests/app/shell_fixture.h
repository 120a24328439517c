#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"
#include "shell/shell_platform.h"
#include "core/config/config_catalog.h"
#include "engine/core/input_event.h"
#include "engine/core/json_reader.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/game_session.h"
#include "features/session/save_repository.h"
#include "support/kind_printers.h"
#include "support/temp_dir.h"
#include "ui/kit/kit_fixture.h"

namespace game::shell_test {

namespace fs = std::filesystem;

// The shell's platform with a manual clock: pictures and text metrics from the kit's fakes, an
// optional sound device, and screenshots that the fixture completes after the next frame.
class FakePlatform : public ShellPlatform {
public:
    engine::TextureSource* textures() override { return &pictures; }
    engine::TextMeasure* text() override { return &measure; }
    std::shared_ptr<engine::AudioDevice> audio() override { return device; }
    void set_window_size(int width, int height) override {
        window_sizes.emplace_back(width, height);
        // The stretch rule of the backend: 1440 x 648 shows a 1200 x 540 page.
        if (tree && height > 0) tree->set_viewport_size({540.0 * width / height, 540.0});
    }
    void capture_next_frame(std::string path, CaptureDone done) override {
        capture_path = std::move(path);
        pending_capture = std::move(done);
    }
    // Completes a requested screenshot as the backend would after drawing a frame.
    void finish_capture() {
        if (!pending_capture) return;
        Capture capture;
        capture.ok = capture_ok;
        if (!capture_ok) capture.error = "refused";
        const engine::Vector2 size = tree ? tree->get_viewport_size() : engine::Vector2{960.0, 540.0};
        const double scale = window_sizes.empty() ? 1.0 : window_sizes.back().second / 540.0;
        capture.width = static_cast<int>(std::lround(size.x * scale));
        capture.height = static_cast<int>(std::lround(size.y * scale));
        CaptureDone done = std::move(pending_capture);
        pending_capture = nullptr;
        ++captures;
        done(capture);
    }

    kit_test::FakeTextures pictures;
    kit_test::FakeMeasure measure;
    std::shared_ptr<engine::AudioDevice> device;
    engine::SceneTree* tree = nullptr;
    std::vector<std::pair<int, int>> window_sizes;
    std::string capture_path;
    CaptureDone pending_capture;
    bool capture_ok = true;
    int captures = 0;
};

// A shell on the shipped pack, in a tree driven frame by frame, with its profile in a folder of
// its own.
class ShellTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    ShellTest() { platform.tree = &tree; }

    fs::path profile_path() const { return home / "profile.json"; }

    // Starts the shell: added to the tree, which runs one frame (start-up and the first page).
    GameApp& start(std::vector<std::string> extra = {}, const std::function<void(GameApp&)>& configure = {}) {
        std::vector<std::string> arguments{"--profile-path=" + profile_path().string()};
        for (std::string& argument : extra) arguments.push_back(std::move(argument));
        auto made = std::make_unique<GameApp>(CommandLine(std::move(arguments)), SLIME_SOURCE_ROOT);
        made->set_platform(&platform);
        made->set_console([this](bool error, std::string_view line) { (error ? err : out).emplace_back(line); });
        if (configure) configure(*made);
        app = made.get();
        tree.get_root()->add_child(std::move(made));
        frames(1);
        // A new profile is written while the intro plays; tests read it from disk once it is there.
        while (app->session() && !app->session()->first_save_done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return *app;
    }

    // Frames of 1/60 s; a requested screenshot completes after the frame that follows it.
    void frames(int count, double delta = FRAME) {
        for (int i = 0; i < count; ++i) {
            const bool capture_waiting = static_cast<bool>(platform.pending_capture);
            tree.iteration(delta);
            if (capture_waiting) platform.finish_capture();
        }
    }
    void seconds(double duration) { frames(static_cast<int>(std::ceil(duration / FRAME - 1e-9))); }

    void key(engine::Key k, bool pressed) { tree.push_input(engine::InputEvent::make_key(k, pressed)); }
    void tap_key(engine::Key k) {
        key(k, true);
        key(k, false);
    }
    void click(engine::Vector2 at) {
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, at, engine::MOUSE_MASK_LEFT));
        tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, at, 0));
    }

    // The profile as stored on disk now.
    engine::Json stored_profile() const {
        std::string text = fixture::TempDir::read_file(profile_path());
        engine::JsonReader reader;
        engine::Json envelope;
        engine::Json payload;
        if (!reader.parse(text, "profile", envelope) || !envelope.contains("payload")) return {};
        if (!reader.parse(envelope["payload"].get<std::string>(), "payload", payload)) return {};
        return payload;
    }

    // Makes the profile the shell will load: a new one, changed by `edit`.
    void write_profile(const std::function<void(engine::Json&)>& edit) {
        static ConfigCatalog* catalog = [] {
            static const engine::SdlImageDecoder images;
            auto* c = new ConfigCatalog(SLIME_SOURCE_ROOT, images);
            c->load_pack();
            return c;
        }();
        {
            GameSession session;
            ASSERT_TRUE(session.setup(*catalog, profile_path().string())) << session.last_error();
        }
        engine::Json profile = stored_profile();
        edit(profile);
        std::string text;
        ASSERT_TRUE(SaveRepository::envelope_text(profile, text));
        ASSERT_TRUE(fixture::TempDir::write_file(profile_path(), text));
    }

    // The first node with that name anywhere below the shell.
    engine::Node* find(std::string_view name) const { return app ? app->find_child(name, true) : nullptr; }
    engine::Control* window_root(std::string_view kind) const {
        return app && app->overlay_root()
                   ? dynamic_cast<engine::Control*>(app->overlay_root()->find_child(std::string("Window_") + std::string(kind), false))
                   : nullptr;
    }
    static float opacity(const engine::CanvasItem* item) { return item ? item->get_modulate().a : -1.0f; }

    fixture::TempDir home;
    FakePlatform platform;
    engine::SceneTree tree;
    GameApp* app = nullptr;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

}  // namespace game::shell_test
