/*
 * Shows a full-screen editor in which previews of the raid controls are dragged about and the
 * result is saved as a setting. Entering the tree loads the saved layout into a draft, builds the
 * previews and places them. A press arrives through _gui_input and starts a drag, _input then
 * follows that one pointer, and the drop is either kept or undone. Positions live in the draft as
 * fractions of the screen; the panels are placed from it, so a change to the draft needs
 * _place_handles before it shows or can be tested for overlap.
 */
#include "ui/windows/control_layout_editor.h"

#include <memory>
#include <string>

#include "engine/core/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "features/session/control_layout.h"
#include "shell/game_shell.h"
#include "ui/hud/raid_hud.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;
using engine::Rect2;
using engine::Vector2;

namespace {

// handles_ has eight fixed slots filled by position in IDS, so a longer list would write past its
// end.
static_assert(ControlLayout::IDS.size() == 8, "one preview per movable control");

constexpr engine::Color UNTINTED{1.0f, 1.0f, 1.0f, 1.0f};
constexpr double TITLE_HEIGHT = 44.0;
constexpr double BUTTON_TOP = 54.0;
constexpr double BUTTON_HEIGHT = 48.0;
constexpr double BUTTON_GAP = 8.0;
constexpr double BUTTON_SIDE = 12.0;
constexpr double WIDE_BUTTON = 122.0;
constexpr double LABEL_FONT_SIZE = 18.0;
constexpr double LABEL_OUTLINE = 4.0;
// Where the attack and skill icons sit in their round frame, as fractions of the preview.
constexpr double ROUND_ICON_SIZE = 0.54;
// Centres the icon across the frame (0.23 + 0.54 + 0.23 = 1). The small top fraction moves it up
// and leaves the lower 0.41 of the height for the label.
constexpr double ROUND_ICON_LEFT = 0.23;
constexpr double ROUND_ICON_TOP = 0.05;
// The bag's icon ends at 8 + 32 = 40, so its label starts 4 units to the right of it.
constexpr double BAG_LABEL_LEFT = 44.0;
constexpr double ROUND_MARGIN = 24.0;
constexpr std::string_view JOYSTICK_BASE = "joystick_base.svg";
constexpr std::string_view JOYSTICK_KNOB = "joystick_knob.svg";
constexpr std::string_view MAP_PICTURE = "assets/art/forest.png";
constexpr Vector2 MAP_PICTURE_SIZE{136.0, 100.0};

Rect2 rect_about(Vector2 center, Vector2 size) { return {center - size * 0.5, size}; }

std::string controls_picture(std::string_view file) { return std::string(Kit::CONTROLS) + std::string(file); }

// Gives an empty path when the id is empty or the catalog has no such asset.
std::string asset_path(const GameShell& app, std::string_view asset_id) {
    const auto asset = asset_id.empty() ? nullptr : app.catalog().get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

bool is_left_button(const InputEvent& event) {
    return event.type == InputEventType::MOUSE_BUTTON && event.button == engine::MouseButton::LEFT;
}

}  // namespace

ControlLayoutEditor::ControlLayoutEditor() : engine::Control(std::string(NODE_NAME)) {
    // Whatever no preview or button takes ends here, so a tap beside them closes nothing.
    set_mouse_filter(engine::MouseFilter::STOP);
}

void ControlLayoutEditor::build(GameShell& app, engine::Control& root, WindowKind /*kind*/,
                                WindowPayload& /*payload*/) {
    auto editor = std::make_unique<ControlLayoutEditor>();
    // Must be set before the editor joins the tree: _enter_tree returns without building anything
    // while app is null.
    editor->app = &app;
    root.add_child(std::move(editor));
}

Panel* ControlLayoutEditor::handle(std::string_view id) const {
    const int i = ControlLayout::index_of(id);
    return i < 0 ? nullptr : handles_[static_cast<std::size_t>(i)];
}

// Negative while nothing is dragged, which _tint and _placement_ok both take as nothing to do.
int ControlLayoutEditor::_selected_index() const { return ControlLayout::index_of(selected); }

// ---------------------------------------------------------------- building

void ControlLayoutEditor::_enter_tree() {
    // Entering the tree a second time must not add a second set of previews or connect the signals
    // again.
    if (built_ || !app) return;
    built_ = true;
    // Read before the draft and the previews, since both are worked out for this scale.
    amount = RaidHud::control_scale(*app);
    const Vector2 screen = get_tree()->get_viewport_size();
    draft = ControlLayout::normalized(RaidHud::control_layout(*app), screen, amount);
    _build();
    engine::SceneTree* tree = get_tree();
    tree->size_changed.connect(sigc::mem_fun(*this, &ControlLayoutEditor::_resize));
    // A drag the player could not finish on purpose goes back where it began.
    tree->focus_out.connect(sigc::mem_fun(*this, &ControlLayoutEditor::_cancel_drag));
    tree->app_paused.connect(sigc::mem_fun(*this, &ControlLayoutEditor::_cancel_drag));
    // Building sets sizes but leaves the previews, toolbar and hint without their final places;
    // this first call sets them.
    _resize();
}

void ControlLayoutEditor::_build() {
    const GameSession* session = app->session();
    const auto player = session ? session->selected_player() : nullptr;
    portrait_ = Kit::art(this, player ? app->player_portrait(*player) : std::string(),
                         {0.0, 0.0, PORTRAIT_SIZE, PORTRAIT_SIZE});
    portrait_->set_name("Portrait");

    for (std::size_t i = 0; i < ControlLayout::IDS.size(); ++i) _build_preview(i);

    toolbar_ = Kit::panel(this, {{}, TOOLBAR_SIZE});
    toolbar_->set_name("Toolbar");
    Kit::label(toolbar_, TITLE, {0.0, 6.0, TOOLBAR_SIZE.x, TITLE_HEIGHT}, 22.0, Kit::PAPER,
               engine::HorizontalAlignment::center)
        ->set_name("Title");
    // The two narrow buttons share what the margins, gaps and wide button leave: (338 - 24 - 16 -
    // 122) / 2 = 88. Reset then starts at 108 and save at 238, ending at 326, which is 12 short of
    // the right edge like the left margin.
    const double narrow = (TOOLBAR_SIZE.x - 2.0 * BUTTON_SIDE - 2.0 * BUTTON_GAP - WIDE_BUTTON) / 2.0;
    const double reset_x = BUTTON_SIDE + narrow + BUTTON_GAP;
    Kit::button(toolbar_, "CancelLayout", "取消", {BUTTON_SIDE, BUTTON_TOP, narrow, BUTTON_HEIGHT},
                [this] { app->close_overlay(); }, {}, "dark", LABEL_FONT_SIZE);
    Kit::button(toolbar_, "ResetLayout", "恢复默认", {reset_x, BUTTON_TOP, WIDE_BUTTON, BUTTON_HEIGHT},
                [this] { _reset(); }, {}, "dark", LABEL_FONT_SIZE);
    Kit::button(toolbar_, "SaveLayout", "保存",
                {reset_x + WIDE_BUTTON + BUTTON_GAP, BUTTON_TOP, narrow, BUTTON_HEIGHT}, [this] { _save(); }, {},
                "primary", LABEL_FONT_SIZE);

    hint_ = Kit::label(this, HINT_START, {{}, HINT_SIZE}, LABEL_FONT_SIZE, Kit::PAPER,
                       engine::HorizontalAlignment::center);
    hint_->set_name("LayoutHint");
}

void ControlLayoutEditor::_build_preview(std::size_t index) {
    const std::string_view id = ControlLayout::IDS[index];
    // The size is fixed here for the editor's whole life, as the scale is not read again. The
    // joystick knob and the round icons grow with it, while the plain icons and the label strip
    // keep their fixed sizes.
    const Vector2 size = ControlLayout::control_size(id, amount);
    auto* panel = add<Panel>(std::string(HANDLE_PREFIX) + std::string(id));
    panel->set_frame(Kit::style("button_selected"));
    // The press reaches the editor, which tells from the position which preview it fell on.
    panel->set_mouse_filter(engine::MouseFilter::PASS);
    panel->set_size(size);
    handles_[index] = panel;

    const GameSession* session = app->session();
    const auto player = session ? session->selected_player() : nullptr;
    // The label takes a strip along the bottom unless a branch below chooses otherwise: the bag
    // puts it beside the icon, and the interact control, which has no picture, gives it the whole
    // area.
    Rect2 label_rect{0.0, size.y - LABEL_HEIGHT, size.x, LABEL_HEIGHT};
    const Rect2 icon_rect{ICON_INSET, ICON_INSET, ICON_SIZE, ICON_SIZE};
    if (id == "move") {
        Kit::art(panel, controls_picture(JOYSTICK_BASE), {{}, size});
        const Vector2 knob{KNOB_SIZE * amount, KNOB_SIZE * amount};
        Kit::art(panel, controls_picture(JOYSTICK_KNOB), rect_about(size * 0.5, knob));
    } else if (id == "attack" || id == "skill") {
        auto* round = panel->add<Panel>("Round");
        round->set_frame(Kit::style(id == "attack" ? "circle_attack" : "circle_skill", ROUND_MARGIN));
        round->set_mouse_filter(engine::MouseFilter::IGNORE);
        round->set_rect({{}, size});
        const std::string icon =
            player ? asset_path(*app, id == "attack" ? player->attack_icon_asset_id() : player->skill_icon_asset_id())
                   : std::string();
        Kit::art(panel, icon,
                 {size.x * ROUND_ICON_LEFT, size.y * ROUND_ICON_TOP, size.x * ROUND_ICON_SIZE, size.y * ROUND_ICON_SIZE});
    } else if (id == "bag" || id == "settings") {
        Kit::icon(panel, id, icon_rect);
        if (id == "bag") label_rect = {BAG_LABEL_LEFT, 0.0, size.x - BAG_LABEL_LEFT, size.y};
    } else if (id == "map") {
        Kit::art(panel, MAP_PICTURE, {{ICON_INSET, ICON_INSET}, MAP_PICTURE_SIZE});
    } else if (id == "interact") {
        label_rect = {{}, size};
    }
    Label* label = Kit::label(panel, ControlLayout::label(id), label_rect, LABEL_FONT_SIZE, Kit::PAPER,
                              engine::HorizontalAlignment::center);
    label->set_outline(LABEL_OUTLINE, Kit::INK);
    label->set_name("HandleLabel");
    // The gear says what it is; a word under it would only crowd the small button.
    if (id == "settings") label->hide();
}

// ---------------------------------------------------------------- placing

void ControlLayoutEditor::_resize() {
    engine::SceneTree* tree = get_tree();
    // The placing below needs the built children and the tree's viewport size.
    if (!built_ || !tree) return;
    // Comes before the new size is set, so a drag begun on the old screen is undone instead of
    // going on with different measures.
    _cancel_drag();
    // The window's root is the 960 x 540 page; the editor covers the whole screen from its corner.
    const engine::CanvasItem* parent = get_parent_item();
    set_position(parent ? parent->screen_to_local({0.0, 0.0}) : Vector2{});
    const Vector2 screen = tree->get_viewport_size();
    set_size(screen);
    portrait_->set_position((screen - portrait_->get_size()) * 0.5);
    toolbar_->set_position({(screen.x - TOOLBAR_SIZE.x) * 0.5, TOOLBAR_TOP});
    hint_->set_position({(screen.x - HINT_SIZE.x) * 0.5, screen.y - HINT_RISE});
    _place_handles();
}

void ControlLayoutEditor::_place_handles() {
    const Vector2 screen = get_size();
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        Panel* panel = handles_[i];
        // The model gives a centre but a panel is placed by its top left corner, so half the
        // panel's size comes off. The draft holds fractions, which is why a changed screen size
        // needs no change to it.
        const Vector2 center = ControlLayout::center(ControlLayout::IDS[i], draft, screen, amount);
        panel->set_position(center - panel->get_size() * 0.5);
    }
}

