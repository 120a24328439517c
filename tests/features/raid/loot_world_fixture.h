#pragma once

#include <string>
#include <vector>

#include "features/raid/raid_world_fixture.h"
#include "features/raid/world/raid_world.h"

namespace game::raid_test {

// The world pack with what loot on the ground needs:
// - the crate at "chest_a" (500, 450) holds, for sure, 25 herbs (stacks of 10) and 2 ores;
// - items with names and icons: herb "草药" and potion "药水" of rarity "普通" (two rings), ore
//   "矿石" of rarity "稀有" (one ring); every drop lasts 60 s (20 s off screen, fading over 3 s)
//   within 56 px, except the ore's, which lasts 2 s (1 s off screen, fading over 0.5 s);
// - the warrior's basic slash (single enemy, 72 px, windup 160 ms, recovery 200 ms, cooldown
//   420 ms, 12 damage) and area slam (128 px, windup 320 ms, recovery 320 ms, cooldown 6 s,
//   20 damage), with a ground-targeting row for the slam (default distance 100).
inline fixture::PackFixture loot_world_pack() {
    fixture::PackFixture pack = world_pack();
    const auto text = [&](const char* key, const char* zh) { pack.add_row("localization", key, {{"zh_cn", zh}}); };
    text("rarity_common_name", "普通");
    text("rarity_rare_name", "稀有");
    for (auto& rarity : pack.rows("rarity")) {
        const bool common = rarity["id"] == "rarity_common";
        rarity["name_key"] = common ? "rarity_common_name" : "rarity_rare_name";
        rarity["color_token"] = common ? "纸白" : "珊瑚红";
    }
    for (auto& drop : pack.rows("world_drop")) {
        drop["interact_range"] = 56.0;
        drop["lifetime_ms"] = 60000;
        drop["offscreen_lifetime_ms"] = 20000;
        drop["fade_ms"] = 3000;
    }
    pack.add_row("world_drop", "drop_short",
                 {{"interact_range", 56.0}, {"lifetime_ms", 2000}, {"offscreen_lifetime_ms", 1000}, {"fade_ms", 500}});
    struct Named {
        const char* item;
        const char* key;
        const char* zh;
        const char* icon;
    };
    for (const Named& n : {Named{"item_herb", "item_herb_name", "草药", "assets/icons/herb.png"},
                           Named{"item_ore", "item_ore_name", "矿石", "assets/icons/ore.png"},
                           Named{"item_potion", "item_potion_name", "药水", "assets/icons/potion.png"}}) {
        text(n.key, n.zh);
        const std::string asset = std::string("icon_") + n.item;
        pack.add_row("asset", asset, {{"kind", "texture"}, {"path", n.icon}});
        for (auto& item : pack.rows("item")) {
            if (item["id"] != n.item) continue;
            item["name_key"] = n.key;
            item["icon_asset_id"] = asset;
            if (item["id"] == "item_ore") item["world_drop_id"] = "drop_short";
        }
    }
    pack.add_row("loot_pool", "pool_crate", {{"mode", "independent"}});
    pack.add_row("loot_pool_entry", "crate_herbs",
                 {{"loot_pool_id", "pool_crate"}, {"result_kind", "item"}, {"item_id", "item_herb"}, {"chance_bp", 10000},
                  {"min_count", 25}, {"max_count", 25}});
    pack.add_row("loot_pool_entry", "crate_ores",
                 {{"loot_pool_id", "pool_crate"}, {"result_kind", "item"}, {"item_id", "item_ore"}, {"chance_bp", 10000},
                  {"min_count", 2}, {"max_count", 2}});
    for (auto& container : pack.rows("loot_container")) {
        if (container["id"] != "container_crate") continue;
        container["loot_pool_id"] = "pool_crate";
        container["rolls"] = 1;
        container["equipment_chance_bp"] = 0;
    }
    pack.add_row("effect", "effect_test_slash", {{"amount", 12}});
    pack.add_row("effect", "effect_test_slam", {{"amount", 20}});
    pack.add_row("skill", "skill_test_slash",
                 {{"effect_id", "effect_test_slash"}, {"target_mode", "single_enemy"}, {"range", 72.0}, {"windup_ms", 160},
                  {"recovery_ms", 200}, {"cooldown_ms", 420}});
    pack.add_row("skill", "skill_test_slam",
                 {{"effect_id", "effect_test_slam"}, {"target_mode", "area_enemies"}, {"range", 128.0}, {"windup_ms", 320},
                  {"recovery_ms", 320}, {"cooldown_ms", 6000}});
    pack.add_row("ground_targeting", "skill_test_slam",
                 {{"deadzone", 10.0}, {"drag_radius", 80.0}, {"default_distance", 100.0}, {"cancel_size", 48.0}});
    for (auto& player : pack.rows("player")) {
        if (player["id"] != "player_warrior") continue;
        player["attack_skill_id"] = "skill_test_slash";
        player["active_skill_id"] = "skill_test_slam";
    }
    return pack;
}

// Worlds on the loot pack, with a few helpers to walk and to read the bag.
class LootWorldTest : public RaidWorldTest {
protected:
    void SetUp() override {
        RaidWorldTest::SetUp();
        load_pack(loot_world_pack());
    }

    // The number of units of an item in the raid's inventory.
    std::int64_t carried(const std::string& item_id) const {
        std::int64_t total = 0;
        for (const ItemStack& stack : session->raid.inventory) {
            if (stack.item_id == item_id) total += stack.count;
        }
        return total;
    }

    // Puts the player's body at a point (between steps) as a step would leave it.
    static void place(RaidWorld& world, engine::Vector2 point) {
        world.place_player(point);
    }

    // The drops on the ground that have not left.
    static std::vector<const DropRecord*> live_drops(const RaidWorld& world) {
        std::vector<const DropRecord*> out;
        for (const DropRecord& drop : world.drops()) {
            if (!drop.removed) out.push_back(&drop);
        }
        return out;
    }
};

}  // namespace game::raid_test
