#pragma once

#include <string>
#include <string_view>

#include "core/config/raw_tables.h"
#include "core/config/resource_inspector.h"

namespace game {

// Hit sounds: one per monster, each under a canonical path of its own to a loadable WAV stream
// that plays once and is not empty; and the one hit sound rule enemy_hit_default.
class EnemyHitAudioValidator {
public:
    static constexpr std::string_view RULE_ID = "enemy_hit_default";

    // Relative (under the package root), ending in ".wav", without a backslash.
    static bool is_wav_path(std::string_view path);
    // No empty, "." or ".." segment and no ':' (a valid package path).
    static bool is_canonical(std::string_view path);

    static std::string validate(const RawTables& tables, ResourceInspector& inspector);
};

}  // namespace game