// Tests only the dragged preview, against the toolbar and the other previews, using the rects the
// panels have now. Both sides grow by 4, so edges must be 8 apart: a right edge at 100 becomes 104
// and a left edge at 106 becomes 102, which overlap, while a left edge at 110 becomes 106 and
// passes.
bool ControlLayoutEditor::_placement_ok() const {
    const int index = _selected_index();
    if (index < 0) return true;
    const Rect2 own = handles_[static_cast<std::size_t>(index)]->get_rect().grow(CLEARANCE);
    if (own.intersects(toolbar_->get_rect().grow(CLEARANCE))) return false;
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        if (static_cast<int>(i) != index && own.intersects(handles_[i]->get_rect().grow(CLEARANCE))) return false;
    }
    return true;
}

void ControlLayoutEditor::_set_hint(std::string_view text) { hint_->set_text(std::string(text)); }

void ControlLayoutEditor::_tint(engine::Color color) {
    const int index = _selected_index();
    if (index >= 0) handles_[static_cast<std::size_t>(index)]->set_modulate(color);
}

// ---------------------------------------------------------------- dragging

bool ControlLayoutEditor::_begin_drag(std::size_t index, const InputEvent& event) {
    // A second finger or the mouse cannot take over a drag that is under way.
    if (pointer != NOBODY || index >= handles_.size()) return false;
    if (event.type == InputEventType::TOUCH && event.pressed && !event.canceled) {
        // Touch indices start at 0, so they never equal MOUSE (-1) or NOBODY (-2).
        pointer = event.index;
    } else if (is_left_button(event) && event.pressed) {
        pointer = MOUSE;
    } else {
        return false;
    }
    selected = std::string(ControlLayout::IDS[index]);
    _set_hint(TextFormat::substitute(HINT_DRAGGING, {std::string(ControlLayout::label(selected))}));
    // Kept before the first move writes to the draft; a refused or cancelled drag restores this
    // pair.
    original_point = draft[selected];
    const Panel* panel = handles_[index];
    // Remembers where the preview was grabbed, so its centre does not jump to the pointer. Grabbed
    // at x 70 of a 100 wide preview, the offset is 20, and _drag takes those 20 off each pointer
    // position.
    drag_offset = panel->screen_to_local(event.position) - panel->get_size() * 0.5;
    _tint(Kit::CYAN);
    return true;
}

