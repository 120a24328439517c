/*
 * Turns a seed text and a set of room templates into one forest map: a grid of rooms joined by
 * corridors, with a start, three exits, a switch and landmarks, then hands the layout to
 * ForestContent for containers and monsters. Configuration comes first, because configure reads
 * the catalog into plain values and configure_from checks them and alone marks the generator
 * ready. After that, generate calls build once per derived seed until MapValidator accepts a
 * layout, and uses a fixed seed when none passes. One random stream runs through the whole of
 * build, so the order of its draws is part of what a seed means. Adding, removing or reordering a
 * draw changes the later results for existing seeds, the fallback map included.
 */
#include "features/raid/map/map_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/core/json_reader.h"
#include "engine/core/scene_document.h"
#include "engine/core/sha256.h"
#include "features/raid/layout/seeded_draws.h"
#include "features/raid/map/forest_content.h"
#include "features/raid/map/map_validator.h"

namespace game {
namespace {

// Must equal the length of RING, since ring positions are wrapped with a modulo by it.
constexpr int RING_SIZE = 18;
constexpr int INTERIOR_SIZE = 12;
// With the first centre at 8, columns centre on x = 8, 24, 40, 56, 72, 88 before jitter, and rows
// on y = 8, 20, 32, 44, 56.
constexpr int ROOM_PITCH_X = 16;
constexpr int ROOM_PITCH_Y = 12;
constexpr int FIRST_CENTRE = 8;

// Whole numbers from the pack or a scene, kept inside int so cell arithmetic cannot overflow.
int to_cell_int(double value) {
    // Clamping happens before the cast because converting an out-of-range double to int is
    // undefined. At 2^28 a handful of such values can still be added without leaving int.
    constexpr double LIMIT = 1 << 28;
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -LIMIT, LIMIT));
}

int to_cell_int(std::int64_t value) {
    constexpr std::int64_t LIMIT = 1 << 28;
    return static_cast<int>(std::clamp(value, -LIMIT, LIMIT));
}

// The room graph under construction: links in the order added, never twice.
class LinkList {
public:
    // Stores the smaller id first, so the ring's step from 29 to 28 becomes {28, 29}, the same
    // form the candidate list uses. The result tells the caller whether the link was new, which
    // the extra-link count relies on.
    bool add(int a, int b) {
        if (a > b) std::swap(a, b);
        if (present_[a][b]) return false;
        present_[a][b] = present_[b][a] = true;
        links_.push_back({a, b});
        return true;
    }

    const std::vector<RoomLink>& links() const { return links_; }

private:
    std::vector<RoomLink> links_;
    std::array<std::array<bool, MapGenerator::ROOM_COUNT>, MapGenerator::ROOM_COUNT> present_{};
};

// Tracks which rooms are already connected while links are chosen. Each room starts as its own
// parent, and two rooms are connected when find gives the same root for both.
class UnionFind {
public:
    UnionFind() { std::iota(parent_.begin(), parent_.end(), 0); }

    int find(int room) {
        while (parent_[room] != room) {
            // Points the room at its grandparent while climbing, which shortens the path for later
            // lookups without changing the root.
            parent_[room] = parent_[parent_[room]];
            room = parent_[room];
        }
        return room;
    }

    // False when the two were connected already.
    bool unite(int a, int b) {
        a = find(a);
        b = find(b);
        if (a == b) return false;
        parent_[b] = a;
        return true;
    }

private:
    std::array<int, MapGenerator::ROOM_COUNT> parent_{};
};

// Adds the rectangle spanned by two cells, grown by `grow` on every side, row by row.
void carve(CellSet& walkable, Cell from, Cell to, int grow) {
    // The two cells may come in either order. With grow 1, (8,8) to (24,8) fills x 7 to 25 and y 7
    // to 9, so the strip also runs one cell past both ends.
    const int x0 = std::min(from.x, to.x) - grow;
    const int x1 = std::max(from.x, to.x) + grow;
    const int y0 = std::min(from.y, to.y) - grow;
    const int y1 = std::max(from.y, to.y) + grow;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) walkable.insert({x, y});
    }
}

