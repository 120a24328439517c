#include "profile_recipes.h"

#include <utility>

namespace game {

namespace {

// A wallet that buys anything the shop sells.
void rich(const ConfigCatalog&, engine::Json& profile) {
    profile["coins"] = 99999;
    profile["gems"] = 9999;
}

// Two pages of stacks of every category and rarity: the worn sword and cloak first, a spare
// sword on the second page (no badge there), a locked blade and a bow the warrior cannot wield.
void stash_stacks(const ConfigCatalog&, engine::Json& profile) {
    const std::pair<const char*, int> stacks[] = {
        {"item_sword_wood", 1},     {"item_sword_iron", 1},      {"item_sword_crystal", 1}, {"item_hammer_heartwood", 1},
        {"item_bow_long", 1},       {"item_armor_cloth", 1},     {"item_armor_leather", 1}, {"item_armor_shell", 1},
        {"item_armor_crystal", 1},  {"item_heal_small", 4},      {"item_heal_medium", 3},   {"item_regen_basic", 1},
        {"item_speed_plus", 2},     {"item_fury_special", 1},    {"item_gel", 37},          {"item_moss_fiber", 12},
        {"item_wolf_fang", 6},      {"item_crystal_shard", 3},   {"item_golden_acorn", 1},  {"item_trophy_moss", 1},
        {"item_trophy_wolf", 2},    {"item_trophy_treant", 1},   {"item_sword_wood", 1},    {"item_trophy_rift_shade", 1},
    };
    profile["stash"] = engine::Json::array();
    for (const auto& [id, count] : stacks) profile["stash"].push_back({{"item_id", id}, {"count", count}});
    profile["loadout"] = engine::Json::array();
    profile["equipment"] = {{"weapon", "item_sword_wood"}, {"armor", "item_armor_cloth"}};
    profile["locked_items"] = {{"item_sword_crystal", true}};
}

// The same stash with loot from the last raid that did not fit.
void stash_pending(const ConfigCatalog& catalog, engine::Json& profile) {
    stash_stacks(catalog, profile);
    profile["pending_loot"] = engine::Json::array({{{"item_id", "item_wolf_fang"}, {"count", 4}},
                                                  {{"item_id", "item_trophy_beetle"}, {"count", 1}}});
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
// The summoned storm mage, redeemed and deployed.
void storm_mage(const ConfigCatalog&, engine::Json& profile) { deployed(profile, "player_leiming"); }
// One exchange stone, enough to redeem the storm mage, and coins for both draws.
void summon_stone(const ConfigCatalog&, engine::Json& profile) {
    profile["summon_stones"] = 1;
    profile["coins"] = 1500;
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
        {"stash_stacks", stash_stacks},
        {"stash_pending", stash_pending},
        {"archer", archer},
        {"fire_mage", fire_mage},
        {"storm_mage", storm_mage},
        {"summon_stone", summon_stone},
        {"growth_mid", growth_mid},
        {"growth_full", growth_full},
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
