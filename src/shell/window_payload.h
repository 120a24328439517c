#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/config/generated/config_types.h"
#include "features/session/summon_rules.h"

namespace game {

// Where an item window was opened from: the raid bag or the stash.
enum class ItemContext { RAID, STASH };
// What a picker window chooses: a piece of gear for a slot, or what to carry into the raid.
enum class PickerMode { EQUIP, LOADOUT };

// What a window kind is given when it opens. The window stack keeps it unchanged in the entry
// (only `on_close` may be added after opening); the window builder reads the keys of its kind.
struct WindowPayload {
    // "item"
    std::string item_id;
    ItemContext context = ItemContext::STASH;
    // "picker"
    PickerMode mode = PickerMode::EQUIP;
    std::string category;  // the equipment slot when equipping, empty for the loadout
    // "quantity" and "confirm"
    std::string title;
    // "quantity"
    std::int64_t maximum = 0;
    std::int64_t initial = 0;
    std::function<void(std::int64_t quantity)> quantity_callback;
    // May be empty: the window then shows no price.
    std::function<std::int64_t(std::int64_t quantity)> price_for_quantity;
    bool allow_zero = false;
    // "confirm": run on acceptance.
    std::string message;
    std::function<void()> callback;
    // "rift_deck": the card to show first, or empty.
    std::string card_id;
    // "summon_detail", "summon_odds", "summon_result", "summon_ten_result"
    std::shared_ptr<const PlayerDef> player;
    std::shared_ptr<const SummonPoolDef> pool;
    std::shared_ptr<const SummonRewardDef> reward;
    SummonRules::Rewards rewards;
    // Every kind: run when the entry leaves the stack, popped or cleared.
    std::function<void()> on_close;
};

}  // namespace game
