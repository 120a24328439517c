/*
 * Checks each tower rule together with its map, runtime, raid rule, enemies, layouts and exits,
 * then walks all maps to confirm that floor modes and rules go together. The tables are indexed or
 * grouped once at the start, and each rule picks its rows from there. For a layout, _check_layout
 * proves the obstacles fit without overlap, signature tells layouts apart, and a flood fill proves
 * the floor is connected. The first failure is returned as text, an empty string meaning success.
 */
#include "core/config/validators/tower_config_validator.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/config/validators/raw_rows.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Rift maps count as floor maps, so they must meet all the tower rules here as well.
bool is_floor_mode(const std::string& mode) { return mode == "tower_v1" || mode == "rift_v1"; }

// Grids of this size are indexed [row][column], so y comes before x. The arena bounds have to fit
// inside them.
constexpr int GRID_COLUMNS = 40;
constexpr int GRID_ROWS = 25;

}  // namespace

// Describes a layout independently of the order of its rows: obstacles 5,6,2,1 and 3,4,1,1 give
// "3,4,1,1;5,6,2,1" in either order. The sort compares text, not numbers, which is enough because
// signatures are only tested for equality. The same area cut into different rectangles gives a
// different signature.
std::string TowerConfigValidator::signature(const std::vector<const Json*>& obstacles) {
    std::vector<std::string> parts;
    parts.reserve(obstacles.size());
    for (const Json* obstacle : obstacles) {
        parts.push_back(std::to_string(RawRows::whole(*obstacle, "x")) + "," +
                        std::to_string(RawRows::whole(*obstacle, "y")) + "," +
                        std::to_string(RawRows::whole(*obstacle, "width")) + "," +
                        std::to_string(RawRows::whole(*obstacle, "height")));
    }
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ";";
        out += parts[i];
    }
    return out;
}

