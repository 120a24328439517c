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
};

}  // namespace game