// Reads only the markers directly under the scene root and keeps their order, which fixes each
// slot's index. If size_cells is not an array of two numbers, the size stays at the ChunkTemplate
// default.
ChunkTemplate read_template(const MapChunkDef& chunk, const engine::SceneDocument& scene, int cell_size) {
    ChunkTemplate out;
    out.id = chunk.id();
    out.weight = chunk.weight();
    const engine::SceneDocument::Node& root = scene.root();
    const engine::Json* size = root.meta("size_cells");
    if (size && size->is_array() && size->size() == 2 && (*size)[0].is_number() && (*size)[1].is_number()) {
        out.size = {to_cell_int((*size)[0].get<double>()), to_cell_int((*size)[1].get<double>())};
    }
    for (const engine::SceneDocument::Node& child : root.children) {
        if (!child.is_marker()) continue;
        // Pixel positions become cell offsets from the room's centre, cut toward zero: with
        // 64-pixel cells, -100 gives -1 and 40 gives 0.
        const Cell offset{to_cell_int(child.position.x / cell_size), to_cell_int(child.position.y / cell_size)};
        const engine::Json* kind = child.meta("kind");
        if (kind && kind->is_string() && kind->get_ref<const std::string&>() == "block") {
            out.blocks.push_back(offset);
        } else {
            // A marker with no kind, or with one other than "block", counts as a slot.
            out.slots.push_back(offset);
        }
    }
    return out;
}

void append_cells(std::string& out, const std::vector<Cell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ' ';
        out += std::to_string(cells[i].x) + ',' + std::to_string(cells[i].y);
    }
}

}  // namespace

// Returns false so that a failing configuration step can record its message and leave in one
// statement.
bool MapGenerator::_fail(std::string_view message) {
    last_error_ = std::string(message);
    return false;
}

void MapGenerator::_clear() {
    rule_.reset();
    runtime_.reset();
    forest_rule_ = ForestRule{};
    templates_.clear();
    groups_.clear();
    exits_.clear();
    config_version_.clear();
    template_version_.clear();
    last_error_.clear();
    configured_ = false;
}

// The result is hashed into template_version, so a change to this format changes the version even
// when the templates are the same. A line reads like "id size=9,7 weight=2 blocks=1,0 slots=-2,1
// 0,1".
std::string MapGenerator::template_text(const std::vector<ChunkTemplate>& templates) {
    std::string out;
    for (const ChunkTemplate& chunk : templates) {
        out += chunk.id;
        out += " size=" + std::to_string(chunk.size.x) + ',' + std::to_string(chunk.size.y);
        out += " weight=" + std::to_string(chunk.weight);
        out += " blocks=";
        append_cells(out, chunk.blocks);
        out += " slots=";
        append_cells(out, chunk.slots);
        out += '\n';
    }
    return out;
}

bool MapGenerator::configure(const ConfigCatalog& catalog, ResourceInspector& inspector, std::string_view map_id) {
    // Clearing first means a failed call leaves the generator unconfigured instead of running on
    // the previous map's data.
    _clear();
    std::shared_ptr<const MapGenerationDef> rule;
    for (const auto& row : catalog.rows<MapGenerationDef>()) {
        // There is no early exit, so if several rows match the map id, the last one is used.
        if (row->map_id() == map_id) rule = row;
    }
    std::shared_ptr<const MapRuntimeDef> runtime;
    for (const auto& row : catalog.rows<MapRuntimeDef>()) {
        if (row->map_id() == map_id) runtime = row;
    }
    // A cell size below 1 would divide by zero; decoding allows only 64.
    if (!rule || !runtime || rule->cell_size() < 1 || rule->cell_size() > (1 << 20)) return _fail(MISSING_PARAMETERS);

    ForestRule plain;
    plain.cell_size = static_cast<int>(rule->cell_size());
    // Whole-number division: a width of 6144 with 64-pixel cells gives 96 cells, and a partial
    // cell at the edge is dropped.
    plain.grid_size = {to_cell_int(runtime->width() / rule->cell_size()), to_cell_int(runtime->height() / rule->cell_size())};
    plain.corridor_width = to_cell_int(rule->corridor_width());
    plain.extra_links = rule->extra_links();
    plain.max_attempts = rule->max_attempts();
    plain.container_count = rule->container_count();
    plain.encounter_count = rule->encounter_count();
    plain.landmark_count = rule->landmark_count();
    plain.supply_container_id = rule->supply_container_id();
    plain.rare_container_id = rule->rare_container_id();
    plain.heal_container_id = rule->heal_container_id();

    std::vector<ChunkTemplate> templates;
    for (const auto& chunk : catalog.rows<MapChunkDef>()) {
        if (chunk->map_id() != map_id) continue;
        const auto asset = catalog.get<AssetDef>(chunk->scene_asset_id());
        engine::SceneDocument scene;
        // The pack rules make every chunk scene readable; a pack that slipped past them fails here
        // rather than building rooms from nothing.
        if (!asset || !inspector.scene(asset->path(), scene)) return _fail(MISSING_PARAMETERS);
        // Templates stay in catalog order. Both the random pick and template_version depend on
        // that order, so reordering rows gives different maps for the same seed.
        templates.push_back(read_template(*chunk, scene, plain.cell_size));
    }

    const auto entries = catalog.rows<SpawnGroupEntryDef>();
    std::vector<EncounterGroup> groups;
    for (const auto& row : catalog.rows<SpawnGroupDef>()) {
        if (row->map_id() != map_id) continue;
        EncounterGroup group{row->id(), row->risk(), row->weight(), {}};
        for (const auto& entry : entries) {
            if (entry->group_id() == row->id()) group.entries.push_back({entry->monster_id(), entry->count()});
        }
        groups.push_back(std::move(group));
    }

    const bool ok = configure_from(plain, std::move(templates), std::move(groups), catalog.extractions_for_map(map_id),
                                   catalog.config_version());
    // Set only after configure_from, which clears both pointers at its start. They are also kept
    // when it returns false, so configured() is the test for readiness, not a non-null rule().
    rule_ = std::move(rule);
    runtime_ = std::move(runtime);
    return ok;
}

