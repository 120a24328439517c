#pragma once

#include <string>

namespace game {

// The effect pictures of a monster's attacks (package paths; empty for none): the warning's
// charge, the released blow or shot, the impact.
struct AttackPictures {
    std::string charge;
    std::string release;
    std::string impact;

    bool operator==(const AttackPictures&) const = default;
};

}  // namespace game
