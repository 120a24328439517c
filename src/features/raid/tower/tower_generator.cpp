/*
 * Loads a map's tower rules from the config and builds single-room floors from them, each with
 * placed obstacles and an enemy plan. A successful configure must come first: it fills the public
 * members that the later steps read. Generating a floor then picks a template, shifts its
 * obstacles, checks the room and plans the enemies. Each decision draws from a stream named by the
 * seed text and a purpose, so the order of draws within one stream is part of the result. Failures
 * go through last_error, with false or an empty floor as the answer.
 */
#include "features/raid/tower/tower_generator.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "features/raid/layout/cell_set.h"

namespace game {
namespace {

// Cell numbers from the pack, kept far inside int so the geometry's sums cannot overflow.
int to_cell(std::int64_t value) {
    // The limit is 1048576, so left plus width of two clamped values is at most 2097152, which
    // fits an int. An oversized value still fails the room bounds later instead of wrapping into a
    // plausible one.
    constexpr std::int64_t LIMIT = 1 << 20;
    return static_cast<int>(std::clamp(value, -LIMIT, LIMIT));
}

// a * b for non-negative factors, saturating at the int64 maximum.
std::int64_t saturating_multiply(std::int64_t a, std::int64_t b) {
    if (a <= 0 || b <= 0) return 0;
    // Dividing first finds the overflow without causing it; the early return above rules out a
    // zero divisor.
    if (a > std::numeric_limits<std::int64_t>::max() / b) return std::numeric_limits<std::int64_t>::max();
    return a * b;
}

}  // namespace

TowerGenerator::~TowerGenerator() = default;

std::string TowerGenerator::obstacles_purpose(std::int64_t floor_number) {
    return "tower:floor:" + std::to_string(floor_number) + ":obstacles";
}

std::string TowerGenerator::enemies_purpose(std::int64_t floor_number) {
    return "tower:floor:" + std::to_string(floor_number) + ":enemies";
}

// The message is stored after _clear because that empties last_error too.
bool TowerGenerator::_fail(std::string_view message) {
    _clear();
    last_error = std::string(message);
    return false;
}

// Unlike _fail, this keeps the configuration, so a refused floor leaves the generator ready for
// another request.
TowerFloor TowerGenerator::_fail_floor(std::string_view message) {
    last_error = std::string(message);
    return {};
}

void TowerGenerator::_clear() {
    rule.reset();
    runtime.reset();
    templates.clear();
    placements.clear();
    candidates.clear();
    config_version.clear();
    last_error.clear();
}

// ---------------------------------------------------------------- configure

bool TowerGenerator::configure(const ConfigCatalog& catalog, std::string_view map_id) {
    // Clearing first means a failed reload cannot leave the previous map's rules in use.
    _clear();
    std::shared_ptr<const TowerRuleDef> found_rule;
    std::shared_ptr<const MapRuntimeDef> found_runtime;
    for (const auto& row : catalog.rows<TowerRuleDef>()) {
        // The loop runs on after a match, so with several rows for the map the last one wins.
        if (row->map_id() == map_id) found_rule = row;
    }
    for (const auto& row : catalog.rows<MapRuntimeDef>()) {
        if (row->map_id() == map_id) found_runtime = row;
    }
    if (!found_rule || !found_runtime) return _fail(MISSING_RULE);
    // The grid, portal cells and room size are compile-time constants, so the config has to agree
    // with them exactly. The radius limit of 18 stays below half a 40-unit cell.
    if (found_rule->cell_size() != CELL_SIZE || found_runtime->width() != ROOM_WIDTH ||
        found_runtime->height() != ROOM_HEIGHT || found_runtime->actor_radius() > MAX_ACTOR_RADIUS) {
        return _fail(INCOMPATIBLE_GRID);
    }

    std::vector<std::string> template_ids;
    for (const auto& row : catalog.rows<TowerLayoutDef>()) {
        if (row->rule_id() == found_rule->id()) template_ids.push_back(row->id());
    }
    // Sorting makes the seeded shuffle of templates independent of the order of the config rows.
    std::sort(template_ids.begin(), template_ids.end());
    template_ids.erase(std::unique(template_ids.begin(), template_ids.end()), template_ids.end());
    std::map<std::string, std::vector<TowerObstacle>, std::less<>> found_placements;
    // Indexing creates an empty list for each template. A template without obstacles is therefore
    // known, and the lookup below can tell this rule's rows from those of other rules.
    for (const std::string& id : template_ids) found_placements[id];

    for (const auto& row : catalog.rows<TowerObstacleDef>()) {
        const auto slot = found_placements.find(row->layout_id());
        if (slot == found_placements.end()) continue;
        const auto asset = catalog.get<AssetDef>(row->asset_id());
        if (!asset) return _fail(MISSING_OBSTACLE_ASSET);
        slot->second.push_back({{to_cell(row->x()), to_cell(row->y()), to_cell(row->width()), to_cell(row->height())},
                                asset->path(),
                                row->id()});
    }

    std::vector<TowerCandidate> found_candidates;
    for (const auto& row : catalog.rows<TowerEnemyDef>()) {
        if (row->rule_id() == found_rule->id()) found_candidates.push_back({row->monster_id(), row->weight()});
    }
    // The weighted draw walks this list, so its order affects the result; the stable sort keeps
    // table order between equal ids.
    std::stable_sort(found_candidates.begin(), found_candidates.end(),
                     [](const TowerCandidate& a, const TowerCandidate& b) { return a.id < b.id; });

    const std::int64_t min_species = found_rule->min_species();
    const std::int64_t max_species = found_rule->max_species();
    // There must be strictly more candidates than the most species a floor may hold: with a
    // maximum of 4, at least 5. A floor's slice of the roster then leaves at least one entry out,
    // and the slice can change from floor to floor.
    if (template_ids.size() < 2 || static_cast<std::int64_t>(found_candidates.size()) <= max_species ||
        min_species < 2 || max_species < min_species) {
        return _fail(TOO_FEW_CHOICES);
    }

    // Validate every template before taking any of it, so a failure leaves nothing configured.
    rule = found_rule;
    runtime = found_runtime;
    templates = std::move(template_ids);
    placements = std::move(found_placements);
    candidates = std::move(found_candidates);
    config_version = catalog.config_version();
    // _geometry looks obstacles up in the placements member, so the members are filled before this
    // loop. One bad template empties them all again through _fail.
    for (const std::string& id : templates) {
        const std::string reason = validate_geometry(_geometry(id));
        if (!reason.empty()) return _fail(std::string(LAYOUT_PREFIX) + id + "：" + reason);
    }
    return true;
}

// ---------------------------------------------------------------- geometry

TowerFloor TowerGenerator::_geometry(std::string_view template_id) const {
    TowerFloor data;
    data.kind = MapLayout::Kind::tower;
    data.cell_size = CELL_SIZE;
    data.grid_size = GRID_SIZE;
    // An unknown id is not an error here; it gives a room without obstacles.
    if (const auto found = placements.find(template_id); found != placements.end()) data.obstacles = found->second;
    data.start = START;
    data.return_cell = RETURN;
    data.next_cell = NEXT;
    data.switch_room = 0;
    data.switch_cell = START;
    MapRoom room;
    room.id = 0;
    room.center = ROOM_CENTER;
    room.size = ROOM_SIZE;
    room.explored = true;
    data.rooms.push_back(room);
    _rebuild_walkable(data);
    return data;
}

// Must run after every change to the obstacles, because validate_geometry reads the walkable set
// as it finds it. On the 40 by 25 grid the interior is x 2 to 37 and y 2 to 22, or 756 cells
// before obstacles are taken out.
void TowerGenerator::_rebuild_walkable(TowerFloor& data) {
    data.walkable.clear();
    for (int y = BORDER; y < data.grid_size.y - BORDER; ++y) {
        for (int x = BORDER; x < data.grid_size.x - BORDER; ++x) {
            const Cell cell{x, y};
            const bool covered = std::any_of(data.obstacles.begin(), data.obstacles.end(),
                                             [&](const TowerObstacle& obstacle) { return obstacle.rect.contains(cell); });
            if (!covered) data.walkable.insert(cell);
        }
    }
}

std::string TowerGenerator::validate_geometry(const TowerFloor& data) {
    constexpr int RIGHT_END = GRID_SIZE.x - BORDER;
    std::vector<bool> covered(static_cast<std::size_t>(GRID_SIZE.x * GRID_SIZE.y), false);
    for (const TowerObstacle& obstacle : data.obstacles) {
        const CellRect& r = obstacle.rect;
        // In 64 bits: the pack's numbers are clamped, but a hand-made record need not be.
        const std::int64_t right = std::int64_t{r.left} + r.width;
        const std::int64_t bottom = std::int64_t{r.top} + r.height;
        // This test also guards the index below: only rectangles inside the room reach the covered
        // table. The bottom is exclusive, so the last row an obstacle may cover is 15.
        if (r.width <= 0 || r.height <= 0 || r.left < BORDER || r.top < BORDER || right > RIGHT_END ||
            bottom > OBSTACLE_ROW_END) {
            return std::string(OBSTACLE_OUT_OF_ROOM);
        }
        for (int y = r.top; y < bottom; ++y) {
            for (int x = r.left; x < right; ++x) {
                const auto index = static_cast<std::size_t>(y * GRID_SIZE.x + x);
                if (covered[index]) return std::string(OBSTACLE_OVERLAP);
                covered[index] = true;
            }
        }
    }
    // Each centre needs its full 3 by 3 block walkable, so a portal on row 20 needs rows 19 to 21
    // free.
    for (const Cell centre : {data.start, data.return_cell, data.next_cell}) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!data.walkable.contains({centre.x + dx, centre.y + dy})) return std::string(PORTAL_CLEARANCE);
            }
        }
    }
    // Flood fill from the start in four directions. Two areas that touch only at a corner count as
    // separate.
    CellSet reached;
    std::deque<Cell> open;
    if (data.walkable.contains(data.start)) {
        reached.insert(data.start);
        open.push_back(data.start);
    }
    while (!open.empty()) {
        const Cell cell = open.front();
        open.pop_front();
        for (const Cell step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell next{cell.x + step.x, cell.y + step.y};
            if (data.walkable.contains(next) && reached.insert(next)) open.push_back(next);
        }
    }
    // Only walkable cells are ever reached, so a smaller count means that at least one is cut off.
    if (reached.size() < data.walkable.size()) return std::string(DISCONNECTED);
    return {};
}

