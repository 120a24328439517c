#include "profile_recipes.h"

namespace game {

namespace {

// A wallet that buys anything the shop sells.
void rich(const ConfigCatalog&, engine::Json& profile) {
    profile["coins"] = 99999;
    profile["gems"] = 9999;
}

// A slime as it stands after being unlocked and deployed: owned, selected, and without the
// starting sword, which only a warrior wields.
void deployed(engine::Json& profile, const char* player_id) {
    profile["owned_players"].push_back(player_id);
    profile["selected_player_id"] = player_id;
    profile["equipment"]["weapon"] = "";
}
void archer(const ConfigCatalog&, engine::Json& profile) { deployed(profile, "player_riftwind"); }
void fire_mage(const ConfigCatalog&, engine::Json& profile) { deployed(profile, "player_liaoxing"); }

}  // namespace

const std::vector<ProfileRecipes::Entry>& ProfileRecipes::all() {
    static const std::vector<Entry> recipes = {
        {"rich", rich},
        {"archer", archer},
        {"fire_mage", fire_mage},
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
