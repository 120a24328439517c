#pragma once

#include <optional>
#include <string_view>

namespace game {

// Every overlay window of the game. The window's root is named "Window_" + its name.
enum class WindowKind {
    NONE,  // no window
    PROFILE,
    SLIME_SELECT,
    MAP_SELECT,
    RIFT_CHOICE,
    RIFT_DECK,
    DAILY,
    SETTINGS,
    CONTROL_LAYOUT,
    ITEM,
    BAG,
    QUICK_POTION,
    BULK_SELL,
    PICKER,
    QUANTITY,
    CONFIRM,
    EXCHANGE,
    REWARDED_AD,
    MAP,
    SUMMON_DETAIL,
    SUMMON_ODDS,
    SUMMON_EXCHANGE,
    SUMMON_TEN_RESULT,
    SUMMON_RESULT,
};

// The window's name ("slime_select"); empty for NONE.
std::string_view to_string(WindowKind kind);
// The window of a name, or none for a name that is no window.
std::optional<WindowKind> window_kind_named(std::string_view name);

}  // namespace game
