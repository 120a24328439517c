#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/control.h"
#include "engine/core/json_reader.h"
#include "engine/core/vector2.h"
#include "shell/window_kind.h"

namespace engine {
class InputEvent;
}

namespace game {

class GameShell;
class Label;
class Panel;
struct WindowPayload;

// The window "control_layout": the whole screen, on which the player drags previews of the raid
// HUD's eight movable controls to new places and saves them as the setting `control_layout`. It
// places every preview through the control layout model, as the HUD places the controls, so a
// control stands in the raid where its preview stood here.
//
// The edited layout lives only as long as the editor; "保存" stores it, "取消" (and Escape, which
// closes the top window) drops it. One drag at a time, by the mouse or by one finger; a drop that
// would bring a preview within 8 units of another or of the toolbar goes back where it started.
class ControlLayoutEditor : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "ControlLayoutEditor";
    static constexpr std::string_view HANDLE_PREFIX = "Handle_";
    // Who drags: nobody, the mouse, or the touch of that index (0 or more).
    static constexpr int NOBODY = -2;
    static constexpr int MOUSE = -1;

    static constexpr double PORTRAIT_SIZE = 96.0;
    static constexpr engine::Vector2 TOOLBAR_SIZE{338.0, 112.0};
    static constexpr double TOOLBAR_TOP = 8.0;
    static constexpr engine::Vector2 HINT_SIZE{540.0, 48.0};
    static constexpr double HINT_RISE = 52.0;
    // Half the least distance kept between two previews, and between a preview and the toolbar.
    static constexpr double CLEARANCE = 4.0;
    static constexpr double LABEL_HEIGHT = 28.0;
    static constexpr double KNOB_SIZE = 56.0;
    static constexpr double ICON_SIZE = 32.0;
    static constexpr double ICON_INSET = 8.0;

    static constexpr std::string_view TITLE = "自定义布局";
    static constexpr std::string_view HINT_START = "拖动按键调整位置 · 保存后下次登录仍生效";
    static constexpr std::string_view HINT_DRAGGING = "正在调整：%s";
    static constexpr std::string_view HINT_OVERLAP = "按键不能重叠，请拖到空白位置";
    static constexpr std::string_view HINT_MOVED = "位置已调整 · 点击保存后生效";
    static constexpr std::string_view HINT_RESET = "已恢复默认预览 · 点击保存后生效";
    static constexpr std::string_view HINT_SAVE_FAILED = "保存失败，请重试";
    static constexpr std::string_view SAVED = "操作布局已保存";

    ControlLayoutEditor();
    std::string_view get_class_name() const override { return "ControlLayoutEditor"; }

    // The window builder of the kind "control_layout": a new editor handed the shell, straight
    // into the window's root.
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);

    GameShell* app = nullptr;
    // The control scale, read once when the editor opens.
    double amount = 1.0;
    // Every control id to [x, y], its centre as fractions of the editor's size.
    engine::Json draft = engine::Json::object();
    int pointer = NOBODY;
    // The id being dragged; empty when nobody drags.
    std::string selected;
    // The pointer's offset from the dragged preview's centre when the drag began.
    engine::Vector2 drag_offset;
    // The dragged control's pair before the drag.
    engine::Json original_point;
    // From a reset until a drag ends well: the save stores the empty layout.
    bool reset_requested = false;

    // The preview of a control id; null for an unknown id.
    Panel* handle(std::string_view id) const;
    Panel* toolbar() const { return toolbar_; }
    Label* hint() const { return hint_; }

    void _resize();
    void _place_handles();
    // A press on the preview of control `index`; true when it began a drag.
    bool _begin_drag(std::size_t index, const engine::InputEvent& event);
    // Moves the dragged control toward a screen position.
    void _drag(engine::Vector2 screen_position);
    bool _placement_ok() const;
    void _end_drag();
    void _cancel_drag();
    void _reset();
    void _save();

protected:
    void _enter_tree() override;
    void _input(const engine::InputEvent& event) override;
    void _gui_input(const engine::InputEvent& event) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void _build();
    void _build_preview(std::size_t index);
    void _set_hint(std::string_view text);
    void _tint(engine::Color color);
    int _selected_index() const;

    bool built_ = false;
    std::array<Panel*, 8> handles_{};
    Panel* toolbar_ = nullptr;
    Label* hint_ = nullptr;
    engine::Control* portrait_ = nullptr;
};

}  // namespace game
