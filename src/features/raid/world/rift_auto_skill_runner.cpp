/*
 * Leaves the optional hooks empty, so a runner overrides only what it needs.
 */
#include "features/raid/world/rift_auto_skill_runner.h"

namespace game {

RiftAutoSkillRunner::~RiftAutoSkillRunner() = default;

void RiftAutoSkillRunner::sync_cards(RaidWorld&) {}

void RiftAutoSkillRunner::reset_cooldowns() {}

}  // namespace game
