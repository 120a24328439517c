#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "features/raid/records/burn_marker.h"
#include "features/raid/records/burn_number.h"
#include "features/raid/records/fire_area.h"
#include "features/raid/records/fire_field.h"
#include "features/raid/records/fire_flash.h"
#include "features/raid/records/fireball.h"
#include "features/raid/records/meteor_record.h"
#include "features/raid/records/staff_pose.h"
#include "features/raid/weapons/burn_timeline.h"
#include "features/raid/world/player_weapon.h"

namespace game {

struct EnemyRecord;

// The fire mage's staff: the basic attack is a homing fireball that sets the enemy it hits
// burning; the active skill drops a meteor on a ground point chosen by the world's ground aiming,
// which after its warning strikes everything in sight within its blast and leaves burning ground
// that keeps setting the enemies standing in it on fire. Burns tick by their strongest source on
// a burn timeline.
//
// The weapon runs on a clock of its own, advanced in sub-steps that end exactly on every meteor
// landing and every contact check, so landings, checks and ticks happen at their exact times
// whatever the step (up to MAX_SUB_STEPS sub-steps). Every damage is fixed at release. Both cooldowns count from the release.
class PlayerFireMagic : public PlayerWeapon {
public:
    static constexpr std::string_view BODY_TEXTURE = "assets/characters/liaoxing/body_down.png";
    static constexpr std::string_view BODY_UP_TEXTURE = "assets/characters/liaoxing/body_up.png";
    static constexpr std::string_view BODY_LEFT_TEXTURE = "assets/characters/liaoxing/body_left.png";
    static constexpr std::string_view BODY_RIGHT_TEXTURE = "assets/characters/liaoxing/body_right.png";
    static constexpr std::string_view STAFF_TEXTURE = "assets/characters/liaoxing/staff.svg";
    static constexpr std::string_view FIREBALL_TEXTURE = "assets/characters/liaoxing/fireball.svg";
    static constexpr std::string_view IMPACT_TEXTURE = "assets/characters/liaoxing/impact.svg";
    static constexpr std::string_view METEOR_TEXTURE = "assets/characters/liaoxing/meteor.svg";
    static constexpr std::string_view GROUND_TEXTURE = "assets/characters/liaoxing/ground.svg";
    static constexpr std::string_view BURN_TEXTURE = "assets/characters/liaoxing/burn.svg";
    static constexpr std::string_view INVALID_POINT = "落点无效，技能未消耗";

    static constexpr double BODY_HEIGHT = 64.0;
    static constexpr double TORSO = 19.0;
    static constexpr double RECOIL_SECONDS = 0.15;
    static constexpr double LAUNCH_HOP = 30.0;
    static constexpr double MAX_SUB_STEP = 1.0 / 60.0;
    // The sub-steps one advance runs at most (a minute at the longest sub-step); the rest of a
    // longer step is dropped, as the shell's fixed step drops a backlog, so any step returns soon.
    static constexpr int MAX_SUB_STEPS = 3600;
    static constexpr engine::Vector2 FIREBALL_SIZE{36.0, 24.0};
    static constexpr double HIT_FLASH_SIZE = 32.0;
    static constexpr double HIT_FLASH_SECONDS = 0.16;
    static constexpr double LANDING_FLASH_SIZE = 200.0;
    static constexpr double LANDING_FLASH_SECONDS = 0.3;
    // Flashes larger than this lie under the actors.
    static constexpr double LARGEST_FLASH_OVER_ACTORS = 64.0;
    // The falling meteor: its size, its anchor as a fraction of it, and where it comes from,
    // relative to the landing point; with reduced motion it shows only over its last part.
    static constexpr engine::Vector2 METEOR_SIZE{152.0, 146.0};
    static constexpr engine::Vector2 METEOR_ANCHOR{0.78, 0.77};
    static constexpr engine::Vector2 METEOR_APPROACH{-240.0, -300.0};
    static constexpr double METEOR_REDUCED_MOTION_SHOWN_FROM = 0.85;
    // The burning ground's outline: rays from the centre, stopped this far of the way to a wall.
    static constexpr int GROUND_RAYS = 96;
    static constexpr double WALL_SHORTENING = 0.98;
    static constexpr double GROUND_FILL_OPACITY = 0.82;
    // Burn numbers and markers.
    static constexpr engine::Vector2 NUMBER_OFFSET{-12.0, -52.0};
    static constexpr double NUMBER_SECONDS = 0.55;
    static constexpr double NUMBER_RISE = 16.0;
    static constexpr double NUMBER_FADE_SECONDS = 0.3;
    static constexpr double MARKER_SIZE = 24.0;
    static constexpr double MARKER_LIFT = 11.0;
    static constexpr double ICON_SIZE = 12.0;
    static constexpr engine::Vector2 ICON_OFFSET{18.0, -43.0};

