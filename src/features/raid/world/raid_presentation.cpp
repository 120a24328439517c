/*
 * Gives the visual event sink a base that silently drops events.
 */
#include "features/raid/world/raid_presentation.h"

namespace game {

RaidPresentation::~RaidPresentation() = default;

void RaidPresentation::show(const OneShotVisual&) {}

}  // namespace game
