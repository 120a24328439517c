#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "features/raid/layout/map_layout.h"
#include "features/raid/map/encounter_group.h"
#include "features/raid/map/forest_rule.h"

namespace game {

// The last stage of a forest build: which rooms hold containers and encounter groups, on which
// slots, and then each container moved to a sheltered cell near a corner of its room. Stateless.
class ForestContent {
public:
    static constexpr int CONTAINER_SLOT = 1;
    static constexpr int FIRST_MEMBER_SLOT = 2;
    // Positions in the container order that get the healing container.
    static constexpr std::size_t HEAL_PLACES[2] = {0, 8};

    // Appends the containers, then the monsters, drawing from stream(seed, "content"). Needs the
    // rooms, landmarks and start_room already set; `exit_rooms` are the three exit rooms.
    static void place(MapLayout& layout, const std::vector<EncounterGroup>& groups, const ForestRule& rule,
                      const std::array<int, 3>& exit_rooms, std::string_view seed);

    // Moves each container to its room's best clear cell on the ring one inside the room's edge,
    // drawing from stream(seed, "container-placement"); a container with no clear cell stays.
    static void shelter(MapLayout& layout, std::string_view seed);

    // "container_07", "enemy_07_2".
    static std::string container_uid(int room);
    static std::string monster_uid(int room, int slot);
};

}  // namespace game
