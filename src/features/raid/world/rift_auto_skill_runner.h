#pragma once

namespace game {

class RaidWorld;

// What the raid world asks of the rift's automatic skills: set-up on the world, one advance per
// step, and clearing every attack in flight when the raid or a floor ends.
class RiftAutoSkillRunner {
public:
    virtual ~RiftAutoSkillRunner();

    virtual void setup(RaidWorld& world) = 0;
    virtual void advance(RaidWorld& world, double delta) = 0;
    virtual void clear(RaidWorld& world) = 0;
    // After a card pick: every held auto card without a cooldown gets its full interval.
    virtual void sync_cards(RaidWorld& world);
    // The energy supply: every held auto-skill is ready at once.
    virtual void reset_cooldowns();
};

}  // namespace game
