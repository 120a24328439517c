#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "engine/core/vector2.h"
#include "features/raid/records/attack_flash.h"
#include "features/raid/records/enemy_attack_view.h"
#include "features/raid/records/enemy_zone.h"

namespace game {

class RaidWorld;
struct EnemyRecord;

// The enemies' attacks as the world hands them over: the windup's aim and warning, the release
// (a hit test, shots into the world's `projectiles`, a charge, a blast or a ground zone), enemy
// shots in flight, lingering zones and flashes. It never decides whether an enemy attacks and
// never changes hit points itself: every hit on the player goes through the world's
// `damage_player`, with the amount from the world's `enemy_attack_damage`.
class EnemyCombat {
public:
    static constexpr double IMPACT_SECONDS = 0.22;
    static constexpr double SECTOR_RECOVER_SECONDS = 0.26;
    static constexpr double CHARGE_RECOVER_SECONDS = 0.25;
    static constexpr double RADIAL_RECOVER_SECONDS = 0.3;
    static constexpr double IMPACT_AREA_RADIUS = 20.0;
    // A charge that has this little distance left is over.
    static constexpr double CHARGE_END_DISTANCE = 0.01;
    // The shortest interval between two checks of a zone, so a zone without a tick cannot check
    // without end.
    static constexpr double MIN_ZONE_TICK = 0.001;

    // A windup begins: locks the aim and the target point, turns the body, shows the warning.
    void begin(RaidWorld& world, EnemyRecord& enemy);
    // After every update of a living enemy: the warning's progress; a warning outside "windup"
    // goes.
    void update_warning(EnemyRecord& enemy);
    // The windup ended: resolves the attack by its kind; a charge turns the state to "charge".
    void release(RaidWorld& world, EnemyRecord& enemy);
    // A charging body moves, hits the player at most once and ends in "recover".
    void advance_charge(RaidWorld& world, EnemyRecord& enemy, double delta);
    void clear_warning(EnemyRecord& enemy);
    // Once per step after the player moved: every shot flies, hits or stops, and ends.
    void update_projectiles(RaidWorld& world, double delta);
    // Once per step before the enemies: zones check the player, flashes age.
    void update_effects(RaidWorld& world, double delta);
    // Every warning, shot, zone and flash goes (raid end, floor change); enemy states stay.
    void clear(RaidWorld& world);

    // The player's circle is within `radius` of `center` and in sight of it.
    bool circle_hits(const RaidWorld& world, engine::Vector2 center, double radius) const;
    // A view of the enemy's attack: its kind, aim, reach and shape and its effect pictures.
    EnemyAttackView make_view(const RaidWorld& world, const EnemyRecord& enemy) const;
    // A flash of the enemy's attack at `point`.
    void flash(RaidWorld& world, const EnemyRecord& enemy, engine::Vector2 point,
               EnemyAttackView::Phase phase, double duration);
    void impact(RaidWorld& world, const EnemyRecord& enemy, engine::Vector2 point);

    std::deque<EnemyZone> zones;
    std::deque<AttackFlash> effects;

private:
    // A flash in the look of `look` (an enemy's attack, or a shot whose enemy may be gone).
    void _flash(RaidWorld& world, EnemyAttackView look, engine::Vector2 point, EnemyAttackView::Phase phase,
                double duration);
    void _release_shots(RaidWorld& world, EnemyRecord& enemy, std::int64_t damage);
    void _release_zone(RaidWorld& world, EnemyRecord& enemy, std::int64_t damage);

    std::int64_t zone_serial_ = 0;
    std::int64_t shot_serial_ = 0;
    std::int64_t flash_serial_ = 0;
    // Removes what is marked, unless a walk over the lists is under way.
    void _sweep(RaidWorld& world);

    // True while the shots, zones or flashes are walked: nothing leaves a list until it ends.
    bool walking_ = false;
};

}  // namespace game
