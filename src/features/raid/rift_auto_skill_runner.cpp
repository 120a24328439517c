/*
 * Anchors the abstract runner's virtual destructor in one source file.
 */
#include "features/raid/rift_auto_skill_runner.h"

namespace game {

RiftAutoSkillRunner::~RiftAutoSkillRunner() = default;

}  // namespace game
