#pragma once

#include "shell/raid_hud_port.h"
#include "engine/core/node_ref.h"

namespace game {

class RaidHud;

// The shell's side of the HUD: reads the stick and the attack button and forwards the lock,
// the release and the placement. It holds the HUD by a weak handle, so once the HUD node is gone
// it reads as idle and forwards nothing.
class RaidHudLink : public RaidHudPort {
public:
    explicit RaidHudLink(RaidHud* hud) : hud_(hud) {}

    engine::Vector2 stick_direction() const override;
    bool attack_held() const override;
    bool consume_attack_press() override;
    bool has_ground_skill() const override;
    void set_locked(bool locked) override;
    void release_inputs() override;
    void apply_control_scale() override;
    std::optional<engine::Rect2> notice_place(double max_width) const override;

private:
    engine::NodeRef<RaidHud> hud_;
};

}  // namespace game
