#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "features/raid/records/facing.h"

namespace game {

// One picture per facing (package paths; empty where a body has none).
struct FacingPictures {
    std::array<std::string, FACINGS.size()> paths;

    const std::string& operator[](Facing facing) const { return paths[static_cast<std::size_t>(facing)]; }
    std::string& operator[](Facing facing) { return paths[static_cast<std::size_t>(facing)]; }
    // No facing has a picture.
    bool empty() const {
        return std::all_of(paths.begin(), paths.end(), [](const std::string& path) { return path.empty(); });
    }

    bool operator==(const FacingPictures&) const = default;
};

}  // namespace game
