/*
 * Maps window kinds to names and names back to kinds; both functions read the same constant table,
 * so a spelling changed there changes for both.
 */
#include "shell/window_kind.h"

#include "engine/core/enum_names.h"

namespace game {

namespace {

// 24 counts the rows, one per enumerator with NONE among them, so a new window kind needs its own
// row and a count of 25. Names must stay distinct, since window_kind_named goes from a name back
// to a single kind.
constexpr engine::EnumNames<WindowKind, 24> NAMES{{{
    {WindowKind::NONE, ""},
    {WindowKind::PROFILE, "profile"},
    {WindowKind::SLIME_SELECT, "slime_select"},
    {WindowKind::MAP_SELECT, "map_select"},
    {WindowKind::RIFT_CHOICE, "rift_choice"},
    {WindowKind::RIFT_DECK, "rift_deck"},
    {WindowKind::DAILY, "daily"},
    {WindowKind::SETTINGS, "settings"},
    {WindowKind::CONTROL_LAYOUT, "control_layout"},
    {WindowKind::ITEM, "item"},
    {WindowKind::BAG, "bag"},
    {WindowKind::QUICK_POTION, "quick_potion"},
    {WindowKind::BULK_SELL, "bulk_sell"},
    {WindowKind::PICKER, "picker"},
    {WindowKind::QUANTITY, "quantity"},
    {WindowKind::CONFIRM, "confirm"},
    {WindowKind::EXCHANGE, "exchange"},
    {WindowKind::REWARDED_AD, "rewarded_ad"},
    {WindowKind::MAP, "map"},
    {WindowKind::SUMMON_DETAIL, "summon_detail"},
    {WindowKind::SUMMON_ODDS, "summon_odds"},
    {WindowKind::SUMMON_EXCHANGE, "summon_exchange"},
    {WindowKind::SUMMON_TEN_RESULT, "summon_ten_result"},
    {WindowKind::SUMMON_RESULT, "summon_result"},
}}};

}  // namespace

std::string_view to_string(WindowKind kind) { return NAMES.name(kind); }

std::optional<WindowKind> window_kind_named(std::string_view name) { return NAMES.find(name); }

}  // namespace game