// ---------------------------------------------------------------- floors

std::vector<std::string> TowerGenerator::_weighted_roster(engine::SeededStream& rng) const {
    std::vector<TowerCandidate> left = candidates;
    std::vector<std::string> roster;
    roster.reserve(left.size());
    while (!left.empty()) {
        const TowerCandidate* picked = SeededDraws::pick(left, rng);
        // The pointer leads into the working copy, so it is turned into a position there. The id
        // is copied before the erase shifts the later entries.
        const auto at = left.begin() + (picked - left.data());
        roster.push_back(at->id);
        left.erase(at);
    }
    return roster;
}

TowerFloor TowerGenerator::generate_floor(std::string_view seed_text, std::int64_t floor_number) {
    last_error.clear();
    if (!rule || templates.empty() || floor_number < 1 || floor_number > COUNT_CAP) return _fail_floor(INVALID_FLOOR);

    std::vector<std::string> order = templates;
    // This stream depends on the seed alone, so all floors share one template order and walk
    // through it in turn. With 3 templates, floors 1, 4 and 7 use the same one.
    engine::SeededStream layouts = SeededDraws::stream(seed_text, LAYOUTS_PURPOSE);
    SeededDraws::shuffle(order, layouts);
    const std::string& template_id = order[static_cast<std::size_t>((floor_number - 1) % static_cast<std::int64_t>(order.size()))];

    // The unshifted template is the fallback when none of the attempts gives a valid room.
    TowerFloor floor = _geometry(template_id);
    engine::SeededStream jitter = SeededDraws::stream(seed_text, obstacles_purpose(floor_number));
    for (int attempt = 0; attempt < JITTER_ATTEMPTS; ++attempt) {
        // Each attempt starts from the template again, so shifts do not add up: an obstacle at
        // left 10 lands on 9, 10 or 11. The stream is shared by the attempts, so each one draws
        // new shifts.
        TowerFloor moved = _geometry(template_id);
        for (TowerObstacle& obstacle : moved.obstacles) {
            const auto dx = static_cast<int>(jitter.range_int(-1, 1));
            const auto dy = static_cast<int>(jitter.range_int(-1, 1));
            obstacle.rect.left += dx;
            obstacle.rect.top += dy;
        }
        _rebuild_walkable(moved);
        if (validate_geometry(moved).empty()) {
            floor = std::move(moved);
            break;
        }
    }
    if (std::string reason = validate_geometry(floor); !reason.empty()) return _fail_floor(reason);

    floor.floor_number = floor_number;
    floor.seed = std::string(seed_text);
    floor.version = std::string(VERSION);
    floor.template_version = config_version;
    // The plan reads floor_number from the record, so that is set above. On failure it has already
    // filled last_error.
    if (!_plan_enemies(floor, seed_text)) return {};
    return floor;
}

