/*
 * Translates an enemy record's state, timers and skill durations into the pose its body is drawn
 * with. The pose takes its progress from the same function that callers can ask directly, so the
 * two agree.
 */
#include "features/raid/rules/enemy_pose.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numbers.h"

namespace game {

double EnemyPose::progress(const EnemyRecord& enemy) {
    double progress = 0.0;
    if (enemy.skill && enemy.state == EnemyState::windup) {
        // The timer holds the time left: 0.3 s of a 1200 ms windup gives 1 - 0.3 / 1.2 = 0.75. The
        // floor of 0.001 avoids dividing by a duration of 0.
        progress = 1.0 - enemy.windup / std::max(0.001, engine::Numbers::seconds(enemy.skill->windup_ms()));
    } else if (enemy.skill && enemy.state == EnemyState::recover) {
        progress =
            1.0 - enemy.recovery / std::max(0.001, engine::Numbers::seconds(enemy.skill->recovery_ms()));
    }
    // Clamping alone would let NaN through, hence the finite test; a timer longer than its
    // duration ends at 0.
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
}

BodyPose EnemyPose::of(const EnemyRecord& enemy) {
    BodyPose pose;
    pose.kind =
        enemy.attack_kind == EnemyAttackKind::hammer_sector ? BodyPose::Kind::hammer : BodyPose::Kind::strike;
    switch (enemy.state) {
        case EnemyState::windup: pose.phase = BodyPose::Phase::windup; break;
        case EnemyState::charge: pose.phase = BodyPose::Phase::charge; break;
        case EnemyState::recover: pose.phase = BodyPose::Phase::recover; break;
        default: pose.phase = BodyPose::Phase::none; break;
    }
    pose.progress = progress(enemy);
    if (enemy.attack_direction.is_finite()) pose.direction = enemy.attack_direction;
    return pose;
}

}  // namespace game
