#pragma once

#include <memory>

#include <sigc++/sigc++.h>

#include "core/config/generated/config_types.h"
#include "engine/core/node_ref.h"
#include "engine/core/vector2.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"

namespace game {

class GameShell;

// The active-skill control of a player whose skill lands on the ground: press it and drag away
// (finger or left mouse), or hold the skill key and point with the mouse, to aim; let go to cast
// at the aimed point, unless over the cancel zone shown on the HUD while aiming. Escape or the
// right mouse button cancel an aim and a cast still waiting or winding up. One pointer holds the
// aim at a time. A lock, a window, a page switch or focus loss cancel it.
class GroundSkillInput : public Button {
public:
    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE_POINTER = -1;
    static constexpr int KEY_POINTER = -3;
    static constexpr std::string_view SKILL_ID = "skill_meteor";
    static constexpr double SAFE_MARGIN = 12.0;
    static constexpr double ZONE_CLEARANCE = 8.0;
    static constexpr double ZONE_MIN_WIDTH = 80.0;
    static constexpr double ZONE_MIN_HEIGHT = 52.0;
    static constexpr double FALLBACK_OFFSET = 116.0;
    static constexpr std::string_view CANCEL_TEXT = "取消";
    static constexpr std::string_view RELEASE_TO_CANCEL = "松手取消";

    GroundSkillInput();
    std::string_view get_class_name() const override { return "GroundSkillInput"; }

    GameShell* app = nullptr;
    int pointer = NO_POINTER;
    bool locked = false;
    engine::Vector2 origin;
    engine::Vector2 current;
    engine::Vector2 default_offset;
    std::shared_ptr<const GroundTargetingDef> rule;
    std::shared_ptr<const SkillDef> ability;
    bool cancel_hover = false;

    // Cancels the aim in the world (and a cast still waiting or winding up), then ends the pointer.
    void release();
    bool allowed() const;
    // A pointer holds the aim, or the world aims, waits on or winds up this skill.
    bool cancellable() const;
    // The cancel zone "CancelMeteor" on the HUD; null before the first aim.
    Panel* cancel_zone() const { return zone_.get(); }
    // Where the zone goes for a start now, in HUD units.
    engine::Rect2 place_cancel_zone() const;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(const engine::InputEvent& event) override;
    void _gui_input(const engine::InputEvent& /*event*/) override {}

private:
    bool _start(int who, engine::Vector2 point);
    void _update();
    void _finish(bool cancelled);
    void _end_pointer();
    engine::Vector2 _zone_size() const;
    engine::Control* _hud() const;
    void _handled();

    engine::NodeRef<Panel> zone_;
    engine::NodeRef<Label> zone_label_;
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game
