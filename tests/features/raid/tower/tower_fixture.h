#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config_catalog.h"
#include "core/config/memory_resource_inspector.h"
#include "engine/core/json_reader.h"
#include "support/pack_fixture.h"
#include "support/pack_loader.h"
#include "support/temp_dir.h"

namespace game::tower_test {

// A tower pack built in code, loaded with the loader's own rules only, so a test may break one
// rule of the tower tables and expect the generator's message.
//
// The rule "rule_tower" of "map_tower": 2 floors per tier, 4 enemies per tier, 5000 bp,
// 2..3 species of 4 candidates (monster_a..monster_d), at most 5 alive. Two templates:
// "layout_a" (a 2 x 2 block at (8, 4)) and "layout_b" (a 3 x 2 block at (28, 10)).
class TowerPack {
public:
    TowerPack() {
        pack.add_row("map", "map_tower", {{"generation_mode", "tower_v1"}});
        pack.add_row("map_runtime", "runtime_tower",
                     {{"map_id", "map_tower"}, {"width", 1600}, {"height", 1000}, {"actor_radius", 16}});
        pack.add_row("tower_rule", "rule_tower",
                     {{"map_id", "map_tower"}, {"cell_size", 40}, {"floors_per_tier", 2}, {"enemies_per_tier", 4},
                      {"min_count_bp", 5000}, {"min_species", 2}, {"max_species", 3}, {"max_alive", 5},
                      {"spawn_clearance", 120}, {"enemy_spacing", 40}, {"portal_range", 96},
                      {"portal_size", 150}, {"portal_rotation_speed", 1.2}, {"portal_pulse", 0.04}});
        pack.add_row("asset", "asset_block", {{"kind", "texture"}, {"path", "assets/environment/tower/block.png"}});
        add_layout("layout_a", {{8, 4, 2, 2}});
        add_layout("layout_b", {{28, 10, 3, 2}});
        for (const char* id : {"monster_d", "monster_b", "monster_a", "monster_c"}) {
            pack.add_row("monster", id);
            pack.add_row("tower_enemy", std::string("enemy_") + id,
                         {{"rule_id", "rule_tower"}, {"monster_id", id}, {"weight", 10}});
        }
    }

    struct Rect {
        int x, y, w, h;
    };

    void add_layout(const std::string& id, const std::vector<Rect>& obstacles, const std::string& rule = "rule_tower") {
        pack.add_row("tower_layout", id, {{"rule_id", rule}});
        add_obstacles(id, obstacles);
    }

    // More obstacles of a layout, named "<layout>_<n>" with a running n per layout.
    void add_obstacles(const std::string& layout_id, const std::vector<Rect>& obstacles) {
        for (const Rect& r : obstacles) {
            pack.add_row("tower_obstacle", layout_id + "_" + std::to_string(++obstacle_counts_[layout_id]),
                         {{"layout_id", layout_id}, {"x", r.x}, {"y", r.y}, {"width", r.w}, {"height", r.h},
                          {"asset_id", "asset_block"}});
        }
    }

    engine::Json& row(const std::string& table, const std::string& id) {
        for (auto& r : pack.rows(table)) {
            if (r["id"] == id) return r;
        }
        ADD_FAILURE() << "no row " << table << "/" << id;
        static engine::Json none;
        return none;
    }

    void remove(const std::string& table, const std::string& id) {
        auto& rows = pack.rows(table);
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if ((*it)["id"] == id) {
                rows.erase(it);
                return;
            }
        }
    }

    // Writes and loads the pack; null (and a test failure) when the loader refuses it.
    const ConfigCatalog* load() {
        const auto status =
            fixture::load_unvalidated(pack, dir / ("package_" + std::to_string(++packages_)), catalog, &inspector);
        return status == ConfigCatalog::LoadStatus::ok ? catalog.get() : nullptr;
    }

    fixture::PackFixture pack;
    fixture::TempDir dir;
    MemoryResourceInspector inspector;
    std::unique_ptr<ConfigCatalog> catalog;

private:
    int packages_ = 0;
    std::map<std::string, int> obstacle_counts_;
};

}  // namespace game::tower_test
