#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_catalog.h"

namespace game {

// How a rift card level or a supply is put in words on the card windows: the grade captions,
// the effect line of a level, the change to the next level and the picture of a card or supply.
// Everything is read from the catalog; a missing row gives an empty text, never a failure.
class RiftCardTexts {
public:
    RiftCardTexts() = delete;

    static constexpr std::string_view NOT_TAKEN = "未获得";
    static constexpr std::string_view SUPPLY_ICONS = "assets/ui/rift/";

    // The caption of a level: "未获得" for 0, "Ⅰ".."Ⅴ" for 1..5, empty outside.
    static std::string grade(std::int64_t level);
    // The line of a card at `level` (full: "每%s秒自动释放\n%s"; compact: "每%s秒 · %s" for auto
    // cards), or of a supply; empty for neither.
    static std::string effect_text(const ConfigCatalog& catalog, std::string_view id, std::int64_t level,
                                   bool compact = false);
    // The change from `current` to the next level; empty when either row is missing.
    static std::string upgrade_text(const ConfigCatalog& catalog, std::string_view id, std::int64_t current);
    // The picture of a card (its icon asset's path) or a supply; empty for neither.
    static std::string icon_path(const ConfigCatalog& catalog, std::string_view id);
    // The card's level row, or none (a plain search of the table).
    static std::shared_ptr<const RiftCardLevelDef> level_row(const ConfigCatalog& catalog, std::string_view id,
                                                             std::int64_t level);
    // The name of a card or supply from its `name_key`; empty for neither.
    static std::string name(const ConfigCatalog& catalog, std::string_view id);
    // "属性强化" or "自动技能" for a card's kind.
    static std::string kind_name(std::string_view kind);

    // The rift rule's numbers the texts quote, so a player is told the pack's floors and damage:
    // card floors come every `card_interval` (at least 1), a second pick every `bonus_interval`
    // of the offer rule (the card interval when that row is missing), auto-skills start from
    // `base_damage`. 0 / 1 when the rule is missing.
    static std::int64_t card_interval(const ConfigCatalog& catalog);
    static std::int64_t bonus_interval(const ConfigCatalog& catalog);
    static std::int64_t base_damage(const ConfigCatalog& catalog);

    // Basis points as a percent: whole when divisible by 100, else one decimal (250 -> "2.5").
    static std::string _percent(std::int64_t basis_points);
    // Milliseconds as seconds: whole when divisible by 1000, else two decimals (500 -> "0.50").
    static std::string _seconds(std::int64_t milliseconds);
};

}  // namespace game
