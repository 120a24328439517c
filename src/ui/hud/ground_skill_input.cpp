/*
 * Turns a press on the skill button, or the Q key, into aiming a skill at the ground in the raid
 * world. One pointer at a time owns the aim: _start claims it and begins the world's aim, _update
 * moves the target, and _finish commits or cancels. A panel in the HUD serves as the cancel zone,
 * and letting go over it calls the cast off. _process and _input both drop a held aim when
 * allowed() no longer holds.
 */
#include "ui/hud/ground_skill_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "shell/game_shell.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "features/raid/world/raid_world.h"
#include "ui/hud/raid_hud.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"

namespace game {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using engine::MouseButton;
using engine::Rect2;
using engine::Vector2;

namespace {

// The HUD controls the cancel zone keeps clear of, besides the minimap and the status panel.
constexpr std::array<std::string_view, 6> BLOCKERS = {"MoveJoystick", "Attack", "ActiveSkill",
                                                      "Interact",     "OpenBag", "RaidSettings"};

// Shared edges count as inside.
bool inside(const Rect2& outer, const Rect2& inner) {
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.end().x <= outer.end().x && inner.end().y <= outer.end().y;
}

}  // namespace

GroundSkillInput::GroundSkillInput() : Button("ActiveSkill") { set_focus_mode(engine::FocusMode::NONE); }

void GroundSkillInput::_enter_tree() {
    Button::_enter_tree();
    if (app) {
        rule = app->catalog().get<GroundTargetingDef>(SKILL_ID);
        ability = app->catalog().get<SkillDef>(SKILL_ID);
    }
    if (engine::SceneTree* tree = get_tree()) {
        // The release event may not arrive once the focus is lost or the app is paused, so both
        // signals end the aim themselves.
        focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &GroundSkillInput::release));
        paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &GroundSkillInput::release));
    }
}

void GroundSkillInput::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
    // The zone is a child of the HUD, not of this button, so it would stay behind if it were not
    // freed here. With the handles reset, a later _start builds a new one.
    if (Panel* zone = zone_.get()) zone->queue_free();
    zone_.reset();
    zone_label_.reset();
    Button::_exit_tree();
}

engine::Control* GroundSkillInput::_hud() const { return dynamic_cast<engine::Control*>(get_parent()); }

