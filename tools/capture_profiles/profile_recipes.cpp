#include "profile_recipes.h"

#include <utility>

namespace game {

namespace {

// A wallet that buys anything the shop sells.
void rich(const ConfigCatalog&, engine::Json& profile) {
    profile["coins"] = 99999;
    profile["gems"] = 9999;
}

// Monsters met in a few raids, none of their first milestones reached yet.
void bestiary_found(const ConfigCatalog&, engine::Json& profile) {
    profile["bestiary_counts"] = {{"monster_moss", 7}, {"monster_sprout", 3}, {"monster_wolf", 1}};
}

// Milestones to claim: the moss past two of its thresholds, the sprout past one, and the puffball
// with every reward already taken.
void bestiary_claim(const ConfigCatalog&, engine::Json& profile) {
    profile["bestiary_counts"] = {
        {"monster_moss", 60}, {"monster_sprout", 12}, {"monster_puffball", 160}, {"monster_wolf", 4}};
    profile["bestiary_claimed"] = {"bestiary_puffball_1", "bestiary_puffball_2", "bestiary_puffball_3"};
}

// Collectibles brought home: two of the moss, one each of the sprout and the wolf, and a crystal
// that the loadout holds back.
void collectibles(const ConfigCatalog&, engine::Json& profile) {
    for (const auto& [item, count] : {std::pair{"item_trophy_moss", 2}, {"item_trophy_sprout", 1},
                                      {"item_trophy_wolf", 1}, {"item_trophy_crystal", 1}}) {
        profile["stash"].push_back({{"item_id", item}, {"count", count}});
    }
    profile["loadout"].push_back({{"item_id", "item_trophy_crystal"}, {"count", 1}});
}

}  // namespace

const std::vector<ProfileRecipes::Entry>& ProfileRecipes::all() {
    static const std::vector<Entry> recipes = {
        {"rich", rich},
        {"bestiary_found", bestiary_found},
        {"bestiary_claim", bestiary_claim},
        {"collectibles", collectibles},
    };
    return recipes;
}

const ProfileRecipes::Entry* ProfileRecipes::find(std::string_view name) {
    for (const Entry& entry : all()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace game
