#pragma once

#include <array>
#include <string_view>

namespace game {

class ConfigCatalog;

// The keys a player may change in the settings, and the maps a departure may start on.
class SettingsRules {
public:
    static constexpr std::array<std::string_view, 8> KEYS = {
        "skip_summon_animation", "reduced_motion", "volume",         "hud_scale",
        "music_volume",          "sfx_volume",     "fixed_joystick", "control_layout"};
    static constexpr std::string_view DEFAULT_MAP = "map_forest";

    static bool known_key(std::string_view key);
    // One of the three departure maps, and present in the pack.
    static bool selectable_map(const ConfigCatalog& catalog, std::string_view map_id);
};

}  // namespace game
