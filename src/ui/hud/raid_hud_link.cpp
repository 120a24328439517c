/*
 * Every call resolves the weak handle anew, so no raw HUD pointer is kept between calls. The HUD's
 * control pointers start out null and are therefore tested as well before use.
 */
#include "ui/hud/raid_hud_link.h"

#include "ui/hud/raid_hud.h"
#include "ui/hud/touch_action.h"
#include "ui/hud/virtual_joystick.h"

namespace game {

engine::Vector2 RaidHudLink::stick_direction() const {
    const RaidHud* hud = hud_.get();
    return hud && hud->joystick ? hud->joystick->direction : engine::Vector2{};
}

bool RaidHudLink::attack_held() const {
    const RaidHud* hud = hud_.get();
    return hud && hud->attack && hud->attack->held;
}

// The chain stops before `consume_press` when the HUD or its button is absent, which reads as no
// press.
bool RaidHudLink::consume_attack_press() {
    RaidHud* hud = hud_.get();
    return hud && hud->attack && hud->attack->consume_press();
}

bool RaidHudLink::has_ground_skill() const {
    const RaidHud* hud = hud_.get();
    return hud && hud->ground_skill;
}

void RaidHudLink::set_locked(bool locked) {
    if (RaidHud* hud = hud_.get()) hud->set_locked(locked);
}

void RaidHudLink::release_inputs() {
    if (RaidHud* hud = hud_.get()) hud->release_inputs();
}

void RaidHudLink::apply_control_scale() {
    if (RaidHud* hud = hud_.get()) hud->apply_control_scale();
}

// An empty optional means there is no HUD to place around.
std::optional<engine::Rect2> RaidHudLink::notice_place(double max_width) const {
    const RaidHud* hud = hud_.get();
    if (!hud) return std::nullopt;
    return hud->notice_place(max_width);
}

}  // namespace game
