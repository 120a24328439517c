/*
 * Walks the hit sound rows and returns the message of the first problem, or an empty string when
 * all pass. Path text is checked before the inspector opens anything, and two sets carry what
 * earlier rows used, so that a final count can prove full coverage.
 */
#include "core/config/validators/enemy_hit_audio_validator.h"

#include <set>

#include "core/config/validators/raw_rows.h"
#include "engine/core/package_files.h"

namespace game {

bool EnemyHitAudioValidator::is_wav_path(std::string_view path) {
    // The empty test comes first because front() on an empty view is undefined.
    return !path.empty() && path.front() != '/' && path.ends_with(".wav") &&
           path.find('\\') == std::string_view::npos;
}

bool EnemyHitAudioValidator::is_canonical(std::string_view path) {
    return engine::PackageFiles::is_valid_path(path);
}

std::string EnemyHitAudioValidator::validate(const RawTables& tables, ResourceInspector& inspector) {
    const auto& monsters = RawRows::table(tables, "monster");
    const RawRows::Index monster_index = RawRows::index_by(monsters, "id");
    std::set<std::string, std::less<>> mapped;
    std::set<std::string, std::less<>> paths;
    for (const auto& sound : RawRows::table(tables, "enemy_hit_audio")) {
        const std::string monster_id = RawRows::text(sound, "monster_id");
        // An unknown id stops the test before the insert, so `mapped` holds known monsters only.
        if (!RawRows::find(monster_index, monster_id) || !mapped.insert(monster_id).second) {
            return "enemy_hit_audio: duplicate or unknown monster";
        }
        const std::string path = RawRows::text(sound, "path");
        if (!paths.insert(path).second) return "enemy_hit_audio: duplicate sound path";
        if (!is_wav_path(path)) return "enemy_hit_audio: invalid WAV path";
        if (!is_canonical(path)) return "enemy_hit_audio: noncanonical path";
        if (!inspector.exists(path)) return "enemy_hit_audio: missing stream " + path;
        AudioInfo info;
        if (inspector.kind(path) != ResourceKind::audio || !inspector.audio_info(path, info) ||
            info.format != "wav") {
            return "enemy_hit_audio: expected WAV";
        }
        // Written as a negated comparison so that a NaN length fails as well as zero.
        if (info.loop || !(info.length_seconds > 0.0)) return "enemy_hit_audio: looping or empty stream";
    }
    // Mapped ids are distinct and known, so a smaller count means a monster without a sound: 5
    // monsters and 4 rows fail.
    if (mapped.size() != monsters.size()) return "enemy_hit_audio: missing monster mapping";
    const auto& rules = RawRows::table(tables, "enemy_hit_audio_rule");
    if (rules.size() != 1 || RawRows::id(rules[0]) != RULE_ID)
        return "enemy_hit_audio_rule: requires enemy_hit_default";
    return {};
}

}  // namespace game
