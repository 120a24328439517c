/*
 * Turns raw pointer events into a tap or a hold, and mirrors the chosen potion's state from the
 * session. _input records the pointer that pressed, _process adds up how long it has been held,
 * and whichever ends the press first clears it through release, so one press leads to a tap or to
 * the picker but not both. Both paths ask allowed first. The read-outs are polled by refresh every
 * processed frame, so a change in the session needs no signal to show up here.
 */
#include "ui/hud/quick_potion_slot.h"

#include <cstdio>

#include "shell/game_shell.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "ui/kit/frame.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;
using engine::Vector2;

namespace {

constexpr engine::Color FILL = engine::Color::from_hex("303452");
constexpr engine::Color SHADE{0.09f, 0.086f, 0.16f, 0.65f};

}  // namespace

QuickPotionSlot::QuickPotionSlot() : engine::Control("QuickPotion") {
    set_size({SIZE, SIZE});
    set_mouse_filter(engine::MouseFilter::STOP);
}

void QuickPotionSlot::_enter_tree() {
    // The children are built on the first entry only; a later entry reuses them and just renews
    // the connections that _exit_tree dropped.
    if (!built_) {
        built_ = true;
        plus_ = Kit::label(this, "+", {0.0, 0.0, SIZE, SIZE}, 42.0, Kit::PAPER, engine::HorizontalAlignment::center);
        plus_->set_name("Plus");
        icon_ = add<TextureRect>("PotionIcon");
        icon_->set_rect({16.0, 8.0, 48.0, 48.0});
        icon_->set_mouse_filter(engine::MouseFilter::IGNORE);
        shade_ = add<Panel>("Shade");
        shade_->set_rect({4.0, 4.0, SIZE - 8.0, SIZE - 8.0});
        shade_->set_mouse_filter(engine::MouseFilter::IGNORE);
        Frame dark;
        dark.bg_color = SHADE;
        dark.corner_radius = 11.0;
        shade_->set_frame(dark);
        shade_->hide();
        count_ = Kit::label(this, "", {6.0, 52.0, SIZE - 12.0, 24.0}, 18.0, Kit::PAPER, engine::HorizontalAlignment::right);
        count_->set_name("Count");
        count_->set_outline(3.0, Kit::INK);
        timer_ = Kit::label(this, "", {0.0, 20.0, SIZE, 32.0}, 20.0, Kit::YELLOW, engine::HorizontalAlignment::center);
        timer_->set_name("Timer");
        timer_->set_outline(3.0, Kit::INK);
    }
    if (engine::SceneTree* tree = get_tree()) {
        // Losing focus or being paused can swallow the lift event, which would otherwise leave the
        // press held.
        focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &QuickPotionSlot::release));
        paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &QuickPotionSlot::release));
    }
    refresh();
}

void QuickPotionSlot::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
}

void QuickPotionSlot::release() {
    // Forgets the press without acting on it. Calling it with nothing held changes nothing, so
    // _input and _process may call it freely.
    pointer = NO_POINTER;
    held_time = 0.0;
    pressed_look_ = false;
}

bool QuickPotionSlot::allowed() const {
    if (locked || !is_visible_in_tree() || !app || !app->world() || !app->session()) return false;
    if (app->page_kind() != PageKind::RAID || app->transitioning() || !app->overlays().empty()) return false;
    const RaidRecord& raid = app->session()->raid;
    return raid.active && !raid.settling && raid.hp > 0;
}

void QuickPotionSlot::refresh() {
    if (!built_ || !app || !app->session()) return;
    GameSession& session = *app->session();
    const std::string id = session.quick_potion_id();
    // The icon is looked up again only when the chosen potion changes, not on every frame.
    if (id != shown_id_) {
        shown_id_ = id;
        icon_->set_texture_path(id.empty() ? std::string() : app->item_icon(id));
    }
    plus_->set_visible(id.empty());
    icon_->set_visible(!id.empty());
    const RaidRecord& raid = session.raid;
    std::int64_t carried = 0;
    // One potion may fill several bag stacks, so they are added up: stacks of 3 and 2 show as ×5.
    // A chosen potion that has run out shows ×0.
    for (const ItemStack& stack : session.bag_items()) {
        if (stack.item_id == id) carried += stack.count;
    }
    count_->set_text(id.empty() ? std::string() : "×" + std::to_string(carried));
    const bool using_potion = raid.use_remaining > 0.0;
    const double cooldown = raid.cooldown_remaining;
    // A use in progress and a cooldown share the shade; while both run, the in-use text wins over
    // the seconds.
    const bool shaded = !id.empty() && (using_potion || cooldown > 0.0);
    shade_->set_visible(shaded);
    if (!shaded) {
        timer_->set_text("");
    } else if (using_potion) {
        timer_->set_text(std::string(IN_USE));
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%.1fs", cooldown);
        timer_->set_text(text);
    }
    set_tooltip_text(id.empty() ? std::string(EMPTY_TOOLTIP) : app->item_name(id) + "\n点击使用 · 长按更换");
}

