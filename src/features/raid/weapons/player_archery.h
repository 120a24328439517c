#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "features/raid/records/archery_arrow.h"
#include "features/raid/records/bow_rig.h"
#include "features/raid/records/weapon_effect.h"
#include "features/raid/world/player_weapon.h"

namespace game {

// The archer's bow: the basic attack shoots a homing arrow that flies at the nearest visible
// enemy, follows it and stops at the first enemy it touches; the active skill shoots a giant arrow
// that flies straight, hits every enemy on its path once and stops only at a wall or the end of its
// range. The world starts both cooldowns itself; the bow handles none.
class PlayerArchery : public PlayerWeapon {
public:
    static constexpr std::string_view BODY_TEXTURE = "assets/characters/riftwind/body.png";
    static constexpr std::string_view BOW_TEXTURE = "assets/characters/riftwind/bow.svg";
    static constexpr std::string_view ARROW_TEXTURE = "assets/characters/riftwind/arrow.svg";
    static constexpr std::string_view GIANT_ARROW_TEXTURE = "assets/characters/riftwind/giant_arrow.svg";
    static constexpr std::string_view IMPACT_TEXTURE = "assets/characters/riftwind/impact.svg";
    static constexpr std::string_view CHARGE_TEXTURE = "assets/characters/riftwind/charge.svg";
    static constexpr std::string_view PIVOT_NAME = "RiftwindBow";
    static constexpr double BODY_HEIGHT = 64.0;
    static constexpr double TORSO = 21.0;
    static constexpr double RECOIL_SECONDS = 0.12;
    static constexpr double HOMING_HOP = 26.0;
    static constexpr double GIANT_HOP = 48.0;
    static constexpr engine::Vector2 HOMING_SIZE{26.0, 7.0};
    static constexpr engine::Vector2 GIANT_SIZE{84.0, 32.0};
    static constexpr double HOMING_IMPACT_SIZE = 15.0;
    static constexpr double GIANT_IMPACT_SIZE = 26.0;
    static constexpr double IMPACT_SECONDS = 0.14;
    static constexpr double IMPACT_FADE_SECONDS = 0.09;
    // The trail sits this far behind the giant arrow at this opacity.
    static constexpr double TRAIL_OFFSET = 10.0;
    static constexpr double TRAIL_OPACITY = 0.18;
    static constexpr double GRIP_DISTANCE = 22.0;

    Kind kind() const override { return Kind::archery; }
    void setup(RaidWorld& world, RaidActor& body) override;
    void begin_draw(const SkillDef& skill, RaidWorld& world) override;
    void pose(const SkillDef* skill, double remaining_windup, bool reduced_motion) override;
    void release(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover) override;
    void advance(RaidWorld& world, double delta) override;
    void clear() override;

    // Arrows in flight and hit flashes, newest last.
    std::deque<ArcheryArrow> shots;
    std::deque<WeaponEffect> impacts;
    double recoil = 0.0;
    BowRig rig;

private:
    // Flies `seconds`; false once the arrow ended.
    bool _fly(RaidWorld& world, ArcheryArrow& arrow, double seconds);
    // The multi-contact travel over `requested` px; false once the arrow ended.
    bool _travel(RaidWorld& world, ArcheryArrow& arrow, double requested);
    void _impact(RaidWorld& world, const ArcheryArrow& arrow, engine::Vector2 point);

    std::int64_t serial_ = 0;
    // Counts the clears, so that a flight interrupted by one stops touching the lists.
    std::uint64_t clears_ = 0;
};

}  // namespace game
