#include "profile_recipes.h"

namespace game {

namespace {

// A wallet that buys anything the shop sells.
void rich(const ConfigCatalog&, engine::Json& profile) {
    profile["coins"] = 99999;
    profile["gems"] = 9999;
}

// The growth tree part grown: the trunk lit to its fourth node with a few branch nodes, and a few
// points left.
void growth_mid(const ConfigCatalog&, engine::Json& profile) {
    profile["growth"] = 5;
    for (const char* id : {"upgrade_main_1", "upgrade_main_2", "upgrade_main_3", "upgrade_main_4", "upgrade_pack_1",
                           "upgrade_pack_2", "upgrade_trade_1", "upgrade_medicine_1"}) {
        profile["upgrades"][id] = true;
    }
}

// Every node of the growth tree lit, with points to spare.
void growth_full(const ConfigCatalog& catalog, engine::Json& profile) {
    profile["growth"] = 12;
    for (const auto& row : catalog.rows<UpgradeDef>()) profile["upgrades"][row->id()] = true;
}

}  // namespace

const std::vector<ProfileRecipes::Entry>& ProfileRecipes::all() {
    static const std::vector<Entry> recipes = {
        {"rich", rich},
        {"growth_mid", growth_mid},
        {"growth_full", growth_full},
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