bool MapGenerator::configure_from(const ForestRule& rule, std::vector<ChunkTemplate> templates,
                                  std::vector<EncounterGroup> groups,
                                  std::vector<std::shared_ptr<const ExtractionPointDef>> exits,
                                  std::string config_version) {
    _clear();
    forest_rule_ = rule;
    templates_ = std::move(templates);
    groups_ = std::move(groups);
    exits_ = std::move(exits);
    config_version_ = std::move(config_version);
    // Hashes the templates just moved into the member and keeps the first 16 hex digits.
    template_version_ = engine::Sha256::hex(template_text(templates_)).substr(0, 16);
    if (templates_.empty() || groups_.empty() || exits_.size() != 3) return _fail(MISSING_PARAMETERS);
    // Bounds the pack rules keep far inside; outside them a build would loop over absurd areas.
    const Cell grid = forest_rule_.grid_size;
    const bool sane = forest_rule_.cell_size >= 1 && grid.x >= 1 && grid.y >= 1 && forest_rule_.corridor_width >= 1 &&
                      forest_rule_.corridor_width <= std::min(grid.x, grid.y) &&
                      std::all_of(templates_.begin(), templates_.end(), [&](const ChunkTemplate& chunk) {
                          return chunk.size.x >= 1 && chunk.size.y >= 1 && chunk.size.x <= grid.x && chunk.size.y <= grid.y;
                      });
    if (!sane) return _fail(MISSING_PARAMETERS);
    // Set last, so build can rely on non-empty templates, three exit rows and bounded sizes.
    configured_ = true;
    return true;
}

