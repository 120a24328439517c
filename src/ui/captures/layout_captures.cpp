#include "ui/captures/layout_captures.h"

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "shell/game_shell.h"
#include "ui/captures/capture_steps.h"
#include "ui/kit/panel.h"
#include "ui/windows/control_layout_editor.h"

namespace game {

namespace {

// Where the skill preview is dropped, as fractions of the screen: left of the portrait, clear of
// the stick and of every other preview.
constexpr engine::Vector2 DROP{0.34, 0.8};

void open_editor(GameShell& app) {
    app.show_page(PageKind::LOBBY, true);
    app.open_window(WindowKind::SETTINGS);
    CaptureSteps::press(app, "CustomLayout");
}

// The mouse catches the preview at its middle, moves it in two steps and lets it go.
void drag_skill(GameShell& app) {
    engine::Control* root = app.active_root();
    auto* editor = root ? dynamic_cast<ControlLayoutEditor*>(root->find_child(ControlLayoutEditor::NODE_NAME)) : nullptr;
    Panel* skill = editor ? editor->handle("skill") : nullptr;
    engine::SceneTree* tree = editor ? editor->get_tree() : nullptr;
    if (!skill || !tree) return;
    using engine::InputEvent;
    const engine::Vector2 from = skill->get_global_rect().center();
    const engine::Vector2 size = tree->get_viewport_size();
    const engine::Vector2 to{size.x * DROP.x, size.y * DROP.y};
    tree->push_input(InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, from, engine::MOUSE_MASK_LEFT));
    tree->push_input(InputEvent::make_mouse_motion((from + to) * 0.5, {}, engine::MOUSE_MASK_LEFT));
    tree->push_input(InputEvent::make_mouse_motion(to, {}, engine::MOUSE_MASK_LEFT));
    tree->push_input(InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, to, 0));
}

}  // namespace

std::vector<CaptureKind> LayoutCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"editor", open_editor});
    kinds.push_back({"editor_dragged", open_editor, drag_skill});
    return kinds;
}

}  // namespace game