void ControlLayoutEditor::_drag(Vector2 screen_position) {
    if (pointer == NOBODY || selected.empty()) return;
    const Vector2 screen = get_size();
    const Vector2 candidate = screen_to_local(screen_position) - drag_offset;
    const Vector2 center = ControlLayout::clamp_center(selected, candidate, screen, amount);
    // Stored as a fraction: a centre at 240 on a 960 wide screen becomes 0.25. A screen without
    // width would divide by zero, so it gets the middle.
    const double x = screen.x > 0.0 ? center.x / screen.x : 0.5;
    const double y = screen.y > 0.0 ? center.y / screen.y : 0.5;
    draft[selected] = engine::Json::array({x, y});
    // The panels move before the check because _placement_ok reads their rects. An overlapping
    // place is shown and tinted red here; it is refused only when the drag ends.
    _place_handles();
    _tint(_placement_ok() ? Kit::CYAN : Kit::RED);
}

void ControlLayoutEditor::_end_drag() {
    if (pointer == NOBODY) return;
    // Judges the place of the last move. A refused drop leaves reset_requested alone, because the
    // draft is then back to what it was and a reset before it still holds.
    if (!_placement_ok()) {
        draft[selected] = original_point;
        _set_hint(HINT_OVERLAP);
    } else {
        // The draft now counts as the player's own layout, so saving must store it and not the
        // empty one.
        reset_requested = false;
        _set_hint(HINT_MOVED);
    }
    // The tint finds its panel through selected, so it has to be cleared before selected is.
    _tint(UNTINTED);
    pointer = NOBODY;
    selected.clear();
    _place_handles();
}

