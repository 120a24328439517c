#pragma once

#include "features/raid/records/body_pose.h"
#include "features/raid/records/enemy_record.h"

namespace game {

// An enemy's attack pose as its record tells it: a hammer or another blow, the windup's or the
// recovery's progress from the timers left and the skill's durations, the locked direction.
// The warning's progress is the same number.
class EnemyPose {
public:
    // How far the windup or the recovery has run, 0..1; 0 in any other state or without a skill.
    static double progress(const EnemyRecord& enemy);
    static BodyPose of(const EnemyRecord& enemy);
};

}  // namespace game
