#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

// What a rift auto-skill picture shows: a bolt in flight, circling blades, a chain, a pending
// meteor and its impact, an acid pool, a frost burst, the shield, a pulse. Auto cards name the
// first ones by text (`rift_card.effect`).
enum class RiftPictureKind { bolt, blade, chain, meteor, impact, acid, frost, shield, pulse };

inline constexpr std::array<std::pair<RiftPictureKind, std::string_view>, 9> RIFT_PICTURE_KIND_NAMES = {{
    {RiftPictureKind::bolt, "bolt"},
    {RiftPictureKind::blade, "blade"},
    {RiftPictureKind::chain, "chain"},
    {RiftPictureKind::meteor, "meteor"},
    {RiftPictureKind::impact, "impact"},
    {RiftPictureKind::acid, "acid"},
    {RiftPictureKind::frost, "frost"},
    {RiftPictureKind::shield, "shield"},
    {RiftPictureKind::pulse, "pulse"},
}};

// The kind the text names; none for any other text.
constexpr std::optional<RiftPictureKind> rift_picture_kind(std::string_view text) {
    for (const auto& [kind, name] : RIFT_PICTURE_KIND_NAMES) {
        if (name == text) return kind;
    }
    return std::nullopt;
}

constexpr std::string_view to_string(RiftPictureKind kind) {
    for (const auto& [known, name] : RIFT_PICTURE_KIND_NAMES) {
        if (known == kind) return name;
    }
    return {};
}

}  // namespace game