// Changes no member, so the same configuration and seed give the same layout. It neither validates
// the result nor fills requested_seed and rejections, which generate does.
MapLayout MapGenerator::build(std::string_view seed) const {
    MapLayout layout;
    if (!configured_) return layout;
    const ForestRule& rule = forest_rule_;
    engine::SeededStream g = SeededDraws::stream(seed, "layout");

    layout.seed = std::string(seed);
    layout.version = std::string(VERSION);
    layout.config_version = config_version_;
    layout.template_version = template_version_;
    layout.fallback = false;
    layout.cell_size = rule.cell_size;
    layout.grid_size = rule.grid_size;
    layout.container_count = rule.container_count;
    layout.encounter_count = rule.encounter_count;
    layout.walkable.reserve(4096);

    // Rooms, row by row.
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const ChunkTemplate& chunk = *SeededDraws::pick(templates_, g);
            const int jitter = static_cast<int>(g.range_int(-1, 1));
            const int w = chunk.size.x;
            const int h = chunk.size.y;
            // Applied as max(low, min(high, x)), so a template too wide for the grid stays defined.
            const int low = 1 + w / 2;
            // For a template 13 wide on a 96-cell grid the centre is held to 7 through 88, so
            // column 5 with jitter +1 moves from 89 back to 88. Its floor then ends at x = 94, the
            // last column validate allows.
            const int high = rule.grid_size.x - 2 - w / 2;
            const Cell center{std::max(low, std::min(high, FIRST_CENTRE + ROOM_PITCH_X * column + jitter)),
                              FIRST_CENTRE + ROOM_PITCH_Y * row};
            MapRoom room;
            // The id equals the room's index in layout.rooms. Links, RING and INTERIOR all index
            // rooms on that basis, so the rooms must be appended in this order.
            room.id = row * COLUMNS + column;
            room.center = center;
            room.template_id = chunk.id;
            room.size = chunk.size;
            for (const Cell& slot : chunk.slots) room.slots.push_back({center.x + slot.x, center.y + slot.y});
            for (const Cell& block : chunk.blocks) room.blocks.push_back({center.x + block.x, center.y + block.y});
            room.outer = column == 0 || column == COLUMNS - 1 || row == 0 || row == ROWS - 1;
            // Halves are whole numbers, so heights 8 and 9 both cover nine rows. Unlike x, the
            // centre's y is not clamped: on a 64-high grid a half height above 6 takes the bottom
            // row of rooms to y = 63, where validate permits no walkable cell.
            for (int y = center.y - h / 2; y <= center.y + h / 2; ++y) {
                for (int x = center.x - w / 2; x <= center.x + w / 2; ++x) layout.walkable.insert({x, y});
            }
            layout.rooms.push_back(std::move(room));
        }
    }

    LinkList links;
    // Border ring.
    for (int i = 0; i < RING_SIZE; ++i) links.add(RING[i], RING[(i + 1) % RING_SIZE]);
    // Two of the three interior rows become straight chains from border to border.
    std::vector<int> cross_rows{1, 2, 3};
    // The row left in third place gets no chain, so its four interior rooms are still unconnected
    // until the spanning pass.
    SeededDraws::shuffle(cross_rows, g);
    for (int i = 0; i < 2; ++i) {
        const int r = cross_rows[i];
        for (int c = 0; c < COLUMNS - 1; ++c) links.add(r * COLUMNS + c, r * COLUMNS + c + 1);
    }
    // Candidates: each room's right, then lower neighbour.
    std::vector<RoomLink> candidates;
    // Gives 25 rightward and 24 downward pairs, each with the smaller id first to match how
    // LinkList stores links.
    for (int id = 0; id < ROOM_COUNT; ++id) {
        if (id % COLUMNS < COLUMNS - 1) candidates.push_back({id, id + 1});
        if (id / COLUMNS < ROWS - 1) candidates.push_back({id, id + COLUMNS});
    }
    // This one shuffled order serves the spanning pass, the extra links and the bridge repair, so
    // those steps draw nothing more from the stream.
    SeededDraws::shuffle(candidates, g);
    // Spanning pass.
    UnionFind sets;
    // The ring and the two chains already join 26 rooms, so the loop below adds exactly four
    // links, one for each room still alone.
    for (const RoomLink& link : links.links()) sets.unite(link.a, link.b);
    for (const RoomLink& candidate : candidates) {
        if (sets.unite(candidate.a, candidate.b)) links.add(candidate.a, candidate.b);
    }
    // Extra links.
    std::int64_t extra = 0;
    for (const RoomLink& candidate : candidates) {
        if (extra >= rule.extra_links) break;
        // Only links that were not present yet count toward the limit. If the candidates run out
        // first, fewer are added.
        if (links.add(candidate.a, candidate.b)) ++extra;
    }
    // Bridge repair: links added here are not examined themselves.
    const std::vector<RoomLink> snapshot = links.links();
    // Walks a copy because add may reallocate the list being read. The reachability test uses the
    // live list, so a repair made for one link can already cover a later one.
    for (const RoomLink& link : snapshot) {
        const std::vector<int> found = MapValidator::graph_reachable(links.links(), link.a, link);
        // All 30 rooms were reached without this link, so it is no bridge and needs no second
        // route.
        if (found.size() >= static_cast<std::size_t>(ROOM_COUNT)) continue;
        std::array<bool, ROOM_COUNT> inside{};
        for (const int room : found) inside[room] = true;
        for (const RoomLink& candidate : candidates) {
            // A useful candidate has exactly one end among the rooms still reached. As the removed
            // link was the only one crossing that gap, any other crossing candidate is new and
            // closes a loop around it.
            if (candidate == link || inside[candidate.a] == inside[candidate.b]) continue;
            links.add(candidate.a, candidate.b);
            break;
        }
    }
    layout.edges = links.links();

    // Corridors: along room a's centre row to b's column, then along that column.
    const int grow = rule.corridor_width / 2;
    for (const RoomLink& link : layout.edges) {
        const Cell a = layout.rooms[link.a].center;
        const Cell b = layout.rooms[link.b].center;
        // Jitter can shift vertical neighbours apart: from (7,8) to (9,20) the corner is (9,8).
        // Both strips include the corner, so the bend is filled.
        const Cell corner{b.x, a.y};
        carve(layout.walkable, a, corner, grow);
        carve(layout.walkable, corner, b, grow);
    }
    // Blocks are wall even where a corridor crossed them.
    std::vector<Cell> blocks;
    for (const MapRoom& room : layout.rooms) blocks.insert(blocks.end(), room.blocks.begin(), room.blocks.end());
    // Has to follow the room floors and every corridor, because a later carve would reopen these
    // cells.
    layout.walkable.erase_all(blocks);

    // Start, exits, switch and landmarks.
    const int p = static_cast<int>(g.range_int(0, RING_SIZE - 1));
    layout.start_room = RING[p];
    layout.start = layout.rooms[layout.start_room].center;
    // A shuffled copy of the interior rooms hands out roles by position: first the shortcut exit,
    // second the switch, so those two never share a room. Landmarks count from the front again, so
    // the first landmark lies in the shortcut's room and the second in the switch's.
    std::vector<int> interior(std::begin(INTERIOR), std::end(INTERIOR));
    SeededDraws::shuffle(interior, g);

    // The open exits sit 7 steps from the start one way round the ring and 6 the other, with 5
    // between them. For p = 0 the start is room 0 and the exits are rooms 17 and 26.
    const std::array<int, 3> exit_rooms{RING[(p + 7) % RING_SIZE], RING[(p + 12) % RING_SIZE], interior[0]};
    struct ExitPlan {
        std::string_view uid;
        std::string_view name;
        bool locked;
    };
    // The order matters: validate expects the first two exits open and the third locked. The uids
    // are also the marker keys used to find each exit's table row.
    constexpr ExitPlan EXIT_PLANS[3] = {
        {"exit_north", "林缘北站", false}, {"exit_south", "林缘南站", false}, {"exit_shortcut", "林心信标", true}};
    for (int i = 0; i < 3; ++i) {
        MapExit exit;
        exit.uid = std::string(EXIT_PLANS[i].uid);
        exit.cell = layout.rooms[exit_rooms[i]].center;
        exit.room = exit_rooms[i];
        for (const auto& row : exits_) {
            if (row && row->marker_key() == exit.uid) exit.definition = row;
        }
        exit.locked = EXIT_PLANS[i].locked;
        exit.name = std::string(EXIT_PLANS[i].name);
        layout.exits.push_back(std::move(exit));
    }
    layout.switch_room = interior[1];
    layout.switch_cell = layout.rooms[layout.switch_room].center;
    // A negative count becomes 0, and a count above six is cut to the six names available.
    const std::int64_t landmarks = std::clamp<std::int64_t>(rule.landmark_count, 0, std::size(LANDMARKS));
    for (std::int64_t i = 0; i < landmarks; ++i) layout.rooms[interior[i]].landmark = std::string(LANDMARKS[i]);

    // Content comes last because it reads the finished rooms, landmarks and start room, and
    // shelter can only move containers that place has added. Both draw from streams of their own,
    // so their draws do not disturb the layout stream.
    ForestContent::place(layout, groups_, rule, exit_rooms, seed);
    ForestContent::shelter(layout, seed);
    return layout;
}