void ControlLayoutEditor::_cancel_drag() {
    if (pointer == NOBODY) return;
    draft[selected] = original_point;
    _tint(UNTINTED);
    pointer = NOBODY;
    selected.clear();
    _place_handles();
}

// Carries on and ends a drag that _gui_input began. Only the pointer that started it counts: a
// touch must have the same index, and mouse events matter only when the mouse drags.
void ControlLayoutEditor::_input(const InputEvent& event) {
    if (pointer == NOBODY || !event.is_pointer()) return;
    const bool own_touch = event.is_touch() && event.index == pointer;
    const bool mouse_drags = pointer == MOUSE;
    bool consumed = true;
    if (event.type == InputEventType::TOUCH_DRAG && own_touch) {
        _drag(event.position);
    } else if (event.type == InputEventType::MOUSE_MOTION && mouse_drags) {
        _drag(event.position);
    } else if (event.type == InputEventType::TOUCH && own_touch && !event.pressed) {
        // A touch taken away by the system is not a drop, so the preview returns to its start even
        // if the place was free.
        if (event.canceled) _cancel_drag();
        else _end_drag();
    } else if (is_left_button(event) && !event.pressed && mouse_drags) {
        _end_drag();
    } else {
        // Another finger may still press a toolbar button.
        consumed = false;
    }
    if (consumed) get_tree()->set_input_as_handled();
}