void GroundSkillInput::_handled() {
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

// Asked before a start, during the aim and again at the release, so an overlay, a page transition
// or a lock that comes up midway also prevents the commit.
bool GroundSkillInput::allowed() const {
    if (locked || is_disabled() || !app || !app->world() || !is_visible_in_tree()) return false;
    return app->page_kind() == PageKind::RAID && !app->transitioning() && app->overlays().empty();
}

// Also true with no pointer held, while the world still has an aim, a requested active skill or
// this skill pending. That lets Escape and the right mouse button call off a cast after the
// pointer has let go.
bool GroundSkillInput::cancellable() const {
    if (pointer != NO_POINTER) return true;
    const RaidWorld* w = app ? app->world() : nullptr;
    if (!w) return false;
    return w->ground_aim().aiming || w->attack().active_requested ||
           (w->attack().pending_skill && w->attack().pending_skill->id() == SKILL_ID);
}

// Clears this button's side only, so callers commit or cancel the world's aim first.
void GroundSkillInput::_end_pointer() {
    pointer = NO_POINTER;
    cancel_hover = false;
    if (Panel* zone = zone_.get()) zone->hide();
}

// Ends the aim without a cast. It may run with no pointer held, as the tree's signals call it at
// any time.
void GroundSkillInput::release() {
    if (app) {
        if (RaidWorld* w = app->world()) w->cancel_ground_aim();
    }
    _end_pointer();
}

Vector2 GroundSkillInput::_zone_size() const {
    const double size = rule ? rule->cancel_size() : 0.0;
    // The rule can only enlarge the zone; with no rule the two minimums apply.
    return {std::max(ZONE_MIN_WIDTH, size), std::max(ZONE_MIN_HEIGHT, size)};
}

// Looks for a free place in three passes: eight directions at growing distances from the button,
// then a grid over the safe area from its top left, and last a fixed offset up and left of the
// button. The last is clamped to the safe area but not tested against the controls.
Rect2 GroundSkillInput::place_cancel_zone() const {
    const engine::Control* hud = _hud();
    const Vector2 hud_size = hud ? hud->get_size() : Vector2{Kit::PAGE_WIDTH, Kit::PAGE_HEIGHT};
    const Rect2 safe{SAFE_MARGIN, SAFE_MARGIN, hud_size.x - 2 * SAFE_MARGIN, hud_size.y - 2 * SAFE_MARGIN};
    const Vector2 zone = _zone_size();
    const Vector2 c = get_global_rect().center();
    std::vector<Rect2> blocked;
    if (hud) {
        for (std::string_view name : BLOCKERS) {
            if (auto* control = dynamic_cast<engine::Control*>(hud->find_child(name, false))) {
                blocked.push_back(control->get_global_rect());
            }
        }
        if (const auto* raid_hud = dynamic_cast<const RaidHud*>(hud)) {
            for (const engine::Control* control : {raid_hud->minimap, raid_hud->status_panel}) {
                if (control) blocked.push_back(control->get_global_rect());
            }
        }
    }
    const auto fits = [&](const Rect2& rect) {
        if (!inside(safe, rect)) return false;
        // The clearance is kept to the controls only; the safe margin is tested with the rectangle
        // as it is.
        const Rect2 grown = rect.grow(ZONE_CLEARANCE);
        for (const Rect2& other : blocked) {
            if (grown.intersects(other)) return false;
        }
        return true;
    };
    const double d = std::sqrt(0.5);
    // The order is the preference: the three upward directions come first at each distance. With
    // the button's centre at (600, 500) and distance 116, the first try centres the zone near
    // (518, 418).
    const std::array<Vector2, 8> directions = {Vector2{-d, -d}, Vector2{0, -1}, Vector2{d, -d}, Vector2{-1, 0},
                                               Vector2{1, 0},   Vector2{-d, d}, Vector2{0, 1},  Vector2{d, d}};
    for (double distance : {116.0, 160.0, 208.0, 256.0}) {
        for (const Vector2& direction : directions) {
            const Rect2 rect{c + direction * distance - zone * 0.5, zone};
            if (fits(rect)) return rect;
        }
    }
    for (double y = SAFE_MARGIN; y < hud_size.y - zone.y - SAFE_MARGIN; y += 16.0) {
        for (double x = SAFE_MARGIN; x < hud_size.x - zone.x - SAFE_MARGIN; x += 16.0) {
            const Rect2 rect{{x, y}, zone};
            if (fits(rect)) return rect;
        }
    }
    Vector2 corner = c + Vector2{-FALLBACK_OFFSET, -FALLBACK_OFFSET} - zone * 0.5;
    // std::clamp needs a lower bound no greater than the upper one, and the inner max keeps that
    // true when the zone is larger than the safe area.
    corner.x = std::clamp(corner.x, safe.position.x, std::max(safe.position.x, safe.end().x - zone.x));
    corner.y = std::clamp(corner.y, safe.position.y, std::max(safe.position.y, safe.end().y - zone.y));
    return {corner, zone};
}

bool GroundSkillInput::_start(int who, Vector2 point) {
    // A second finger or key cannot take over an aim that is already held.
    if (pointer != NO_POINTER || !allowed()) return false;
    RaidWorld* w = app->world();
    // The world has to accept the aim before the pointer is stored, so a refusal leaves this
    // button idle.
    if (!w->begin_ground_aim()) return false;
    pointer = who;
    origin = current = point;
    // The world's first aim point is kept relative to the player, so it moves along with the
    // player while the drag stays inside the deadzone.
    default_offset = w->ground_aim().point - w->player_position();
    engine::Control* hud = _hud();
    // The zone is built at the first aim and only hidden between aims, so later starts reuse it.
    if (!zone_ && hud) {
        auto* zone = hud->add<Panel>("CancelMeteor");
        Frame look;
        look.bg_color = Kit::INK;
        look.border_width = 2.0;
        look.border_color = Kit::RED;
        look.corner_radius = 14.0;
        zone->set_frame(look);
        zone->set_mouse_filter(engine::MouseFilter::IGNORE);
        zone->set_z_index(10);
        Label* label = Kit::label(zone, CANCEL_TEXT, {{}, _zone_size()}, 18.0, Kit::PAPER,
                                  engine::HorizontalAlignment::center);
        label->set_name("CancelLabel");
        zone_ = zone;
        zone_label_ = label;
    }
    if (Panel* zone = zone_.get()) {
        // Placed anew at each start, since the HUD's size and its controls may have changed.
        zone->set_rect(place_cancel_zone());
        if (Label* label = zone_label_.get()) label->set_rect({{}, zone->get_size()});
        zone->show();
    }
    _update();
    return true;
}

void GroundSkillInput::_update() {
    RaidWorld* w = app ? app->world() : nullptr;
    if (!w) return;
    const engine::Control* hud = _hud();
    // The zone's rectangle is in the HUD's units, so the pointer is converted before the test.
    const Vector2 h = hud ? hud->screen_to_local(current) : current;
    const Panel* zone = zone_.get();
    cancel_hover = zone && zone->get_rect().has_point(h);
    if (Label* label = zone_label_.get()) {
        label->set_text(std::string(cancel_hover ? RELEASE_TO_CANCEL : CANCEL_TEXT));
        label->set_color(cancel_hover ? Kit::YELLOW : Kit::PAPER);
    }
    Vector2 target;
    // With the key, the aim is the spot under the mouse. Mouse and touch presses aim by their drag
    // from the starting point instead, measured from the player.
    if (pointer == KEY_POINTER) {
        target = w->camera().screen_to_world(current);
    } else {
        const Vector2 origin_h = hud ? hud->screen_to_local(origin) : origin;
        const Vector2 drag = h - origin_h;
        const double length = drag.length();
        const double deadzone = rule ? rule->deadzone() : 0.0;
        // Written as a negation so that a NaN length also falls back to the default point; an
        // infinite one is caught by the second test.
        if (!(length > deadzone) || !std::isfinite(length)) {
            target = w->player_position() + default_offset;
        } else {
            const double radius = rule ? rule->drag_radius() : 0.0;
            // With a drag radius of 80 and a range of 300, a drag of 40 gives a share of 0.5 and a
            // target 150 from the player. Drags past 80 stay at 300, and a radius of 0 gives the
            // full range at once.
            const double share = radius > 0.0 ? std::min(1.0, length / radius) : 1.0;
            const double range = ability ? ability->range() : 0.0;
            target = w->player_position() + drag / length * (share * range);
        }
    }
    if (target.is_finite()) w->update_ground_aim(target);
}

void GroundSkillInput::_finish(bool cancelled) {
    if (pointer == NO_POINTER) return;
    // Brings the hover flag and the target up to the release point before either is used.
    _update();
    RaidWorld* w = app ? app->world() : nullptr;
    if (w) {
        if (cancelled || cancel_hover || !allowed()) {
            w->cancel_ground_aim();
        } else if (!w->commit_ground_aim()) {
            // A refused commit is cancelled, so the world is not left aiming with no pointer to
            // end it.
            w->cancel_ground_aim();
        }
    }
    _end_pointer();
}

void GroundSkillInput::_process(double /*delta*/) {
    if (pointer == NO_POINTER) return;
    const RaidWorld* w = app ? app->world() : nullptr;
    // The world can stop aiming by itself, and the pointer and the zone must then go too.
    if (!allowed() || !w || !w->ground_aim().aiming) {
        release();
        return;
    }
    // Repeated each frame because the player and the camera can move while the pointer rests.
    _update();
}

void GroundSkillInput::_input(const InputEvent& event) {
    if (!allowed()) {
        if (pointer != NO_POINTER) release();
        return;
    }
    if (event.is_key()) {
        if (event.key == Key::Q) {
            // Repeats of a held key do not start an aim, yet Q is marked as handled in any case.
            if (event.pressed && !event.echo && !app->key_release_gate()) {
                if (engine::SceneTree* tree = get_tree()) _start(KEY_POINTER, tree->get_mouse_position());
            } else if (!event.pressed && pointer == KEY_POINTER) {
                // The release is judged at the mouse's present place, read from the tree.
                if (engine::SceneTree* tree = get_tree()) current = tree->get_mouse_position();
                _finish(false);
            }
            _handled();
        } else if (event.key == Key::ESCAPE && event.pressed && cancellable()) {
            release();
            _handled();
        }
        return;
    }
    if (event.type == InputEventType::MOUSE_BUTTON && event.button == MouseButton::RIGHT && event.pressed &&
        cancellable()) {
        release();
        _handled();
        return;
    }
    const bool on_control = get_global_rect().has_point(event.position);
    if (event.type == InputEventType::TOUCH) {
        // Only the finger that began the aim can end it; the lift of another is left unhandled. A
        // touch the system canceled ends without a cast.
        if (!event.pressed && pointer >= 0 && event.index == pointer) {
            current = event.position;
            _finish(event.canceled);
            _handled();
        } else if (event.pressed && !event.canceled && on_control) {
            _start(event.index, event.position);
            // Handled even if _start refused, so the press goes no further.
            _handled();
        }
        return;
    }
    if (event.type == InputEventType::TOUCH_DRAG) {
        if (pointer >= 0 && event.index == pointer) {
            current = event.position;
            _update();
            _handled();
        }
        return;
    }
    // Touches were dealt with above, so from here on only real mouse events count.
    if (event.emulated) return;
    if (event.type == InputEventType::MOUSE_BUTTON && event.button == MouseButton::LEFT) {
        if (!event.pressed && pointer == MOUSE_POINTER) {
            current = event.position;
            _finish(false);
            _handled();
        } else if (event.pressed && on_control) {
            _start(MOUSE_POINTER, event.position);
            _handled();
        }
        return;
    }
    // The mouse steers the aim while Q is held as well, with no button pressed.
    if (event.type == InputEventType::MOUSE_MOTION && (pointer == MOUSE_POINTER || pointer == KEY_POINTER)) {
        current = event.position;
        _update();
        _handled();
    }
}

}  // namespace game
