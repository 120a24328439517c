#pragma once

#include <string>

namespace game {

// The end of a raid whose settlement could not be saved, kept for the retry.
struct PendingSettlement {
    bool success = false;
    std::string reason;

    bool operator==(const PendingSettlement&) const = default;
};

}  // namespace game
