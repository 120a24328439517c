/*
 * Turns page kinds into names and back through one constant table, so both directions agree.
 */
#include "shell/page_kind.h"

#include "engine/core/enum_names.h"

namespace game {

namespace {

// The 13 rows cover the 13 enumerators, NONE included; a page added to the enum needs a row here
// and a higher count.
constexpr engine::EnumNames<PageKind, 13> NAMES{{{
    {PageKind::NONE, ""},
    {PageKind::STUDIO, "studio"},
    {PageKind::TITLE, "title"},
    {PageKind::LOBBY, "lobby"},
    {PageKind::LOADOUT, "loadout"},
    {PageKind::RESULT, "result"},
    {PageKind::RAID, "raid"},
    {PageKind::SHOP, "shop"},
    {PageKind::SLIME_DETAIL, "slime_detail"},
    {PageKind::STASH, "stash"},
    {PageKind::UPGRADES, "upgrades"},
    {PageKind::BESTIARY, "bestiary"},
    {PageKind::COLLECTION, "collection"},
}}};

}  // namespace

std::string_view to_string(PageKind kind) { return NAMES.name(kind); }

std::optional<PageKind> page_kind_named(std::string_view name) { return NAMES.find(name); }

}  // namespace game
