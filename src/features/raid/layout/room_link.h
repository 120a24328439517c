#pragma once

namespace game {

// A link of the room graph, stored with a < b.
struct RoomLink {
    int a = 0;
    int b = 0;

    friend bool operator==(const RoomLink&, const RoomLink&) = default;
};

}  // namespace game
