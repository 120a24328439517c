/*
 * Finds worn item ids by slot name and tests whether an item is worn; the const lookup reuses the
 * non-const one, which modifies nothing.
 */
#include "features/session/raid_record.h"

namespace game {

std::string* RaidRecord::Equipment::slot(std::string_view name) {
    if (name == "weapon") return &weapon;
    if (name == "armor") return &armor;
    return nullptr;
}

const std::string* RaidRecord::Equipment::slot(std::string_view name) const {
    return const_cast<Equipment*>(this)->slot(name);
}

bool RaidRecord::Equipment::wears(std::string_view item_id) const {
    // An empty slot holds "", so an empty id must not match it.
    return !item_id.empty() && (weapon == item_id || armor == item_id);
}

}  // namespace game
