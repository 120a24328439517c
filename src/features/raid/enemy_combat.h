#pragma once

namespace game {

class RaidWorld;
struct EnemyRecord;

// The enemies' attacks as the world hands them over: the windup's aim and warning, the release
// (a hit test, shots into the world's `projectiles`, a charge, a blast or a ground zone), enemy
// shots in flight, lingering zones and flashes. It never decides whether an enemy attacks; every
// hit on the player goes through the world's `_damage_player`.
class EnemyCombat {
public:
    // A windup begins: faces the player, fixes the target point, shows the warning.
    void begin(RaidWorld& world, EnemyRecord& enemy);
    // Every update: the body's attack pose and the warning's progress.
    void update_pose(RaidWorld& world, EnemyRecord& enemy);
    // The windup ended; may turn the state to "charge".
    void release(RaidWorld& world, EnemyRecord& enemy);
    // A charging body moves, hits the player at most once and ends in "recover".
    void advance_charge(RaidWorld& world, EnemyRecord& enemy, double delta);
    void clear_warning(EnemyRecord& enemy);
    void update_projectiles(RaidWorld& world, double delta);
    void update_effects(RaidWorld& world, double delta);
    // Every warning, shot, zone and flash goes (raid end, floor change).
    void clear(RaidWorld& world);
};

}  // namespace game
