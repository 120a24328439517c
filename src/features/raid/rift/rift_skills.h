#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/generated/config_types.h"
#include "engine/core/vector2.h"
#include "features/raid/records/rift_area.h"
#include "features/raid/records/rift_effect.h"
#include "features/raid/records/rift_picture.h"
#include "features/raid/records/rift_shot.h"
#include "features/raid/world/rift_auto_skill_runner.h"

namespace game {

class RaidWorld;
struct EnemyRecord;

// The rift's auto-skills: every auto card the player holds casts by itself on its own interval
// while a floor is fought. The skills run on a clock of their own, cut into sub-steps that end
// exactly at the next cast or pulse (and at 1/60 s while a dart flies), so every cast, pulse and
// flight segment happens at its exact time whatever the length of the world's step (up to
// MAX_SUB_STEPS sub-steps).
//
// Enemies are held by uid only: a dart's target is looked up before every flight segment, and
// the acid timers are dropped as soon as their enemy is gone. Everything drawn is a RiftPicture
// record; the views follow them by uid.
class RiftSkills : public RiftAutoSkillRunner {
public:
    // The tolerance of every time and distance comparison.
    static constexpr double EPS = 0.0000001;
    // A cast re-arms its cooldown at no less than this, which bounds the casts per step.
    static constexpr double MIN_COOLDOWN = 0.05;
    // The sub-steps one advance runs at most; the rest of a longer step is dropped, as the
    // shell's fixed step drops a backlog, so any step returns soon.
    static constexpr int MAX_SUB_STEPS = 3600;
    static constexpr double PICTURE_LIFT = 18.0;  // darts and chain corners, above the ground point
    static constexpr double SHIELD_LIFT = 20.0;
    static constexpr double SHIELD_RADIUS = 31.0;
    static constexpr double PULSE_RADIUS = 36.0;
    static constexpr double CHAIN_SECONDS = 0.18;
    static constexpr double FROST_SECONDS = 0.35;
    static constexpr double PULSE_SECONDS = 0.35;
    static constexpr double IMPACT_SECONDS = 0.2;
    // Pictures cut by the walls: rays from the centre, each ending short of the wall it meets.
    static constexpr int CLIP_RAYS = 48;
    static constexpr double CLIP_SHARE = 0.98;
    static constexpr std::string_view SHIELD_UID = "rift_shield";

    struct Cooldown {
        std::string card_id;
        double seconds = 0.0;
    };

    // Clears every attack, forgets the cooldowns, resets the clock and indexes the pack's
    // auto-skill and card level rows.
    void setup(RaidWorld& world) override;
    // One world step: nothing unless a rift floor is being fought with the raid running.
    void advance(RaidWorld& world, double delta) override;
    // The end of the raid or of a floor: every attack goes (see clear_attacks).
    void clear(RaidWorld& world) override;

    // Every held auto card with a skill row and no cooldown yet gets its interval, so a new skill
    // first fires one full interval after it was taken. The rift floors call it after each pick.
    void sync_cards(RaidWorld& world) override;
    // Syncs on the world of the set-up, then makes every held skill ready at once (the energy
    // supply).
    void reset_cooldowns() override;
    // Forgets the acid timers and every dart, area, picture and the shield picture; cooldowns and
    // the clock stay.
    void clear_attacks();

    // The cooldown of a held skill; none before it was first synced.
    std::optional<double> cooldown(std::string_view card_id) const;
    // Every picture, the shield's included once made (it carries its own visibility).
    std::vector<const RiftPicture*> pictures() const;

    // Time until each held skill fires, in the order the skills were first held; never shortened
    // by removal during a raid.
    std::vector<Cooldown> remaining;
    std::vector<RiftShot> shots;
    std::vector<RiftArea> areas;
    std::vector<RiftEffect> effects;
    // The auto-skill clock: the sum of all sub-steps.
    double time = 0.0;
    // Enemy uid to the earliest clock time acid may hurt it again.
    std::map<std::string, double, std::less<>> acid_next_hits;
    std::optional<RiftPicture> shield;

private:
    struct AcidNote {
        std::string uid;
        std::int64_t damage = 0;
        double period = 0.0;
    };

    bool _running(const RaidWorld& world) const;
    static bool _floor_won(const RaidWorld& world);
    void _cast_due(RaidWorld& world);
    void _cast(RaidWorld& world, const RiftCardDef& card, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level);
    void _cast_bolt(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level);
    void _cast_chain(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level);
    void _cast_area(RaidWorld& world, RiftPictureKind kind, const RiftAutoSkillDef& rule,
                    const RiftCardLevelDef& level);
    void _cast_frost(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level);
    void _cast_shield(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level);
    void _cast_pulse(RaidWorld& world, const RiftCardLevelDef& level);

    void _advance_statuses(RaidWorld& world, double sub);
    void _advance_attacks(RaidWorld& world, double sub);
    // One flight segment of a dart; true when the dart ended.
    bool _fly(RaidWorld& world, RiftShot& shot, double sub);
    void _note_acid(RaidWorld& world, const RiftArea& area);
    void _hurt_by_acid(RaidWorld& world);
    void _forget_gone_enemies(RaidWorld& world);
    void _update_shield(RaidWorld& world);

    // The nearest living enemy within `reach` of `from` with a clear line to it, skipping the uids
    // in `skip`; of equal distances the earlier in the world's list. Null for none.
    static EnemyRecord* _nearest(RaidWorld& world, engine::Vector2 from, double reach,
                                 const std::set<std::string, std::less<>>& skip);
    // Alive, within the radius and in clear sight of the centre.
    static bool _in_area(RaidWorld& world, const EnemyRecord& enemy, engine::Vector2 centre, double radius);
    // Hurts every enemy in the area once.
    static void _area_damage(RaidWorld& world, engine::Vector2 centre, double radius, std::int64_t damage);
    // The outline of a disc cut short by the walls, relative to its centre.
    static std::vector<engine::Vector2> _clip(const RaidWorld& world, engine::Vector2 centre, double radius);

    RiftPicture _picture(const RaidWorld& world, RiftPictureKind kind, engine::Vector2 position,
                         double radius, bool over_actors);
    void _show_effect(RiftPicture picture, double seconds);
    double _interval(const RaidWorld& world, const RiftAutoSkillDef& rule) const;
    std::int64_t _level(const RaidWorld& world, const std::string& card_id) const;
    std::int64_t _damage(const RaidWorld& world, const RiftCardLevelDef& level) const;

    std::map<std::string, std::shared_ptr<const RiftAutoSkillDef>, std::less<>> rules_;
    std::map<std::string, std::shared_ptr<const RiftCardLevelDef>, std::less<>> level_rows_;
    std::map<std::string, std::shared_ptr<const RiftCardDef>, std::less<>> cards_;
    std::vector<AcidNote> acid_notes_;
    // The world of the set-up, which owns these skills and so outlives them.
    RaidWorld* world_ = nullptr;
    // Running number of the picture uids; never reset, so no uid returns within a raid.
    std::int64_t picture_serial_ = 0;
};

}  // namespace game
