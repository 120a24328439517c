/*
 * Validates generated maps in three passes and returns the first failure's message, or an empty
 * string. The generation pass collects the map ids that have a rule; the chunk pass accepts
 * templates for those ids only, checks each loaded scene and counts them per map; the map pass
 * relies on both results and then checks exits, spawns and encounter groups. The order matters
 * because each pass reads what the earlier ones gathered.
 */
#include "core/config/validators/map_config_validator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/config/validators/raw_rows.h"
#include "engine/core/numbers.h"

namespace game {

namespace {

using Json = nlohmann::json;

// A whole number from a metadata value; false when it is not one.
bool whole_of(const Json& value, std::int64_t& out) {
    // Reads through double, so 9.0 counts as whole just like 9. The 1e9 bound is tested before the
    // cast, since converting a double outside the integer's range is undefined.
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    if (!engine::Numbers::is_whole(number) || std::fabs(number) > 1e9) return false;
    out = static_cast<std::int64_t>(number);
    return true;
}

}  // namespace

bool MapConfigValidator::is_valid_chunk(const engine::SceneDocument& scene) {
    const auto& root = scene.root();
    std::int64_t width = 0;
    std::int64_t height = 0;
    const Json* size = root.meta("size_cells");
    if (size && size->is_array() && size->size() == 2) {
        // One bad element clears both sizes, and a missing or misshapen array leaves them at 0, so
        // every such case is refused by the size test below.
        if (!whole_of((*size)[0], width) || !whole_of((*size)[1], height)) width = height = 0;
    }
    if ((width != 9 && width != 11 && width != 13) || (height != 7 && height != 9)) return false;
    const Json* ports = root.meta("ports");
    if (!ports || !ports->is_string() || ports->get_ref<const std::string&>() != "nesw") return false;

    std::set<std::pair<std::int64_t, std::int64_t>> cells;
    std::int64_t slots = 0;
    for (const auto& child : root.children) {
        if (!child.is_marker()) return false;
        // Positions are offsets from the chunk's centre, so cells can be negative: x = -128 is
        // cell -2, while x = 100 gives 1.5625 and is refused.
        const double cell_x = child.position.x / static_cast<double>(CELL_SIZE);
        const double cell_y = child.position.y / static_cast<double>(CELL_SIZE);
        if (!engine::Numbers::is_whole(cell_x) || !engine::Numbers::is_whole(cell_y)) return false;
        // Inside the footprint before any conversion, so huge offsets never reach an integer.
        if (!(std::fabs(cell_x) < static_cast<double>(width) / 2.0) ||
            !(std::fabs(cell_y) < static_cast<double>(height) / 2.0)) {
            return false;
        }
        const auto x = static_cast<std::int64_t>(cell_x);
        const auto y = static_cast<std::int64_t>(cell_y);
        // Slots and blocks share this set, so a block cannot stand on a slot's cell either.
        if (!cells.emplace(x, y).second) return false;
        const Json* kind = child.meta("kind");
        const std::string kind_text = kind && kind->is_string() ? kind->get<std::string>() : std::string();
        if (kind_text == "slot") {
            ++slots;
        } else if (kind_text != "block" || std::abs(x) < 3 || std::abs(y) < 2) {
            return false;
        }
    }
    return slots == SLOTS;
}

std::string MapConfigValidator::validate(const RawTables& tables, const AssetMap& assets) {
    const RawRows::Index runtimes = RawRows::index_by(RawRows::table(tables, "map_runtime"), "map_id");
    const auto& generations = RawRows::table(tables, "map_generation");
    std::set<std::string, std::less<>> generated;
    for (const auto& generation : generations) {
        const std::string map_id = RawRows::text(generation, "map_id");
        // One rule per map: the set doubles as the duplicate check here and as the lookup for the
        // later passes.
        if (!generated.insert(map_id).second) return "map_generation: duplicate map";
        if (RawRows::text(generation, "algorithm_version") != "forest_v1" ||
            RawRows::whole(generation, "columns") != COLUMNS || RawRows::whole(generation, "rows") != ROWS ||
            RawRows::whole(generation, "cell_size") != CELL_SIZE ||
            RawRows::whole(generation, "corridor_width") != CORRIDOR_WIDTH) {
            return "map_generation: unsupported geometry contract";
        }
        const std::int64_t containers = RawRows::whole(generation, "container_count");
        const std::int64_t encounters = RawRows::whole(generation, "encounter_count");
        if (containers < 18 || containers > 26 || encounters < 12 || encounters > 18) {
            return "map_generation: invalid content budget";
        }
        const Json* runtime = RawRows::find(runtimes, map_id);
        // The world size must match exactly, while the actor radius is an upper limit: 24 passes
        // and 25 fails.
        if (!runtime || RawRows::whole(*runtime, "width") != WORLD_WIDTH ||
            RawRows::whole(*runtime, "height") != WORLD_HEIGHT ||
            RawRows::whole(*runtime, "actor_radius") > MAX_ACTOR_RADIUS) {
            return "map_generation: dimensions or footprint incompatible";
        }
    }

    std::map<std::string, std::int64_t, std::less<>> chunks;
    for (const auto& chunk : RawRows::table(tables, "map_chunk")) {
        const std::string map_id = RawRows::text(chunk, "map_id");
        if (!generated.contains(map_id)) return "map_chunk: missing generation rule";
        const auto scene = assets.find(RawRows::text(chunk, "scene_asset_id"));
        // The kind is tested before the scene is used, because an asset of another kind still has
        // a `scene` member, just not a loaded one.
        if (scene == assets.end() || scene->second.kind != ResourceKind::scene)
            return "map_chunk: missing scene";
        if (!is_valid_chunk(scene->second.scene)) {
            return "map_chunk/" + RawRows::id(chunk) + ": invalid footprint, sockets or slots";
        }
        ++chunks[map_id];
    }

    const RawRows::Groups exits_by_map =
        RawRows::group_by(RawRows::table(tables, "extraction_point"), "map_id");
    const RawRows::Groups spawns_by_map = RawRows::group_by(RawRows::table(tables, "spawn_point"), "map_id");
    const RawRows::Groups groups_by_map = RawRows::group_by(RawRows::table(tables, "spawn_group"), "map_id");
    const RawRows::Groups entries_by_group =
        RawRows::group_by(RawRows::table(tables, "spawn_group_entry"), "group_id");
    for (const auto& map : RawRows::table(tables, "map")) {
        const std::string map_id = RawRows::id(map);
        const bool forest = RawRows::text(map, "generation_mode") == "forest_v1";
        // Catches both directions: a forest map without a rule, and a rule for a map in another
        // mode.
        if (forest != generated.contains(map_id)) return "map: generation mode/rule mismatch";
        if (!forest) continue;
        const auto counted = chunks.find(map_id);
        // A map without chunks has no entry in the counts, so the lookup has to be tested before
        // its value is read.
        if (counted == chunks.end() || counted->second < MIN_TEMPLATES) return "map: insufficient templates";
        std::vector<std::string> keys;
        for (const Json* exit : RawRows::group(exits_by_map, map_id)) {
            if (RawRows::whole(*exit, "open_after_ms") != 0)
                return "map: forest ordinary exits must open immediately";
            keys.push_back(RawRows::text(*exit, "marker_key"));
        }
        std::sort(keys.begin(), keys.end());
        // Comparing the sorted list as a whole makes row order irrelevant and refuses a missing,
        // an extra or a repeated key in one test.
        if (keys != std::vector<std::string>{"exit_north", "exit_shortcut", "exit_south"}) {
            return "map: forest exit contract mismatch";
        }
        if (!RawRows::group(spawns_by_map, map_id).empty())
            return "map: generated map cannot bind static spawns";
        bool outer = false;
        bool inner = false;
        for (const Json* group : RawRows::group(groups_by_map, map_id)) {
            std::int64_t enemies = 0;
            for (const Json* entry : RawRows::group(entries_by_group, RawRows::id(*group))) {
                // The limit applies to the group's total, not to single entries: counts of 2 and 2
                // make 4 and fail. A group without entries totals 0 and fails as well.
                enemies = RawRows::saturating_add(enemies, RawRows::whole(*entry, "count"));
            }
            if (enemies < 1 || enemies > 3) return "spawn_group: requires 1..3 enemies";
            const std::string risk = RawRows::text(*group, "risk");
            outer = outer || risk == "outer";
            inner = inner || risk == "inner";
        }
        // Both flags start false, so a forest map without any spawn group is refused here.
        if (!outer || !inner) return "spawn_group: requires both risk tiers";
    }
    return {};
}

}  // namespace game
