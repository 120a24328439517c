#include "profile_recipes.h"

namespace game {

namespace {

// A wallet that buys anything the shop sells.
void rich(const ConfigCatalog&, engine::Json& profile) {
    profile["coins"] = 99999;
    profile["gems"] = 9999;
}

}  // namespace

const std::vector<ProfileRecipes::Entry>& ProfileRecipes::all() {
    static const std::vector<Entry> recipes = {
        {"rich", rich},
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
