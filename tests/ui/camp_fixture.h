#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell_builders.h"
#include "app/shell_fixture.h"
#include "features/session/memory_save_file_system.h"
#include "features/session/save_repository.h"
#include "ui/kit/base_button.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"

namespace game::camp_test {

using shell_test::ShellTest;

// The shell with the game's own pages and windows, started on the lobby, its profile on an
// in-memory file system whose steps a test can make fail.
class CampTest : public ShellTest {
protected:
    GameApp& start_camp(PageKind page = PageKind::LOBBY) {
        GameApp& shell = start({}, [this](GameApp& a) {
            ShellBuilders::install(a);
            a.set_save_files(files);
        });
        auto* failure = dynamic_cast<Label*>(find("StartupFailure"));
        EXPECT_EQ(failure, nullptr) << failure->get_text();
        shell.show_page(page, true);
        return shell;
    }

    // Makes the profile the shell will load: a new one, changed by `edit`. Call before starting.
    void edit_profile(const std::function<void(engine::Json&)>& edit) {
        write_profile(edit);
        files->put(profile_path().string(), fixture::TempDir::read_file(profile_path()));
    }
    // The profile as the file system holds it now.
    engine::Json saved_profile() const {
        const std::optional<std::string> text = files->contents(profile_path().string());
        engine::JsonReader reader;
        engine::Json envelope;
        engine::Json payload;
        if (!text || !reader.parse(*text, "profile", envelope) || !envelope.contains("payload")) return {};
        if (!reader.parse(envelope["payload"].get<std::string>(), "payload", payload)) return {};
        return payload;
    }

    // The first node of that name in the top window, or on the page when no window is open.
    engine::Node* node(std::string_view name) const {
        engine::Control* root = app ? app->active_root() : nullptr;
        return root ? root->find_child(name, true) : nullptr;
    }
    template <class T>
    T* as(std::string_view name) const {
        return dynamic_cast<T*>(node(name));
    }
    std::string text(std::string_view name) const {
        if (auto* label = as<Label>(name)) return label->get_text();
        if (auto* button = as<Button>(name)) return button->get_text();
        return "<no " + std::string(name) + ">";
    }
    bool shown(std::string_view name) const {
        auto* item = node(name) ? node(name)->as_canvas_item() : nullptr;
        return item && item->is_visible_in_tree();
    }
    // A left click at the middle of a control of the top screen, as the player would tap it; the
    // frame that follows runs.
    void tap(std::string_view name) {
        auto* control = dynamic_cast<engine::Control*>(node(name));
        ASSERT_NE(control, nullptr) << "no control " << name;
        click(control->get_global_rect().center());
        frames(1);
    }
    // A press notification as a tap that the drag-scroll container passed on.
    void press(std::string_view name) {
        auto* button = as<BaseButton>(name);
        ASSERT_NE(button, nullptr) << "no button " << name;
        button->pressed.emit();
    }
    // The same for a control of the page, whatever lies over it.
    void press_on_page(std::string_view name) {
        auto* button = dynamic_cast<BaseButton*>(app->page()->find_child(name, true));
        ASSERT_NE(button, nullptr) << "no button " << name;
        button->pressed.emit();
    }
    std::string notice() const {
        if (!app || !app->toast_node()) return {};
        auto* label = dynamic_cast<Label*>(app->toast_node()->find_child("NoticeText"));
        return label ? label->get_text() : std::string();
    }
    std::vector<std::string> window_kinds() const {
        std::vector<std::string> kinds;
        for (const OverlayEntry& entry : app->overlays()) kinds.emplace_back(to_string(entry.kind));
        return kinds;
    }
    // Lets every fade end.
    void settle_down() { seconds(0.5); }

    std::shared_ptr<MemorySaveFileSystem> files = std::make_shared<MemorySaveFileSystem>();
};

}  // namespace game::camp_test
