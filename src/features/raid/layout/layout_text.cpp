/*
 * Writes a layout as text in two independent ways, neither of which changes it. The render path
 * sends every value through one small line writer in a fixed order, while the map path paints
 * characters onto a grid of walls and joins its rows. Neither keeps state between calls, so equal
 * layouts give equal text.
 */
#include "features/raid/layout/layout_text.h"

#include <cstddef>
#include <vector>

namespace game {
namespace {

std::string cell_text(Cell cell) { return std::to_string(cell.x) + ',' + std::to_string(cell.y); }

// Joins cells with single spaces, e.g. (3,4) and (5,6) become "3,4 5,6". An empty list gives an
// empty string, so its key still appears with nothing after the equals sign.
std::string cells_text(const std::vector<Cell>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ' ';
        out += cell_text(cells[i]);
    }
    return out;
}

}  // namespace

// The order of the calls is part of the format: moving, adding or dropping a key changes the text
// of every layout, and with it any comparison against stored text.
std::string LayoutText::render(const MapLayout& layout) {
    std::string out;
    auto line = [&out](std::string_view key, const std::string& value) {
        out.append(key);
        out += '=';
        out += value;
        out += '\n';
    };
    line("seed", layout.seed);
    line("version", layout.version);
    line("template_version", layout.template_version);
    line("config_version", layout.config_version);
    line("fallback", layout.fallback ? "true" : "false");
    line("requested_seed", layout.requested_seed);
    std::string rejections;
    for (std::size_t i = 0; i < layout.rejections.size(); ++i) rejections += (i > 0 ? "|" : "") + layout.rejections[i];
    line("rejections", rejections);
    // The explicit string is needed because a string_view does not convert implicitly. A forest
    // has the empty word, so its line is just "kind=".
    line("kind", std::string(MapLayout::to_string(layout.kind)));
    line("cell_size", std::to_string(layout.cell_size));
    line("grid_size", cell_text(layout.grid_size));
    line("container_count", std::to_string(layout.container_count));
    line("encounter_count", std::to_string(layout.encounter_count));
    line("start_room", std::to_string(layout.start_room));
    line("start", cell_text(layout.start));
    line("switch_room", std::to_string(layout.switch_room));
    line("switch_cell", cell_text(layout.switch_cell));
    for (const MapRoom& room : layout.rooms) {
        line("room", std::to_string(room.id) + " center=" + cell_text(room.center) + " template=" + room.template_id +
                         " size=" + cell_text(room.size) + " outer=" + (room.outer ? "true" : "false") +
                         " landmark=" + room.landmark + " explored=" + (room.explored ? "true" : "false") +
                         " slots=" + cells_text(room.slots) + " blocks=" + cells_text(room.blocks));
    }
    std::string edges;
    // Links keep their stored order, so 0-1 then 1-7 reads "0-1 1-7"; the same links in another
    // order give a different text.
    for (std::size_t i = 0; i < layout.edges.size(); ++i) {
        if (i > 0) edges += ' ';
        edges += std::to_string(layout.edges[i].a) + '-' + std::to_string(layout.edges[i].b);
    }
    line("edges", edges);
    line("walkable", cells_text(layout.walkable.cells()));
    for (const MapExit& exit : layout.exits) {
        // An exit without a definition writes an empty value instead of following the null
        // pointer.
        line("exit", exit.uid + " cell=" + cell_text(exit.cell) + " room=" + std::to_string(exit.room) +
                         " locked=" + (exit.locked ? "true" : "false") + " name=" + exit.name +
                         " definition=" + (exit.definition ? exit.definition->id() : std::string()));
    }
    for (const MapSpawn& spawn : layout.spawns) {
        line("spawn", spawn.uid + " kind=" + std::string(MapSpawn::to_string(spawn.kind)) +
                          " id=" + spawn.id + " cell=" + cell_text(spawn.cell) +
                          " room=" + std::to_string(spawn.room));
    }
    return out;
}

std::string LayoutText::ascii_map(const MapLayout& layout) {
    const int width = layout.grid_size.x;
    const int height = layout.grid_size.y;
    // Checked before the casts below, where a negative size would turn into a huge unsigned one.
    if (width <= 0 || height <= 0) return {};
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '#'));
    // Marks off the grid are dropped, since indexing a row does no bounds check of its own. Rows
    // are indexed y first.
    auto mark = [&](Cell cell, char c) {
        if (cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height) rows[cell.y][cell.x] = c;
    };
    for (const Cell& cell : layout.walkable) mark(cell, '.');
    for (const MapSpawn& spawn : layout.spawns) {
        mark(spawn.cell, spawn.kind == MapSpawn::Kind::container ? 'c' : 'm');
    }
    mark(layout.switch_cell, 'W');
    constexpr char EXIT_MARKS[3] = {'N', 'O', 'X'};
    // The letter follows the exit's position in the list, not its uid; a fourth exit and later
    // ones get 'E'.
    for (std::size_t i = 0; i < layout.exits.size(); ++i) mark(layout.exits[i].cell, i < 3 ? EXIT_MARKS[i] : 'E');
    mark(layout.start, 'S');
    std::string out;
    for (const std::string& row : rows) out += row + '\n';
    return out;
}

}  // namespace game