void ControlLayoutEditor::_gui_input(const InputEvent& event) {
    accept_event();
    if (!event.is_press() || !get_tree()) return;
    // The press may land on a child of a preview, such as its label, so the loop accepts the panel
    // itself or any ancestor of the control that was hit.
    const engine::Control* hit = get_tree()->gui_find_control(event.position);
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        if (hit && (hit == handles_[i] || handles_[i]->is_ancestor_of(hit))) {
            _begin_drag(i, event);
            return;
        }
    }
}

void ControlLayoutEditor::_draw(engine::Canvas& canvas) { canvas.draw_rect({{}, get_size()}, Kit::INK); }

// ---------------------------------------------------------------- the toolbar

void ControlLayoutEditor::_reset() {
    // Has to come first: a drag still open would later write its old pair over the default draft.
    _cancel_drag();
    draft = ControlLayout::normalized(engine::Json::object(), get_size(), amount);
    // Nothing is stored yet; the flag tells _save which layout to write.
    reset_requested = true;
    _place_handles();
    _set_hint(HINT_RESET);
}

void ControlLayoutEditor::_save() {
    // During a drag the draft may hold an overlapping place that has not been accepted, so it is
    // not saved.
    if (pointer != NOBODY || !app) return;
    GameSession* session = app->session();
    // The empty layout follows the default rule on whatever screen the next raid has.
    const engine::Json value = reset_requested ? engine::Json::object() : draft;
    // On failure the editor stays open with its draft and flag untouched, so the player can press
    // save again.
    if (!session || !session->set_setting("control_layout", value)) {
        _set_hint(HINT_SAVE_FAILED);
        if (session) app->toast(session->last_error());
        return;
    }
    // A local reference, so the calls from the close onward do not go through this editor's
    // member.
    GameShell& shell = *app;
    shell.apply_settings();
    // Closing frees this editor at the end of the frame; nothing of it is touched after.
    shell.close_overlay(true);
    shell.toast(std::string(SAVED));
}

}  // namespace game