bool QuickPotionSlot::_inside(Vector2 screen_point) const { return has_point(screen_to_local(screen_point)); }

void QuickPotionSlot::_handled() {
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void QuickPotionSlot::_open_picker() {
    if (app) GameWindows::open(*app, PICKER);
}

void QuickPotionSlot::_tap() {
    if (!allowed()) return;
    GameSession& session = *app->session();
    if (session.quick_potion_id().empty()) {
        _open_picker();
    } else if (!session.use_quick_potion()) {
        app->toast(session.last_error());
    }
    refresh();
}

void QuickPotionSlot::_process(double delta) {
    refresh();
    if (pointer == NO_POINTER) return;
    // The permission can lapse mid-press, for instance when an overlay opens. The press is dropped
    // then, so its hold time does not carry on afterwards.
    if (!allowed()) {
        release();
        return;
    }
    held_time += delta;
    if (held_time >= HOLD_SECONDS) {
        // Released before the picker opens, so the later lift of the same finger finds no held
        // pointer and does not count as a tap.
        release();
        _open_picker();
    }
}

void QuickPotionSlot::_input(const InputEvent& event) {
    if (!allowed()) {
        release();
        return;
    }
    const bool touch = event.type == InputEventType::TOUCH || event.type == InputEventType::TOUCH_DRAG;
    if (!touch && !event.is_mouse()) return;
    if (event.type == InputEventType::MOUSE_BUTTON && event.button != engine::MouseButton::LEFT) return;
    // Emulated events are marked handled over the slot or during a press, which keeps them from
    // acting a second time elsewhere; the rest pass on untouched.
    if (event.emulated) {
        if (_inside(event.position) || pointer != NO_POINTER) _handled();
        return;
    }
    const int who = touch ? event.index : MOUSE_POINTER;
    const bool press = (event.type == InputEventType::TOUCH || event.type == InputEventType::MOUSE_BUTTON) &&
                       event.pressed && !event.canceled;
    const bool lift = (event.type == InputEventType::TOUCH || event.type == InputEventType::MOUSE_BUTTON) &&
                      !event.pressed;
    if (press) {
        if (!_inside(event.position)) return;
        // A second finger on the slot does not take over the press, but its event is still
        // consumed below.
        if (pointer == NO_POINTER) {
            pointer = who;
            press_origin = screen_to_local(event.position);
            held_time = 0.0;
            pressed_look_ = true;
        }
        _handled();
    } else if (lift) {
        if (pointer == NO_POINTER || who != pointer) return;
        // A canceled lift, or one outside the slot, ends the press without drinking.
        const bool tap = !event.canceled && _inside(event.position);
        release();
        _handled();
        if (tap) _tap();
    } else {
        if (pointer == NO_POINTER || who != pointer) return;
        const Vector2 local = screen_to_local(event.position);
        // Sliding off drops the press for good. From (40, 40) to (50, 48) is about 12.8 units,
        // over the limit of 12, so the lift that follows does nothing.
        if (!has_point(local) || local.distance_to(press_origin) > SLIDE_LIMIT) release();
        _handled();
    }
}

void QuickPotionSlot::_draw(engine::Canvas& canvas) {
    Frame look;
    look.bg_color = FILL;
    look.border_width = 2.0;
    look.border_color = Kit::PAPER;
    look.corner_radius = 14.0;
    const engine::Vector2 size = get_size();
    // Held down: drawn a little inset, as a pressed button.
    const double inset = pressed_look_ ? 2.0 : 0.0;
    look.draw(canvas, {inset, inset, size.x - 2 * inset, size.y - 2 * inset});
}

}  // namespace game
