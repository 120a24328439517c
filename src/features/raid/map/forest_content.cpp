/*
 * Fills a forest layout with containers and monsters, then shifts the containers toward the edges
 * of their rooms. Placing appends spawns to the layout and sheltering moves those already there,
 * so placing must run first, on rooms and walkable cells that are complete. Each step draws from
 * its own stream of the same seed, so draws in one do not disturb the other. Within a stream, the
 * order and number of draws decide the result, and changing either changes the maps that existing
 * seeds give.
 */
#include "features/raid/map/forest_content.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "features/raid/layout/seeded_draws.h"

namespace game {
namespace {

// Pads 7 to "07" and leaves 12 as it is; a negative number is not padded.
std::string two_digits(int room) {
    std::string text = std::to_string(room);
    if (room >= 0 && room < 10) text.insert(text.begin(), '0');
    return text;
}

bool room_exists(const MapLayout& layout, int room) {
    return room >= 0 && static_cast<std::size_t>(room) < layout.rooms.size();
}

}  // namespace

std::string ForestContent::container_uid(int room) { return "container_" + two_digits(room); }

std::string ForestContent::monster_uid(int room, int slot) {
    return "enemy_" + two_digits(room) + "_" + std::to_string(slot);
}

// Room ids serve as indexes into the room list throughout, so the two must agree.
void ForestContent::place(MapLayout& layout, const std::vector<EncounterGroup>& groups, const ForestRule& rule,
                          const std::array<int, 3>& exit_rooms, std::string_view seed) {
    engine::SeededStream content = SeededDraws::stream(seed, "content");
    const int room_count = static_cast<int>(layout.rooms.size());
    auto has_landmark = [&](int room) { return room_exists(layout, room) && !layout.rooms[room].landmark.empty(); };

    // Containers: start room, then the landmark rooms, then the rest in shuffled order.
    std::vector<int> order;
    for (int room = 0; room < room_count; ++room) order.push_back(room);
    // All rooms are shuffled before any is pulled out, so the number of draws depends on the room
    // count alone and not on where the landmarks lie.
    SeededDraws::shuffle(order, content);
    std::erase(order, layout.start_room);
    // Each landmark goes to the front, so they end up in descending order: with start room 0 and
    // landmarks 4 and 11, the list begins 0, 11, 4.
    for (int room = 0; room < room_count; ++room) {
        if (!has_landmark(room)) continue;
        std::erase(order, room);
        order.insert(order.begin(), room);
    }
    order.insert(order.begin(), layout.start_room);

    // A budget beyond the rooms stops at the last room; the validator then reports the mismatch.
    const std::size_t containers =
        static_cast<std::size_t>(std::clamp<std::int64_t>(rule.container_count, 0, static_cast<std::int64_t>(order.size())));
    for (std::size_t i = 0; i < containers; ++i) {
        const int room = order[i];
        if (!room_exists(layout, room)) continue;
        const MapRoom& target = layout.rooms[room];
        // A room skipped here still uses up its place in the budget; no other room takes over its
        // container.
        if (target.slots.size() <= static_cast<std::size_t>(CONTAINER_SLOT)) continue;
        // Compares the place in the order, not the room id. Healing is tested first, so a landmark
        // room at such a place gets the healing container, not the rare one.
        const bool heal = i == HEAL_PLACES[0] || i == HEAL_PLACES[1];
        const std::string& id = heal ? rule.heal_container_id
                                : has_landmark(room) ? rule.rare_container_id
                                                     : rule.supply_container_id;
        layout.spawns.push_back(
            {container_uid(room), MapSpawn::Kind::container, id, target.slots[CONTAINER_SLOT], room});
    }

    // Encounters: never in the start room or an exit room; landmark rooms first.
    std::vector<int> candidates;
    for (int room = 0; room < room_count; ++room) {
        if (room == layout.start_room || std::find(exit_rooms.begin(), exit_rooms.end(), room) != exit_rooms.end()) {
            continue;
        }
        candidates.push_back(room);
    }
    SeededDraws::shuffle(candidates, content);
    // A stable partition draws nothing and keeps the shuffled order inside both groups, so the
    // outcome stays tied to the seed.
    std::stable_partition(candidates.begin(), candidates.end(), has_landmark);

    const std::size_t encounters = static_cast<std::size_t>(
        std::clamp<std::int64_t>(rule.encounter_count, 0, static_cast<std::int64_t>(candidates.size())));
    for (std::size_t i = 0; i < encounters; ++i) {
        const MapRoom& target = layout.rooms[candidates[i]];
        const std::string_view risk = target.outer ? "outer" : "inner";
        std::vector<const EncounterGroup*> allowed;
        for (const EncounterGroup& group : groups) {
            if (group.risk == risk) allowed.push_back(&group);
        }
        // The rows are themselves pointers, hence a pointer to a pointer, which is valid only
        // while the allowed list lives. Null means no group has this risk; the room then stays
        // without monsters and no draw is spent.
        const EncounterGroup* const* chosen = SeededDraws::pick(allowed, content);
        if (!chosen) continue;
        // The slot runs on across members, so entries with counts 2 and 1 take three consecutive
        // slots, and the uids built from it stay distinct within the room.
        std::size_t slot = FIRST_MEMBER_SLOT;
        for (const EncounterMember& member : (*chosen)->entries) {
            for (std::int64_t k = 0; k < member.count; ++k, ++slot) {
                // Members beyond the template's slots are left out.
                if (slot >= target.slots.size()) continue;
                layout.spawns.push_back({monster_uid(target.id, static_cast<int>(slot)),
                                         MapSpawn::Kind::monster, member.id, target.slots[slot], target.id});
            }
        }
    }
}

// Handles containers in list order, and each sees the new cells of those moved before it, so the
// order of the spawns affects the result.
void ForestContent::shelter(MapLayout& layout, std::string_view seed) {
    engine::SeededStream placement = SeededDraws::stream(seed, "container-placement");
    for (std::size_t index = 0; index < layout.spawns.size(); ++index) {
        MapSpawn& spawn = layout.spawns[index];
        if (spawn.kind != MapSpawn::Kind::container || !room_exists(layout, spawn.room)) continue;
        const MapRoom& room = layout.rooms[spawn.room];
        const int hx = room.size.x / 2;
        const int hy = room.size.y / 2;

        // A cell qualifies when its whole 3 by 3 block is walkable and every other spawn is at
        // least 2 cells away. Squared distances avoid a root: an offset of (1,1) gives 2 and
        // fails, (2,0) gives 4 and passes.
        auto clear = [&](Cell cell) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!layout.walkable.contains({cell.x + dx, cell.y + dy})) return false;
                }
            }
            for (std::size_t other = 0; other < layout.spawns.size(); ++other) {
                if (other == index) continue;
                const std::int64_t dx = layout.spawns[other].cell.x - cell.x;
                const std::int64_t dy = layout.spawns[other].cell.y - cell.y;
                if (dx * dx + dy * dy < 4) return false;
            }
            return true;
        };

        std::vector<Cell> kept;
        int best = -1;
        for (int y = -hy + 1; y <= hy - 1; ++y) {
            for (int x = -hx + 1; x <= hx - 1; ++x) {
                const int ax = std::abs(x);
                const int ay = std::abs(y);
                if (ax < 2 && ay < 2) continue;
                // Keeps only the ring one cell inside the room's half size: a 9 by 9 room has
                // halves of 4, so x or y must be 3 from the centre. In a 5 by 5 room the ring
                // falls within the centre block skipped above, so its container stays put.
                if (ax != hx - 1 && ay != hy - 1) continue;
                const Cell cell{room.center.x + x, room.center.y + y};
                if (!clear(cell)) continue;
                // The bonus of 100 puts cells near a corner ahead of those along the middle of a
                // side: offset (3,3) scores 106, (3,1) only 4.
                const int score = (ax >= 2 && ay >= 2 ? 100 : 0) + ax + ay;
                // A better score empties the list, and the equality test below then adds the cell
                // that set it, so the list holds just the ties for best.
                if (score > best) {
                    best = score;
                    kept.clear();
                }
                if (score == best) kept.push_back(cell);
            }
        }
        // With no fitting cell the container keeps its slot and no number is drawn. Otherwise one
        // of the ties is picked, listed row by row so that the same draw gives the same cell.
        if (kept.empty()) continue;
        const std::int64_t k = placement.range_int(0, static_cast<std::int64_t>(kept.size()) - 1);
        spawn.cell = kept[static_cast<std::size_t>(k)];
    }
}

}  // namespace game
