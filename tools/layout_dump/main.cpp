// layout_dump [--seed=TEXT] [--map=MAP_ID] [--legs[=direct]]
//
// Loads the shipped configuration pack, generates the map's forest layout from the seed and
// prints it: the rooms, corridors, start, exits, switch, landmarks, containers and encounters,
// then a character map of the grid. With --legs it prints instead the quickest walk of a new
// profile's player from the start to an open exit, by way of a container searched and its loot
// picked up (not with =direct), made of legs a driver of the real window can hold keys for (see
// leg_search.h). Exits 0 on success, 1 when the pack or map cannot serve or no such walk exists,
// 2 on a usage error.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_catalog.h"
#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/raid/layout/layout_text.h"
#include "features/raid/map/map_generator.h"
#include "leg_search.h"

namespace {

constexpr std::string_view USAGE = "usage: layout_dump [--seed=TEXT] [--map=MAP_ID] [--legs[=direct]]\n";

std::string cell_text(game::Cell cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

// Writes the whole layout to standard output, in the layout's own order except for the encounters,
// which are grouped by room.
void print_layout(const game::MapLayout& layout) {
    std::cout << "seed: " << layout.seed << (layout.fallback ? "  (fallback)" : "") << '\n';
    std::cout << "requested seed: " << layout.requested_seed << '\n';
    for (std::size_t i = 0; i < layout.rejections.size(); ++i) {
        std::cout << "rejected attempt " << i << ": " << layout.rejections[i] << '\n';
    }
    std::cout << "version: " << layout.version << "  templates: " << layout.template_version
              << "  config: " << layout.config_version << '\n';
    std::cout << "grid: " << layout.grid_size.x << " x " << layout.grid_size.y << " cells of " << layout.cell_size
              << " px, " << layout.walkable.size() << " walkable\n\n";

    std::cout << "rooms:\n";
    for (const game::MapRoom& room : layout.rooms) {
        // Ids below 10 get a leading space, so that 7 and 12 line up.
        std::cout << "  " << (room.id < 10 ? " " : "") << room.id << "  centre " << cell_text(room.center) << "  "
                  << room.template_id << " " << room.size.x << "x" << room.size.y << (room.outer ? "  border" : "")
                  << (room.landmark.empty() ? "" : "  landmark " + room.landmark) << '\n';
    }
    std::cout << "\ncorridors (" << layout.edges.size() << "):";
    for (std::size_t i = 0; i < layout.edges.size(); ++i) {
        // Twelve corridors to a line: with 25 of them, indices 0, 12 and 24 each begin a new one.
        std::cout << (i % 12 == 0 ? "\n  " : " ") << layout.edges[i].a << "-" << layout.edges[i].b;
    }
    std::cout << "\n\nstart: room " << layout.start_room << " at " << cell_text(layout.start) << '\n';
    for (const game::MapExit& exit : layout.exits) {
        std::cout << "exit " << exit.uid << " " << exit.name << ": room " << exit.room << " at " << cell_text(exit.cell)
                  << (exit.locked ? "  locked" : "") << '\n';
    }
    std::cout << "switch: room " << layout.switch_room << " at " << cell_text(layout.switch_cell) << "\n\n";

    std::cout << "containers:\n";
    for (const game::MapSpawn& spawn : layout.spawns) {
        if (spawn.kind == game::MapSpawn::Kind::container) {
            std::cout << "  " << spawn.uid << "  " << spawn.id << " at " << cell_text(spawn.cell) << '\n';
        }
    }
    std::cout << "encounters:\n";
    // The map puts the rooms in ascending order, whatever the order of the spawns; within a room
    // the spawns keep theirs. The pointers lead into layout.spawns, which does not change here.
    std::map<int, std::vector<const game::MapSpawn*>> by_room;
    for (const game::MapSpawn& spawn : layout.spawns) {
        if (spawn.kind != game::MapSpawn::Kind::container) by_room[spawn.room].push_back(&spawn);
    }
    for (const auto& [room, members] : by_room) {
        std::cout << "  room " << room << ":";
        for (const game::MapSpawn* member : members) std::cout << " " << member->id << " " << cell_text(member->cell);
        std::cout << '\n';
    }
    std::cout << "\nmap (# wall, . walkable, S start, N/O/X exits north/south/shortcut, W switch, c container, m "
                 "monster):\n"
              << game::LayoutText::ascii_map(layout);
}

// The body of a new profile's player on the map, or false when the pack lacks a row of it.
bool player_body(const game::ConfigCatalog& catalog, const std::string& map_id, game::LegSearch::Body& body) {
    // Stays null when no row names the map; if several do, the last one is used.
    std::shared_ptr<const game::MapRuntimeDef> runtime;
    for (const auto& row : catalog.rows<game::MapRuntimeDef>()) {
        if (row->map_id() == map_id) runtime = row;
    }
    const auto profile = catalog.rows<game::ProfileDefaultDef>();
    // The player comes from the first profile row. Without a profile row the pointer is null, and
    // the test below returns before `body` is touched.
    const auto player = profile.empty() ? nullptr : catalog.get<game::PlayerDef>(profile.front()->player_id());
    if (!runtime || !player) return false;
    body.radius = static_cast<double>(runtime->actor_radius());
    body.speed = player->move_speed();
    body.world_size = {static_cast<double>(runtime->width()), static_cast<double>(runtime->height())};
    body.exit_radius = static_cast<double>(runtime->exit_radius());
    body.reach = static_cast<double>(runtime->interaction_range());
    // Any loot stack must be in reach, whatever kind of drop it is.
    body.drop_reach = HUGE_VAL;
    // Takes the smallest range: drops of 60 and 45 give 45, a distance that serves both.
    for (const auto& drop : catalog.rows<game::WorldDropDef>()) {
        body.drop_reach = std::min(body.drop_reach, drop->interact_range());
    }
    // With no drop row the range is still infinite and the result is false, although the other
    // fields of `body` have been filled in by then.
    return std::isfinite(body.drop_reach);
}

// Prints one line a leg, telling the driver both how long to hold the keys and how long the body
// really walks.
void print_route(const game::LegSearch::Route& route) {
    std::cout << "legs: " << route.legs.size() << ", " << route.seconds << " s of walking\n";
    for (const game::LegSearch::Leg& leg : route.legs) {
        // A held leg that walks 2 s is printed as 2.6 s (2 x 1.15 + 0.3), while a timed leg prints
        // the same number twice. The first numbers of all legs add up to the total above, apart
        // from rounding in print.
        std::cout << "  " << (leg.timed ? "tap " : "hold ") << leg.keys << " " << game::LegSearch::hold_seconds(leg)
                  << " s (walks " << leg.seconds << " s) to (" << leg.end.x << ", " << leg.end.y << ")"
                  << (leg.searched.empty() ? "" : "  search " + leg.searched) << '\n';
    }
    std::cout << "exit " << route.exit << " " << route.exit_distance << " px from its centre\n";
}

}  // namespace

// Reads the switches, then loads the pack, configures the generator, generates the layout and
// prints either it or a walk through it. Each stage needs the one before. Failures go to standard
// error and return before anything is printed to standard output.
int main(int argc, char** argv) {
    // These serve when a switch is not given.
    std::string seed = "layout_dump";
    std::string map_id = "map_forest";
    bool legs = false;
    bool via_container = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--seed=")) {
            // 7 is the length of "--seed=". Nothing after the sign gives an empty seed, which is
            // passed on as it is. A switch given twice keeps its last value.
            seed = std::string(arg.substr(7));
        } else if (arg.starts_with("--map=")) {
            map_id = std::string(arg.substr(6));
        } else if (arg == "--legs" || arg == "--legs=direct") {
            legs = true;
            // Only the two exact spellings get here, so anything but the plain switch means the
            // direct walk.
            via_container = arg == "--legs";
        } else {
            // Any other argument ends the run before the pack is read, including "--seed" without
            // its equals sign.
            std::cerr << USAGE;
            return 2;
        }
    }

    // The inspector and the catalog share this root. Declared in this order, each object is
    // destroyed only after those built from it.
    const std::filesystem::path root = engine::PackageFiles::default_root();
    const engine::SdlImageDecoder images;
    game::FileResourceInspector inspector(root, images);
    game::ConfigCatalog catalog(root, inspector);
    // The lookups below read the loaded catalog, so nothing may be asked of it before this
    // succeeds.
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
        std::cerr << "layout_dump: the pack under " << (root / game::ConfigCatalog::PACK_DIRECTORY).string()
                  << " did not load: " << catalog.last_error() << '\n';
        return 1;
    }
    // Asked before the generator is configured, so that an unknown map id and a known map without
    // generation data get different messages.
    if (!catalog.get_definition("map", map_id)) {
        std::cerr << "layout_dump: the pack has no map \"" << map_id << "\"\n";
        return 1;
    }
    game::MapGenerator generator;
    if (!generator.configure(catalog, inspector, map_id)) {
        std::cerr << "layout_dump: map \"" << map_id << "\" has no forest generation data in the pack ("
                  << generator.last_error() << ")\n";
        return 1;
    }
    const game::MapLayout layout = generator.generate(seed);
    // An empty layout is how a failed generation shows; the reason is in the generator's
    // last_error().
    if (layout.empty()) {
        std::cerr << "layout_dump: generation failed: " << generator.last_error() << '\n';
        return 1;
    }
    // The plain dump ends here and needs neither the runtime row nor the default player.
    if (!legs) {
        print_layout(layout);
        return 0;
    }
    game::LegSearch::Body body;
    if (!player_body(catalog, map_id, body)) {
        std::cerr << "layout_dump: the pack has no runtime row of \"" << map_id << "\" or no default player\n";
        return 1;
    }
    // `search` refers to `layout` without copying it, so `layout` has to stay in scope until the
    // walk is found.
    game::LegSearch search(layout, body);
    game::LegSearch::Route route;
    // `route` is filled in only on success, so it must not be printed after a false result.
    if (!search.find(via_container, route)) {
        std::cerr << "layout_dump: no walk of at most " << game::LegSearch::MAX_LEGS << " legs reaches an exit\n";
        return 1;
    }
    // The layout's own seed, which it stores apart from the requested one, so the walk can be
    // matched to the layout it belongs to.
    std::cout << "seed: " << layout.seed << '\n';
    print_route(route);
    return 0;
}
