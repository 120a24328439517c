#include "features/raid/map/map_validator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

namespace game {
namespace {

constexpr Cell NEIGHBOURS[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

Cell offset(Cell cell, Cell by) { return {cell.x + by.x, cell.y + by.y}; }

bool holds_every_room(const std::vector<int>& found) {
    std::vector<bool> seen(MapValidator::ROOM_COUNT, false);
    int count = 0;
    for (const int room : found) {
        if (room >= 0 && room < MapValidator::ROOM_COUNT && !seen[room]) {
            seen[room] = true;
            ++count;
        }
    }
    return count == MapValidator::ROOM_COUNT;
}

}  // namespace

std::vector<int> MapValidator::graph_reachable(const std::vector<RoomLink>& edges, int start, RoomLink excluded) {
    std::vector<int> found{start};
    int low = start;
    int high = start;
    for (const RoomLink& link : edges) {
        low = std::min({low, link.a, link.b});
        high = std::max({high, link.a, link.b});
    }
    const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
    constexpr std::int64_t DENSE_LIMIT = 1 << 16;
    if (span > DENSE_LIMIT) {
        // Ids spread too far for tables (only hand-built layouts): scan the links per room.
        std::set<int> known{start};
        for (std::size_t head = 0; head < found.size(); ++head) {
            const int room = found[head];
            for (const RoomLink& link : edges) {
                if (link == excluded || (link.a != room && link.b != room)) continue;
                const int other = link.a == room ? link.b : link.a;
                if (known.insert(other).second) found.push_back(other);
            }
        }
        return found;
    }
    // Each room's links in list order, so the walk finds rooms exactly as a scan of the whole
    // list per room would.
    const auto index = [low](int room) { return static_cast<std::size_t>(static_cast<std::int64_t>(room) - low); };
    const std::size_t rooms = static_cast<std::size_t>(span);
    std::vector<std::size_t> first(rooms + 1, 0);
    for (const RoomLink& link : edges) {
        if (link == excluded) continue;
        ++first[index(link.a) + 1];
        if (link.b != link.a) ++first[index(link.b) + 1];
    }
    for (std::size_t i = 0; i < rooms; ++i) first[i + 1] += first[i];
    std::vector<int> neighbours(first[rooms]);
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (const RoomLink& link : edges) {
        if (link == excluded) continue;
        neighbours[fill[index(link.a)]++] = link.b;
        if (link.b != link.a) neighbours[fill[index(link.b)]++] = link.a;
    }
    std::vector<char> seen(rooms, 0);
    seen[index(start)] = 1;
    for (std::size_t head = 0; head < found.size(); ++head) {
        const std::size_t room = index(found[head]);
        for (std::size_t i = first[room]; i < first[room + 1]; ++i) {
            const int other = neighbours[i];
            if (seen[index(other)]) continue;
            seen[index(other)] = 1;
            found.push_back(other);
        }
    }
    return found;
}

CellSet MapValidator::reachable(const CellSet& walkable, Cell start) {
    CellSet found;
    const std::size_t first = walkable.index_of(start);
    if (first == CellSet::NOT_FOUND) return found;
    // Visited marks by position in the walkable set, so the search probes only that one index.
    std::vector<char> visited(walkable.size(), 0);
    std::vector<Cell> order;
    order.reserve(walkable.size());
    visited[first] = 1;
    order.push_back(start);
    for (std::size_t head = 0; head < order.size(); ++head) {
        const Cell cell = order[head];
        for (const Cell& step : NEIGHBOURS) {
            const Cell next = offset(cell, step);
            const std::size_t position = walkable.index_of(next);
            if (position == CellSet::NOT_FOUND || visited[position]) continue;
            visited[position] = 1;
            order.push_back(next);
        }
    }
    found.reserve(order.size());
    for (const Cell& cell : order) found.insert(cell);
    return found;
}

std::string MapValidator::validate(const MapLayout& layout) {
    // Thirty rooms.
    if (layout.empty() || layout.rooms.size() != static_cast<std::size_t>(ROOM_COUNT)) {
        return std::string(REQUIRES_ROOMS);
    }
    // One connected walkable ground.
    const CellSet found = reachable(layout.walkable, layout.start);
    if (found.size() != layout.walkable.size()) return std::string(DISCONNECTED);
    // Two ordinary exits and the shortcut.
    if (layout.exits.size() != 3) return std::string(EXIT_COUNT);
    // No room hangs on a single link of the room graph.
    for (const RoomLink& link : layout.edges) {
        if (!holds_every_room(graph_reachable(layout.edges, layout.start_room, link))) {
            return std::string(SINGLE_APPROACH);
        }
    }
    // Walkable cells keep off the grid's outer ring.
    const Cell grid = layout.grid_size;
    for (const Cell& cell : layout.walkable) {
        if (cell.x < 1 || cell.x >= grid.x - 1 || cell.y < 1 || cell.y >= grid.y - 1) {
            return std::string(OUTSIDE_MARGIN);
        }
    }
    // Every room's centre can be walked to.
    for (const MapRoom& room : layout.rooms) {
        if (!found.contains(room.center)) return std::string(UNREACHABLE_ROOM);
    }
    // Exits, then spawns, each checked whole before the next: a uid of its own, on the walked
    // ground, with walkable cells on all four sides.
    std::set<std::string, std::less<>> uids;
    auto check_entity = [&](const std::string& uid, Cell cell) -> std::string_view {
        if (!uids.insert(uid).second) return DUPLICATE_UID;
        if (!found.contains(cell)) return ENTITY_IN_WALL;
        for (const Cell& step : NEIGHBOURS) {
            if (!layout.walkable.contains(offset(cell, step))) return ENTITY_CLEARANCE;
        }
        return {};
    };
    for (const MapExit& exit : layout.exits) {
        const std::string_view reason = check_entity(exit.uid, exit.cell);
        if (!reason.empty()) return std::string(reason);
    }
    for (const MapSpawn& spawn : layout.spawns) {
        const std::string_view reason = check_entity(spawn.uid, spawn.cell);
        if (!reason.empty()) return std::string(reason);
    }
    // No enemy in the start room, counting the containers and encounter rooms meanwhile.
    std::int64_t containers = 0;
    std::set<int> encounter_rooms;
    for (const MapSpawn& spawn : layout.spawns) {
        if (spawn.kind == MapSpawn::Kind::container) {
            ++containers;
            continue;
        }
        if (spawn.room == layout.start_room) return std::string(ENEMY_IN_START);
        encounter_rooms.insert(spawn.room);
    }
    // The content budget placed exactly.
    if (containers != layout.container_count ||
        static_cast<std::int64_t>(encounter_rooms.size()) != layout.encounter_count) {
        return std::string(BUDGET_MISMATCH);
    }
    // Every landmark room holds a container.
    for (const MapRoom& room : layout.rooms) {
        if (room.landmark.empty()) continue;
        const bool supplied = std::any_of(layout.spawns.begin(), layout.spawns.end(), [&](const MapSpawn& spawn) {
            return spawn.kind == MapSpawn::Kind::container && spawn.room == room.id;
        });
        if (!supplied) return std::string(LANDMARK_SUPPLIES);
    }
    // The shortcut's switch can be walked to.
    if (!found.contains(layout.switch_cell)) return std::string(UNREACHABLE_SWITCH);
    // The shortcut starts locked, the two ordinary exits open.
    if (layout.exits[0].locked || layout.exits[1].locked || !layout.exits[2].locked) {
        return std::string(EXIT_CONTRACT);
    }
    return {};
}

}  // namespace game
