#pragma once

#include <optional>
#include <string_view>

namespace game {

// Every page the router can show. The camp pages are built by the UI's page builder; the studio
// intro, the title and the raid page by the shell itself.
enum class PageKind {
    NONE,  // before the first page
    STUDIO,
    TITLE,
    LOBBY,
    LOADOUT,
    RESULT,
    RAID,
    SHOP,
    SLIME_DETAIL,
    STASH,
    UPGRADES,
    BESTIARY,
    COLLECTION,
};

// The page's name as the screenshot switch and the node names spell it ("lobby", "slime_detail").
std::string_view to_string(PageKind kind);
// The page of a name, or none for a name that is no page.
std::optional<PageKind> page_kind_named(std::string_view name);

}  // namespace game