MapLayout MapGenerator::generate(std::string_view seed_text) {
    last_error_.clear();
    if (!configured_) {
        _fail(MISSING_PARAMETERS);
        return {};
    }
    std::vector<std::string> reasons;
    for (std::int64_t attempt = 0; attempt < forest_rule_.max_attempts; ++attempt) {
        std::string seed(seed_text);
        // The first attempt uses the seed unchanged; for "abc" the next ones are "abc:retry:1" and
        // "abc:retry:2". With max_attempts at 0 the loop is skipped and the fallback is built
        // directly.
        if (attempt > 0) seed += std::string(RETRY_INFIX) + std::to_string(attempt);
        MapLayout layout = build(seed);
        std::string reason = MapValidator::validate(layout);
        if (reason.empty()) {
            // The layout's own seed field holds the derived text that produced it, so the caller's
            // text is recorded separately, along with the reasons earlier attempts were turned
            // down.
            layout.requested_seed = std::string(seed_text);
            layout.rejections = std::move(reasons);
            return layout;
        }
        reasons.push_back(std::move(reason));
    }
    // The fallback ignores the requested seed, so under one configuration every request that ends
    // here gets the same map.
    MapLayout layout = build(FALLBACK_SEED);
    const std::string reason = MapValidator::validate(layout);
    if (!reason.empty()) {
        // Only the fallback's own reason is reported; the reasons collected from the attempts are
        // dropped with the empty result.
        _fail(reason);
        return {};
    }
    layout.fallback = true;
    layout.requested_seed = std::string(seed_text);
    layout.rejections = std::move(reasons);
    return layout;
}

}  // namespace game
