#pragma once

#include "features/session/item_stack.h"

namespace game {

// One item of a loot roll, every unit of it summed: an item stack by another name.
using LootRow = ItemStack;

}  // namespace game
