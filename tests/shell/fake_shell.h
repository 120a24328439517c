#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/control.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/game_session.h"
#include "features/session/memory_save_file_system.h"
#include "shell/game_shell.h"
#include "support/kind_printers.h"

namespace game::shell_test {

// The shell's interface with nothing behind it but the shipped pack and a session on an in-memory
// profile: windows are entries of a list (a root control each), pages a kind, notices a list.
// For UI pieces and the interface's own shortcuts, where a whole GameApp would only be in the way.
class FakeShell : public engine::Control, public GameShell {
public:
    FakeShell() : engine::Control("FakeShell") {}

    // The shipped pack, loaded once for every fake.
    static const ConfigCatalog& shipped() {
        static const engine::SdlImageDecoder images;
        static const ConfigCatalog* catalog = [] {
            auto* c = new ConfigCatalog(SLIME_SOURCE_ROOT, images);
            c->load_pack();
            return c;
        }();
        return *catalog;
    }
    // A new profile; false when the session refused it.
    bool start_session() {
        session_ = std::make_unique<GameSession>(files);
        return session_->setup(shipped(), "/fake/profile.json");
    }

    const ConfigCatalog& catalog() const override { return shipped(); }
    GameSession* session() const override { return session_.get(); }
    RaidWorld* world() const override { return nullptr; }
    AudioDirector* audio() const override { return nullptr; }
    RewardedAdService* ads() const override { return nullptr; }
    ShellPlatform* platform() const override { return nullptr; }
    PageKind page_kind() const override { return page_; }
    bool transitioning() const override { return transitioning_; }
    void set_transitioning(bool on) override { transitioning_ = on; }
    engine::Control* page() const override { return nullptr; }
    void show_page(PageKind kind, bool /*immediate*/ = false) override {
        page_ = kind;
        shown.push_back(kind);
    }
    void refresh_page() override { ++refreshes; }
    void request_departure() override {}
    void start_raid(const std::string&) override {}
    bool choose_rift_card(std::int64_t, const std::string&, std::int64_t) override { return false; }
    const std::vector<OverlayEntry>& overlays() const override { return overlays_; }
    engine::Control* overlay_root() const override { return nullptr; }
    void open_window(WindowKind kind, WindowPayload payload = {}) override {
        auto* root = add<engine::Control>("Window_" + std::string(to_string(kind)));
        overlays_.push_back({kind, root, std::make_shared<WindowPayload>(std::move(payload))});
    }
    void close_overlay(bool /*immediate*/ = false) override {
        if (overlays_.empty()) return;
        engine::Control* root = overlays_.back().root.get();
        overlays_.pop_back();
        if (root) remove_child(root);  // freed here: the fake is in no tree
    }
    void clear_overlays() override {
        while (!overlays_.empty()) close_overlay(true);
    }
    void toast(const std::string& message) override { notices.push_back(message); }
    bool key_release_gate() const override { return false; }
    void release_inputs() override {}
    void apply_settings() override {}
    void change_setting(const std::string&, const engine::Json&) override {}

    std::shared_ptr<MemorySaveFileSystem> files = std::make_shared<MemorySaveFileSystem>();
    std::vector<PageKind> shown;
    std::vector<std::string> notices;
    int refreshes = 0;

private:
    std::unique_ptr<GameSession> session_;
    PageKind page_ = PageKind::LOBBY;
    bool transitioning_ = false;
    std::vector<OverlayEntry> overlays_;
};

}  // namespace game::shell_test
