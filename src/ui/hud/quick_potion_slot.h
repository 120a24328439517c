#pragma once

#include <string>

#include <sigc++/sigc++.h>

#include "engine/core/control.h"
#include "engine/core/vector2.h"
#include "shell/window_kind.h"

namespace game {

class GameShell;
class Label;
class Panel;
class TextureRect;

// The HUD's quick potion: a tap drinks the chosen potion (or opens the picker while none is
// chosen); a press held for half a second opens the picker instead. Pointer events are seen
// before any control; events the platform emulated from another device never act, so a touch
// with its synthesised click drinks once.
class QuickPotionSlot : public engine::Control {
public:
    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE_POINTER = -1;
    static constexpr double HOLD_SECONDS = 0.5;
    static constexpr double SLIDE_LIMIT = 12.0;
    static constexpr double SIZE = 80.0;
    static constexpr WindowKind PICKER = WindowKind::QUICK_POTION;
    static constexpr std::string_view EMPTY_TOOLTIP = "选择快捷药水";
    static constexpr std::string_view IN_USE = "使用中";

    QuickPotionSlot();
    std::string_view get_class_name() const override { return "QuickPotionSlot"; }

    GameShell* app = nullptr;
    bool locked = false;
    int pointer = NO_POINTER;
    double held_time = 0.0;
    engine::Vector2 press_origin;
    const std::string& shown_id() const { return shown_id_; }

    void release();
    void refresh();
    bool allowed() const;

    Label* plus() const { return plus_; }
    TextureRect* icon() const { return icon_; }
    Panel* shade() const { return shade_; }
    Label* count_label() const { return count_; }
    Label* timer_label() const { return timer_; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(const engine::InputEvent& event) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void _tap();
    void _open_picker();
    bool _inside(engine::Vector2 screen_point) const;
    void _handled();

    std::string shown_id_;
    bool built_ = false;
    bool pressed_look_ = false;
    Label* plus_ = nullptr;
    TextureRect* icon_ = nullptr;
    Panel* shade_ = nullptr;
    Label* count_ = nullptr;
    Label* timer_ = nullptr;
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game
