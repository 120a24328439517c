#pragma once

#include <optional>
#include <string_view>

#include "engine/core/enum_names.h"

namespace game {

// What a rift auto-skill picture shows: a bolt in flight, circling blades, a chain, a pending
// meteor and its impact, an acid pool, a frost burst, the shield, a pulse. Auto cards name the
// first ones by text (`rift_card.effect`).
enum class RiftPictureKind { bolt, blade, chain, meteor, impact, acid, frost, shield, pulse };

inline constexpr engine::EnumNames<RiftPictureKind, 9> RIFT_PICTURE_KIND_NAMES{{{
    {RiftPictureKind::bolt, "bolt"},
    {RiftPictureKind::blade, "blade"},
    {RiftPictureKind::chain, "chain"},
    {RiftPictureKind::meteor, "meteor"},
    {RiftPictureKind::impact, "impact"},
    {RiftPictureKind::acid, "acid"},
    {RiftPictureKind::frost, "frost"},
    {RiftPictureKind::shield, "shield"},
    {RiftPictureKind::pulse, "pulse"},
}}};

// The kind the text names; none for any other text.
constexpr std::optional<RiftPictureKind> rift_picture_kind(std::string_view text) {
    return RIFT_PICTURE_KIND_NAMES.find(text);
}

constexpr std::string_view to_string(RiftPictureKind kind) { return RIFT_PICTURE_KIND_NAMES.name(kind); }

}  // namespace game