    Kind kind() const override { return Kind::fire_magic; }
    void setup(RaidWorld& world, RaidActor& body) override;
    void begin_draw(const SkillDef& skill, RaidWorld& world) override;
    void pose(const SkillDef* skill, double remaining_windup, bool reduced_motion) override;
    void release(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover) override;
    void advance(RaidWorld& world, double delta) override;
    void clear() override;
    void show_aim(RaidWorld& world) override;

    // round((amount + round(damage_bonus × share_bp / 10000)) × the raid's damage multiplier),
    // halves away from zero: a damage of this weapon fixed at its release.
    static std::int64_t snapshot(const RaidWorld& world, std::int64_t amount, std::int64_t share_bp);
    // The burning ground's outline about `center` with `radius`: each ray stopped short of the
    // first wall and cut at the world's edge; offsets from the centre.
    static std::vector<engine::Vector2> ground_outline(const RaidWorld& world, engine::Vector2 center, double radius);

    // The weapon's clock, s: 0 at set-up, moved only by `advance`.
    double time = 0.0;
    std::deque<Fireball> shots;
    std::deque<MeteorRecord> meteors;
    std::deque<FireField> fields;
    BurnTimeline burns;
    double recoil = 0.0;
    StaffPose staff;
    FireArea preview;
    std::deque<FireFlash> flashes;
    std::deque<BurnNumber> numbers;
    // One per burning enemy, in the order they caught fire.
    std::deque<BurnMarker> markers;
    // Why a rule row was refused at set-up, or a time at advance; empty when all is well.
    std::string last_error;

private:
    void _release_meteor(RaidWorld& world, const SkillDef& skill, double leftover);
    void _release_fireball(RaidWorld& world, const SkillDef& skill, std::int64_t damage, double leftover);
    // One sub-step ending at `next`; it stops early when a clear during it emptied the lists.
    void _sub_step(RaidWorld& world, double next);
    // A single-hit travel and its hit; false once the fireball ended.
    bool _travel(RaidWorld& world, Fireball& fireball, double requested);
    void _hit(RaidWorld& world, const Fireball& fireball, const std::string& enemy_uid);
    void _place_meteor(MeteorRecord& meteor, bool reduced_motion) const;
    // False when a clear during the blast emptied the lists.
    bool _land(RaidWorld& world, const MeteorRecord& meteor);
    void _contact_check(RaidWorld& world, const FireField& field);
    // The uids of the enemies alive within `radius` of `center` and in sight of it.
    std::vector<std::string> _in_area(RaidWorld& world, engine::Vector2 center, double radius) const;
    void _flash(RaidWorld& world, engine::Vector2 point, double lift, double size, double seconds);
    void _on_tick(RaidWorld& world, const EnemyRecord& enemy, std::int64_t damage);
    void _update_effects(RaidWorld& world);
    void _apply_burn(const EnemyRecord& enemy, const std::shared_ptr<const BurnRuleDef>& rule, std::int64_t damage);
    // The burn rule `id`, or null with `last_error` when it is missing or cannot tick.
    std::shared_ptr<const BurnRuleDef> _burn_rule(const RaidWorld& world, const std::string& id);
    std::string _uid(RaidWorld& world, std::string_view prefix);

    std::shared_ptr<const PlayerProjectileDef> projectile_;
    std::shared_ptr<const ProjectileHomingDef> homing_;
    std::shared_ptr<const BurnRuleDef> fireball_burn_;
    std::shared_ptr<const MeteorRuleDef> meteor_rule_;
    std::shared_ptr<const BurningGroundDef> ground_;
    std::shared_ptr<const BurnRuleDef> ground_burn_;
    bool reduced_motion_ = false;
    std::int64_t serial_ = 0;
    // Counts the clears, so that work interrupted by one stops touching the lists.
    std::uint64_t clears_ = 0;
};

}  // namespace game
