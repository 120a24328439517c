#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/raid/records/lingering_lightning.h"
#include "features/raid/records/sigil_field.h"
#include "features/raid/records/staff_pose.h"
#include "features/raid/records/storm_bolt.h"
#include "features/raid/records/weapon_effect.h"
#include "features/raid/world/player_weapon.h"

namespace game {

// The storm mage's staff: the basic attack is a homing arc bolt that splashes a share of its
// damage on the enemies near the one it hits; the active skill plants a sigil that discharges its
// pulses through a chain of the nearest enemies, with less damage on every hop, the whole damage
// of each chain position spread exactly over the pulses. The sigil starts the active cooldown at
// its release; the world starts the basic cooldown.
class PlayerStormMagic : public PlayerWeapon {
public:
    static constexpr std::string_view BODY_TEXTURE = "assets/characters/leiming/body.png";
    static constexpr std::string_view STAFF_TEXTURE = "assets/characters/leiming/staff.svg";
    static constexpr std::string_view BOLT_TEXTURE = "assets/characters/leiming/bolt.svg";
    static constexpr std::string_view SIGIL_TEXTURE = "assets/characters/leiming/sigil.svg";
    static constexpr std::string_view IMPACT_TEXTURE = "assets/characters/leiming/impact.svg";
    static constexpr double BODY_HEIGHT = 64.0;
    static constexpr double TORSO = 19.0;
    static constexpr double RECOIL_SECONDS = 0.12;
    static constexpr double LAUNCH_HOP = 37.0;
    static constexpr engine::Vector2 BOLT_SIZE{36.0, 20.0};
    static constexpr double FLASH_SIZE = 16.0;
    static constexpr double FLASH_SECONDS = 0.1;
    static constexpr double SIGIL_SIZE = 84.0;
    // The lightning of a finished sigil lingers until this long after its last pulse.
    static constexpr double LIGHTNING_LINGER = 0.14;
    // Enemy positions are raised this much where the lightning meets them.
    static constexpr double LIGHTNING_LIFT = 17.0;
    static constexpr double MAX_FLIGHT_STEP = 1.0 / 60.0;

    Kind kind() const override { return Kind::storm_magic; }
    void setup(RaidWorld& world, RaidActor& body) override;
    void begin_draw(const SkillDef& skill, RaidWorld& world) override;
    void pose(const SkillDef* skill, double remaining_windup, bool reduced_motion) override;
    void release(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover) override;
    void advance(RaidWorld& world, double delta) override;
    void clear() override;

    // round(value × part / whole), halves away from zero, exact in 64 bits; for value ≥ 0,
    // 0 ≤ part ≤ whole and whole > 0 (0 otherwise).
    static std::int64_t rounded_share(std::int64_t value, std::int64_t part, std::int64_t whole);
    // floor(value × part / whole) under the same terms.
    static std::int64_t floored_share(std::int64_t value, std::int64_t part, std::int64_t whole);

    // Bolts in flight and flashes, newest last; the running sigil; the lightning of finished
    // sigils still showing.
    std::deque<StormBolt> shots;
    std::deque<WeaponEffect> effects;
    std::optional<SigilField> field;
    std::deque<LingeringLightning> lightning;
    double recoil = 0.0;
    StaffPose staff;

private:
    void _release_sigil(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover);
    void _release_bolt(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover);
    // Flies `seconds`; false once the bolt ended.
    bool _fly(RaidWorld& world, StormBolt& bolt, double seconds);
    // A single-hit travel and its hit; false once the bolt ended.
    bool _travel(RaidWorld& world, StormBolt& bolt, double requested);
    void _hit(RaidWorld& world, const StormBolt& bolt, const std::string& enemy_uid);
    void _flash(RaidWorld& world, engine::Vector2 point, double rotation);
    void _advance_sigil(RaidWorld& world, double seconds);
    void _pulse(RaidWorld& world);
    std::vector<std::string> _chain(RaidWorld& world);

    std::shared_ptr<const PlayerProjectileDef> projectile_;
    std::shared_ptr<const ProjectileHomingDef> homing_;
    std::shared_ptr<const ProjectileSplashDef> splash_;
    std::shared_ptr<const ChainSigilDef> chain_rule_;
    std::int64_t serial_ = 0;
    std::uint64_t clears_ = 0;
};

}  // namespace game