bool TowerGenerator::_plan_enemies(TowerFloor& floor, std::string_view seed_text) {
    const std::int64_t floor_number = floor.floor_number;
    const std::int64_t floors_per_tier = std::max<std::int64_t>(1, rule->floors_per_tier());
    // With 5 floors per tier, floors 1 to 5 are tier 1 and floor 6 starts tier 2. The lower bound
    // of 1 above prevents a division by zero.
    const std::int64_t tier = (floor_number - 1) / floors_per_tier + 1;
    const std::int64_t maximum = std::min(COUNT_CAP, saturating_multiply(tier, rule->enemies_per_tier()));
    // maximum <= 2^31 and the share at most 10000 keep the product far inside 64 bits.
    const std::int64_t share = std::clamp<std::int64_t>(rule->min_count_bp(), 0, 10000);
    // Rounds the share up: a maximum of 25 at 5000 gives 134999 / 10000 = 13, not 12.
    const std::int64_t least = (maximum * share + 9999) / 10000;
    const std::int64_t min_species = rule->min_species();
    const std::int64_t minimum = std::max(min_species, least);
    // Happens when the tier allows fewer enemies than the minimum number of species.
    if (minimum > maximum) {
        last_error = std::string(INVALID_COUNT_RANGE);
        return false;
    }

    engine::SeededStream enemies = SeededDraws::stream(seed_text, enemies_purpose(floor_number));
    const std::int64_t total = enemies.range_int(minimum, maximum);
    // Capping by the total leaves at least one enemy for each species.
    const std::int64_t species = enemies.range_int(min_species, std::min(rule->max_species(), total));

    // The roster stream has no floor number, so every floor sees the same roster and takes a
    // window that moves on by one. With roster A to F and 3 species, floor 1 takes A B C, floor 2
    // B C D and floor 6 F A B.
    engine::SeededStream species_stream = SeededDraws::stream(seed_text, SPECIES_PURPOSE);
    const std::vector<std::string> roster = _weighted_roster(species_stream);
    const auto roster_size = static_cast<std::int64_t>(roster.size());
    std::vector<std::string> chosen;
    for (std::int64_t i = 0; i < species && i < roster_size; ++i) {
        chosen.push_back(roster[static_cast<std::size_t>((floor_number - 1 + i) % roster_size)]);
    }
    SeededDraws::shuffle(chosen, enemies);

    floor.enemy_total = total;
    floor.enemy_counts.clear();
    // One enemy per species is set aside and the rest is split by draws. For 10 enemies and 3
    // species, 7 remain; extras of 4, 2 and 1 give counts of 5, 3 and 2.
    std::int64_t rest = total - static_cast<std::int64_t>(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        std::int64_t extra = rest;
        // The last species takes what is left without a draw, which makes the counts sum to the
        // total.
        if (i + 1 < chosen.size()) extra = enemies.range_int(0, rest);
        rest -= extra;
        floor.enemy_counts.push_back({chosen[i], 1 + extra});
    }
    return true;
}

}  // namespace game
