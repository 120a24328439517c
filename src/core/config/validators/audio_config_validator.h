#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/config/raw_tables.h"
#include "core/config/resource_inspector.h"

namespace game {

// Music, ambience and environment sounds: one clip per fixed role on the role's bus, looping
// exactly when the role loops, each a loadable OGG Vorbis stream that loops the same way and is
// not empty; and the one audio rule audio_default with an ordered spot interval.
class AudioConfigValidator {
public:
    struct Role {
        std::string_view id;
        std::string_view bus;
        bool loops;
    };

    static constexpr std::array<Role, 15> ROLES = {{
        {"mus_hub", "Music", true},
        {"mus_forest_a", "Music", true},
        {"mus_forest_b", "Music", true},
        {"mus_pressure", "Music", true},
        {"mus_extract", "Music", true},
        {"cue_success", "Music", false},
        {"cue_failure", "Music", false},
        {"amb_hub", "Ambience", true},
        {"amb_forest", "Ambience", true},
        {"amb_canopy", "Ambience", true},
        {"amb_spore_glow", "Ambience", true},
        {"env_creature_a", "Environment", false},
        {"env_creature_b", "Environment", false},
        {"env_leaves", "Environment", false},
        {"env_spore_pop", "Environment", false},
    }};
    static constexpr std::string_view RULE_ID = "audio_default";

    // The role of that id, or nullptr.
    static const Role* role(std::string_view id);
    // A package path ending in ".ogg" with no ".." anywhere and no backslash.
    static bool is_clip_path(std::string_view path);

    static std::string validate(const RawTables& tables, ResourceInspector& inspector);
};

}  // namespace game
