#pragma once

#include <memory>
#include <optional>

#include "engine/core/control.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace game {

// What the shell reads and calls on the raid HUD: the movement stick and the attack button at
// the fixed rate, the lock while input is blocked, the release of held inputs and the placement
// of the controls after a settings change.
class RaidHudPort {
public:
    virtual ~RaidHudPort() = default;

    // The stick's direction, at most length 1.
    virtual engine::Vector2 stick_direction() const = 0;
    // The attack button is held down.
    virtual bool attack_held() const = 0;
    // The attack button was pressed since the last call; the call clears it.
    virtual bool consume_attack_press() = 0;
    // The active skill is the ground-aiming control, which takes the skill key itself.
    virtual bool has_ground_skill() const = 0;
    virtual void set_locked(bool locked) = 0;
    virtual void release_inputs() = 0;
    virtual void apply_control_scale() = 0;
    // Where a notice of at most `max_width` goes on the raid page (x, y and width; the height is
    // the notice's own), clear of the HUD's top band; none keeps the shell's own place.
    virtual std::optional<engine::Rect2> notice_place(double max_width) const {
        (void)max_width;
        return std::nullopt;
    }
};

// A HUD as its builder hands it to the shell: the node "RaidHUD" (not yet in the tree; its
// `app` set and its size the viewport's) and the port the shell drives it through.
struct RaidHudParts {
    std::unique_ptr<engine::Control> node;
    std::unique_ptr<RaidHudPort> port;
};

}  // namespace game
