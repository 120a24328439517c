/*
 * For each static map, counts the markers in its scene by key and then matches the map's spawn and
 * extraction points against those counts. Maps of other generation modes are skipped. The counts
 * and the set of used keys are rebuilt for each map, so two maps may use the same marker keys.
 */
#include "core/config/validators/static_map_marker_rules.h"

#include <cstdint>
#include <map>
#include <set>

#include "core/config/validators/raw_rows.h"

namespace game {

namespace {

using MarkerCounts = std::map<std::string, std::int64_t, std::less<>>;

// Visits the node and all its descendants, adding to the same counts at any depth.
void count_markers(const engine::SceneDocument::Node& node, MarkerCounts& counts) {
    if (node.is_marker()) ++counts[node.marker_key()];
    for (const auto& child : node.children) count_markers(child, counts);
}

std::int64_t count_of(const MarkerCounts& counts, std::string_view key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

std::string StaticMapMarkerRules::validate(const RawTables& tables, const AssetMap& assets) {
    const auto& spawns = RawRows::table(tables, "spawn_point");
    const auto& exits = RawRows::table(tables, "extraction_point");
    for (const auto& map : RawRows::table(tables, "map")) {
        if (RawRows::text(map, "generation_mode") != "static") continue;
        const std::string map_id = RawRows::id(map);
        MarkerCounts counts;
        const auto scene = assets.find(RawRows::text(map, "scene_asset_id"));
        // A missing asset, or one that is not a scene, leaves the counts empty, so the map fails
        // the player_start check below.
        if (scene != assets.end() && scene->second.kind == ResourceKind::scene) {
            count_markers(scene->second.scene.root(), counts);
        }
        if (count_of(counts, PLAYER_START) != 1) {
            return "map/" + map_id + ": requires exactly one player_start " + std::string(MARKER_TYPE);
        }
        // Starts with player_start taken, so a point that names it is reported as assigned twice.
        // The set spans both tables: a spawn point and an exit cannot share a marker either.
        std::set<std::string, std::less<>> used{std::string(PLAYER_START)};
        for (const auto& [table_name, rows] :
             {std::pair<const char*, const nlohmann::json*>{"spawn_point", &spawns},
              std::pair<const char*, const nlohmann::json*>{"extraction_point", &exits}}) {
            for (const auto& point : *rows) {
                if (RawRows::text(point, "map_id") != map_id) continue;
                const std::string key = RawRows::text(point, "marker_key");
                const std::string where =
                    std::string(table_name) + "/" + RawRows::id(point) + ": marker " + key;
                if (count_of(counts, key) != 1) return where + " must exist exactly once";
                if (!used.insert(key).second) return where + " is assigned twice";
            }
        }
    }
    return {};
}

}  // namespace game