std::string TowerConfigValidator::_check_layout(const std::vector<const Json*>& obstacles) {
    std::array<std::array<bool, GRID_COLUMNS>, GRID_ROWS> blocked{};
    for (const Json* obstacle : obstacles) {
        const std::int64_t x = RawRows::whole(*obstacle, "x");
        const std::int64_t y = RawRows::whole(*obstacle, "y");
        const std::int64_t width = RawRows::whole(*obstacle, "width");
        const std::int64_t height = RawRows::whole(*obstacle, "height");
        // Bounded values first, so the sums below cannot overflow.
        if (x < ARENA_LEFT || y < ARENA_TOP || width < 1 || height < 1 || x >= ARENA_RIGHT_EXCLUSIVE ||
            y >= OBSTACLE_BOTTOM_EXCLUSIVE || width > ARENA_RIGHT_EXCLUSIVE ||
            height > OBSTACLE_BOTTOM_EXCLUSIVE || x + width > ARENA_RIGHT_EXCLUSIVE ||
            y + height > OBSTACLE_BOTTOM_EXCLUSIVE) {
            return "tower_obstacle: outside arena or reserved area";
        }
        // Covers half-open ranges: x 3 with width 2 takes columns 3 and 4. Obstacles may touch,
        // but a cell taken twice is an overlap.
        for (std::int64_t row = y; row < y + height; ++row) {
            for (std::int64_t column = x; column < x + width; ++column) {
                bool& cell = blocked[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                if (cell) return "tower_obstacle: overlapping obstacles";
                cell = true;
            }
        }
    }
    // Comes after the loop, so a misplaced or overlapping obstacle is reported ahead of a wrong
    // count.
    if (obstacles.empty() || obstacles.size() > static_cast<std::size_t>(MAX_OBSTACLES)) {
        return "tower_layout: requires 1..12 obstacles";
    }
    return {};
}

std::string TowerConfigValidator::validate(const RawTables& tables) {
    const auto& maps = RawRows::table(tables, "map");
    const RawRows::Index map_index = RawRows::index_by(maps, "id");
    const RawRows::Index runtimes = RawRows::index_by(RawRows::table(tables, "map_runtime"), "map_id");
    const RawRows::Index raid_rules = RawRows::index_by(RawRows::table(tables, "raid_rule"), "id");
    const auto& rules = RawRows::table(tables, "tower_rule");
    const RawRows::Groups enemies_by_rule =
        RawRows::group_by(RawRows::table(tables, "tower_enemy"), "rule_id");
    const RawRows::Groups layouts_by_rule =
        RawRows::group_by(RawRows::table(tables, "tower_layout"), "rule_id");
    const RawRows::Groups obstacles_by_layout =
        RawRows::group_by(RawRows::table(tables, "tower_obstacle"), "layout_id");
    const RawRows::Groups exits_by_map =
        RawRows::group_by(RawRows::table(tables, "extraction_point"), "map_id");
    const RawRows::Groups spawns_by_map = RawRows::group_by(RawRows::table(tables, "spawn_point"), "map_id");

    std::set<std::string, std::less<>> ruled_maps;
    for (const auto& rule : rules) {
        const std::string rule_id = RawRows::id(rule);
        const std::string map_id = RawRows::text(rule, "map_id");
        const Json* map = RawRows::find(map_index, map_id);
        // The insert is last in the chain, so a map is recorded only once it exists and has a
        // floor mode; a second rule for the same map then fails.
        if (!map || !is_floor_mode(RawRows::text(*map, "generation_mode")) ||
            !ruled_maps.insert(map_id).second) {
            return "tower_rule: map must be unique tower_v1";
        }

        const Json* runtime = RawRows::find(runtimes, map_id);
        // The 0 stands in for a missing runtime row; the condition below tests the pointer before
        // reading through it.
        const std::int64_t actor_radius = runtime ? RawRows::whole(*runtime, "actor_radius") : 0;
        if (!runtime || RawRows::whole(*runtime, "width") != ROOM_WIDTH ||
            RawRows::whole(*runtime, "height") != ROOM_HEIGHT ||
            RawRows::whole(rule, "cell_size") != CELL_SIZE || actor_radius < 1 ||
            actor_radius > MAX_ACTOR_RADIUS) {
            return "tower_rule: incompatible room geometry";
        }

        const Json* raid_rule = RawRows::find(raid_rules, RawRows::text(*map, "raid_rule_id"));
        if (!raid_rule || RawRows::whole(*raid_rule, "time_limit_ms") != 0) {
            return "tower_rule: tower must have no whole-raid timeout";
        }

        // Decoding bounds both factors (2..1000 and 1..10000), so the product is small; a
        // value outside them fails the rule instead of being multiplied.
        const std::int64_t per_tier = RawRows::whole(rule, "enemies_per_tier");
        const std::int64_t count_bp = RawRows::whole(rule, "min_count_bp");
        const std::int64_t min_species = RawRows::whole(rule, "min_species");
        const std::int64_t max_species = RawRows::whole(rule, "max_species");
        const bool factors_known = per_tier >= 0 && per_tier <= 1000000 && count_bp >= 0 && count_bp <= 10000;
        // Rounds up: 7 enemies at 5000 give (35000 + 9999) / 10000 = 4, not 3. The limits tested
        // above keep the product at or below 10^10.
        const std::int64_t min_total = factors_known ? (per_tier * count_bp + 9999) / 10000 : 0;
        // Requires 1 <= min_species <= max_species <= min_total, and max_alive of at least
        // max_species. With the smallest population at 4, a max_species of 5 fails.
        if (!factors_known || min_species < 1 || max_species < min_species || max_species > min_total ||
            RawRows::whole(rule, "max_alive") < max_species) {
            return "tower_rule: invalid species or population interval";
        }

        const double spacing = RawRows::number(rule, "enemy_spacing");
        // Two actors side by side need twice the radius between their centres. For a radius of 10,
        // a spacing of 19.5 fails and 20 passes.
        if (spacing < 2.0 * static_cast<double>(actor_radius) ||
            RawRows::number(rule, "spawn_clearance") < spacing) {
            return "tower_rule: insufficient spawn clearance";
        }

        std::set<std::string, std::less<>> candidates;
        std::int64_t weight = 0;
        for (const Json* enemy : RawRows::group(enemies_by_rule, rule_id)) {
            if (!candidates.insert(RawRows::text(*enemy, "monster_id")).second)
                return "tower_enemy: duplicate candidate";
            weight = RawRows::saturating_add(weight, RawRows::whole(*enemy, "weight"));
        }
        // Candidates are distinct by now, so the set size is the number of species to draw from. A
        // weight total equal to the cap still passes.
        if (static_cast<std::int64_t>(candidates.size()) < max_species || weight > WEIGHT_CAP) {
            return "tower_enemy: insufficient candidates or weight overflow";
        }

        std::set<std::string, std::less<>> signatures;
        for (const Json* layout : RawRows::group(layouts_by_rule, rule_id)) {
            const auto& obstacles = RawRows::group(obstacles_by_layout, RawRows::id(*layout));
            // Must run before the grid work below, which writes cells without checking bounds and
            // subtracts each covered cell once.
            if (std::string failure = _check_layout(obstacles); !failure.empty()) return failure;
            if (!signatures.insert(signature(obstacles)).second) return "tower_layout: duplicate geometry";
            // Flood the free arena cells from the start cell through side neighbours.
            std::array<std::array<bool, GRID_COLUMNS>, GRID_ROWS> free{};
            int free_cells = 0;
            for (int y = ARENA_TOP; y < ARENA_BOTTOM_EXCLUSIVE; ++y) {
                for (int x = ARENA_LEFT; x < ARENA_RIGHT_EXCLUSIVE; ++x) {
                    free[y][x] = true;
                    ++free_cells;
                }
            }
            for (const Json* obstacle : obstacles) {
                const auto x = RawRows::whole(*obstacle, "x");
                const auto y = RawRows::whole(*obstacle, "y");
                for (auto row = y; row < y + RawRows::whole(*obstacle, "height"); ++row) {
                    for (auto column = x; column < x + RawRows::whole(*obstacle, "width"); ++column) {
                        free[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = false;
                        // Exact because no two obstacles share a cell.
                        --free_cells;
                    }
                }
            }
            std::vector<std::pair<int, int>> stack{{START_X, START_Y}};
            // Cells are cleared when pushed rather than when popped, so no cell enters the stack
            // twice and reached counts each one once.
            free[START_Y][START_X] = false;
            int reached = 0;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++reached;
                for (const auto& [dx, dy] :
                     {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // The bounds are tested before the grid is read. Walls, obstacles and visited
                    // cells all read as false.
                    if (nx < 0 || ny < 0 || nx >= GRID_COLUMNS || ny >= GRID_ROWS || !free[ny][nx]) continue;
                    free[ny][nx] = false;
                    stack.emplace_back(nx, ny);
                }
            }
            // A pocket closed off by obstacles leaves reached too low: one sealed cell among 500
            // gives 499. Cells that meet only at a corner do not connect.
            if (reached != free_cells) return "tower_layout: unreachable ground";
        }
        // Repeated geometry has already returned above, so the size equals the number of layouts;
        // a rule without layouts fails here.
        if (signatures.size() < 2) return "tower_layout: requires at least two different layouts";

        std::vector<std::string> keys;
        for (const Json* exit : RawRows::group(exits_by_map, map_id)) {
            if (RawRows::whole(*exit, "open_after_ms") != 0)
                return "tower_rule: floor state controls portal availability";
            keys.push_back(RawRows::text(*exit, "marker_key"));
        }
        // Sorting makes the file order irrelevant. Comparing the whole list also refuses a third
        // exit or the same marker used twice.
        std::sort(keys.begin(), keys.end());
        if (keys != std::vector<std::string>{"tower_next", "tower_return"}) {
            return "tower_rule: requires return and next portal markers";
        }

        if (!RawRows::group(spawns_by_map, map_id).empty()) return "tower_rule: static spawns not supported";
    }

    // The loop above sees only maps that a rule names, so this pass starts from the maps and also
    // runs when there are no tower rules.
    const RawRows::Groups rules_by_map = RawRows::group_by(rules, "map_id");
    for (const auto& map : maps) {
        const bool floor_mode = is_floor_mode(RawRows::text(map, "generation_mode"));
        // Equality catches both mismatches: a floor map whose rule group is empty, and another map
        // whose group is not.
        if (floor_mode == RawRows::group(rules_by_map, RawRows::id(map)).empty())
            return "map: tower mode/rule mismatch";
        // Floor maps had their time limit confirmed as 0 in the rule loop; the remaining maps need
        // a positive one.
        if (floor_mode) continue;
        const Json* raid_rule = RawRows::find(raid_rules, RawRows::text(map, "raid_rule_id"));
        if (!raid_rule || RawRows::whole(*raid_rule, "time_limit_ms") <= 0)
            return "map: only tower may disable timeout";
    }
    return {};
}

}  // namespace game
