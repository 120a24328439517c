/*
 * Emits a named button's pressed signal directly, without an input event; a missing root or button
 * is silently ignored.
 */
#include "ui/captures/capture_steps.h"

#include "shell/game_shell.h"
#include "ui/kit/base_button.h"

namespace game {

void CaptureSteps::press(GameShell& app, const std::string& name) {
    engine::Control* root = app.active_root();
    if (!root) return;
    if (auto* button = dynamic_cast<BaseButton*>(root->find_child(name, true))) button->pressed.emit();
}

}  // namespace game
