// layout_dump [--seed=TEXT] [--map=MAP_ID]
//
// Loads the shipped configuration pack, generates the map's forest layout from the seed and
// prints it: the rooms, corridors, start, exits, switch, landmarks, containers and encounters,
// then a character map of the grid. Exits 0 on success, 1 when the pack or map cannot serve,
// 2 on a usage error.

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

namespace {

constexpr std::string_view USAGE = "usage: layout_dump [--seed=TEXT] [--map=MAP_ID]\n";

std::string cell_text(game::Cell cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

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
        std::cout << "  " << (room.id < 10 ? " " : "") << room.id << "  centre " << cell_text(room.center) << "  "
                  << room.template_id << " " << room.size.x << "x" << room.size.y << (room.outer ? "  border" : "")
                  << (room.landmark.empty() ? "" : "  landmark " + room.landmark) << '\n';
    }
    std::cout << "\ncorridors (" << layout.edges.size() << "):";
    for (std::size_t i = 0; i < layout.edges.size(); ++i) {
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

}  // namespace

int main(int argc, char** argv) {
    std::string seed = "layout_dump";
    std::string map_id = "map_forest";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--seed=")) {
            seed = std::string(arg.substr(7));
        } else if (arg.starts_with("--map=")) {
            map_id = std::string(arg.substr(6));
        } else {
            std::cerr << USAGE;
            return 2;
        }
    }

    const std::filesystem::path root = engine::PackageFiles::default_root();
    const engine::SdlImageDecoder images;
    game::FileResourceInspector inspector(root, images);
    game::ConfigCatalog catalog(root, inspector);
    if (catalog.load_pack() != game::ConfigCatalog::LoadStatus::ok) {
        std::cerr << "layout_dump: the pack under " << (root / game::ConfigCatalog::PACK_DIRECTORY).string()
                  << " did not load: " << catalog.last_error() << '\n';
        return 1;
    }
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
    if (layout.empty()) {
        std::cerr << "layout_dump: generation failed: " << generator.last_error() << '\n';
        return 1;
    }
    print_layout(layout);
    return 0;
}
