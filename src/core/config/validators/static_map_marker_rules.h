#pragma once

#include <string>
#include <string_view>

#include "core/config/raw_tables.h"
#include "core/config/validators/loaded_asset.h"

namespace game {

// Static maps: the scene holds one player_start marker, and every spawn and extraction point of
// the map has a marker of its own that occurs once in the scene.
class StaticMapMarkerRules {
public:
    static constexpr std::string_view PLAYER_START = "player_start";
    // The name the messages use for a marker node, as scene files spell it.
    static constexpr std::string_view MARKER_TYPE = "marker";

    static std::string validate(const RawTables& tables, const AssetMap& assets);
};

}  // namespace game
