/*
 * Matches the audio_clip rows against the fixed role list, then asks the inspector whether the
 * stream behind each row agrees with it, and finally checks the single audio_rule row. Checks run
 * from cheap table fields to resource reads, and the first failure is returned as text; an empty
 * result means all passed.
 */
#include "core/config/validators/audio_config_validator.h"

#include <set>

#include "core/config/validators/raw_rows.h"
#include "engine/core/package_files.h"

namespace game {

const AudioConfigValidator::Role* AudioConfigValidator::role(std::string_view id) {
    // The result points into the constant role array, so it stays valid after the call.
    for (const Role& role : ROLES) {
        if (role.id == id) return &role;
    }
    return nullptr;
}

bool AudioConfigValidator::is_clip_path(std::string_view path) {
    return engine::PackageFiles::is_valid_path(path) && path.ends_with(".ogg") &&
           path.find("..") == std::string_view::npos && path.find('\\') == std::string_view::npos;
}

std::string AudioConfigValidator::validate(const RawTables& tables, ResourceInspector& inspector) {
    const auto& clips = RawRows::table(tables, "audio_clip");
    // With the count equal to the number of roles, refusing unknown and repeated ids below is
    // enough to prove that no role is missing.
    if (clips.size() != ROLES.size()) return "audio_clip: requires 15 audio roles";
    std::set<std::string, std::less<>> seen;
    for (const auto& clip : clips) {
        const std::string id = RawRows::id(clip);
        const Role* clip_role = role(id);
        if (!clip_role || !seen.insert(id).second) return "audio_clip: duplicate or unknown role";
        const bool loop = RawRows::flag(clip, "loop");
        if (RawRows::text(clip, "bus") != clip_role->bus || loop != clip_role->loops) {
            return "audio_clip/" + id + ": invalid bus or loop";
        }
        const std::string path = RawRows::text(clip, "path");
        if (!is_clip_path(path)) return "audio_clip/" + id + ": invalid path";
        if (!inspector.exists(path)) return "audio_clip/" + id + ": missing stream";
        AudioInfo info;
        // The kind test comes first, so stream details are requested for audio only, and info is
        // read only after the inspector has filled it.
        if (inspector.kind(path) != ResourceKind::audio || !inspector.audio_info(path, info) ||
            info.format != "ogg") {
            return "audio_clip/" + id + ": expected OGG";
        }
        // The negated comparison also refuses a length that is not a number.
        if (info.loop != loop || !(info.length_seconds > 0.0)) {
            return "audio_clip/" + id + ": import loop mismatch or empty stream";
        }
    }
    const auto& rules = RawRows::table(tables, "audio_rule");
    // The size is tested first, which makes rules[0] valid here and below.
    if (rules.size() != 1 || RawRows::id(rules[0]) != RULE_ID) return "audio_rule: requires audio_default";
    // Equal ends pass: 20 to 20 is accepted, 30 to 20 is refused.
    if (RawRows::number(rules[0], "spot_min_seconds") > RawRows::number(rules[0], "spot_max_seconds")) {
        return "audio_rule: reversed interval";
    }
    return {};
}

}  // namespace game
