/*
 * Turns catalog rows for rift cards and supplies into the short texts and icon paths that windows
 * display. An id is looked up as a card first and as a supply second, and a lookup that finds
 * neither ends in an empty string. Card effects then split by kind: stat cards use a table of
 * sentences, the others combine their skill's interval with a sentence chosen by effect. Numbers
 * pass through the two formatters for percents and seconds.
 */
#include "ui/windows/rift_card_texts.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "features/session/rift_card_deck.h"
#include "ui/kit/text_format.h"

namespace game {

namespace {

// The index is the level itself, so the order must not change; grade() takes its upper bound from
// the array's size.
constexpr std::array<std::string_view, 6> GRADES = {"未获得", "Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ", "Ⅴ"};

// Pairs a stat card's effect key with its sentence. A key without an entry is shown by
// effect_text() as a bare percent.
struct EffectLine {
    std::string_view effect;
    std::string_view text;
};

// %s is the level's percent.
constexpr EffectLine STAT_TEXT[] = {
    {"power", "全部伤害 +%s%"},      {"health", "最大生命 +%s%"},     {"speed", "移动速度 +%s%"},
    {"guard", "额外受伤减免 %s%"},   {"haste", "普攻冷却缩短 %s%"},   {"cooldown", "技能冷却缩短 %s%"},
    {"area", "圆形范围半径 +%s%"},   {"healing", "获得治疗量 +%s%"},
};

// Builds the effect half of an auto card's line. Values are handed over as finished strings in the
// order of the placeholders, even for %d: bolt with count 2 and 5000 basis points reads
// "2发追踪弹，每发50%伤害". The durations of 3 and 6 seconds are fixed in the sentences and do not come
// from the row.
std::string auto_part(std::string_view effect, const RiftCardLevelDef& row) {
    const std::string percent = RiftCardTexts::_percent(row.value_bp());
    const std::string count = std::to_string(row.count());
    if (effect == "bolt") return TextFormat::substitute("%d发追踪弹，每发%s%伤害", {count, percent});
    if (effect == "blade") return TextFormat::substitute("环绕3秒，每跳%s%伤害", {percent});
    if (effect == "chain") return TextFormat::substitute("连锁%d目标，各%s%伤害", {count, percent});
    if (effect == "meteor") return TextFormat::substitute("范围轰击，%s%伤害", {percent});
    if (effect == "frost") return TextFormat::substitute("%s%伤害，减速%s%", {percent, RiftCardTexts::_percent(row.slow_bp())});
    if (effect == "acid") return TextFormat::substitute("酸池3秒，每秒%s%伤害", {percent});
    if (effect == "shield") return TextFormat::substitute("最大生命%s%护盾，持续6秒", {percent});
    if (effect == "pulse") return TextFormat::substitute("恢复最大生命%s%", {percent});
    // An effect without a sentence still shows its number.
    return percent + "%";
}

std::shared_ptr<const RiftSupplyDef> find_supply(const ConfigCatalog& catalog, std::string_view id) {
    return catalog.get<RiftSupplyDef>(id);
}

}  // namespace

std::string RiftCardTexts::grade(std::int64_t level) {
    // The negative check must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (level < 0 || level >= static_cast<std::int64_t>(GRADES.size())) return {};
    return std::string(GRADES[static_cast<std::size_t>(level)]);
}

std::int64_t RiftCardTexts::card_interval(const ConfigCatalog& catalog) {
    const auto rule = catalog.get<RiftRuleDef>(RiftCardDeck::RULE_ID);
    // The floor of 1 keeps a zero or negative row value from reaching callers as an interval.
    return rule ? std::max<std::int64_t>(1, rule->card_interval()) : 1;
}

std::int64_t RiftCardTexts::bonus_interval(const ConfigCatalog& catalog) {
    const auto rows = catalog.rows<RiftOfferRuleDef>();
    // Only the first offer rule row counts; further rows are ignored.
    return rows.empty() ? card_interval(catalog) : std::max<std::int64_t>(1, rows.front()->bonus_interval());
}

std::int64_t RiftCardTexts::base_damage(const ConfigCatalog& catalog) {
    const auto rule = catalog.get<RiftRuleDef>(RiftCardDeck::RULE_ID);
    return rule ? rule->base_damage() : 0;
}

// Every kind other than "stat" is named an auto skill, matching the split in effect_text().
std::string RiftCardTexts::kind_name(std::string_view kind) { return kind == "stat" ? "属性强化" : "自动技能"; }

// 1200 basis points give "12", 1250 give "12.5".
std::string RiftCardTexts::_percent(std::int64_t basis_points) {
    // A whole percent alone, else exactly one decimal (a trailing zero kept).
    return TextFormat::decimal(basis_points, 100, basis_points % 100 == 0 ? 0 : 1, false);
}

// 8000 ms give "8", 1500 ms give "1.50".
std::string RiftCardTexts::_seconds(std::int64_t milliseconds) {
    return TextFormat::decimal(milliseconds, 1000, milliseconds % 1000 == 0 ? 0 : 2, false);
}

std::shared_ptr<const RiftCardLevelDef> RiftCardTexts::level_row(const ConfigCatalog& catalog, std::string_view id,
                                                                 std::int64_t level) {
    // The first matching row wins, so a duplicate of the same card and level further down has no
    // effect.
    for (const auto& row : catalog.rows<RiftCardLevelDef>()) {
        if (row->card_id() == id && row->level() == level) return row;
    }
    return nullptr;
}

std::string RiftCardTexts::name(const ConfigCatalog& catalog, std::string_view id) {
    if (const auto card = catalog.get<RiftCardDef>(id)) return catalog.text(card->name_key());
    if (const auto supply = find_supply(catalog, id)) return catalog.text(supply->name_key());
    return {};
}

// The level and the compact flag matter only for cards; a supply has one fixed text per kind. A
// card needs a row for the level, and an auto card also a skill row, or the text is empty.
std::string RiftCardTexts::effect_text(const ConfigCatalog& catalog, std::string_view id, std::int64_t level,
                                       bool compact) {
    const auto card = catalog.get<RiftCardDef>(id);
    if (!card) {
        const auto supply = find_supply(catalog, id);
        if (!supply) return {};
        if (supply->kind() == "heal") return TextFormat::substitute("立即恢复最大生命的%s%", {_percent(supply->amount_bp())});
        if (supply->kind() == "shield") {
            return TextFormat::substitute("获得最大生命%s%护盾\n持续%s秒战斗时间",
                          {_percent(supply->amount_bp()), _seconds(supply->duration_ms())});
        }
        if (supply->kind() == "energy") return "普攻、主动与自动技能\n冷却立即归零";
        return {};
    }
    const auto row = level_row(catalog, id, level);
    if (!row) return {};
    if (card->kind() == "stat") {
        for (const EffectLine& line : STAT_TEXT) {
            if (line.effect == card->effect()) return TextFormat::substitute(line.text, {_percent(row->value_bp())});
        }
        return _percent(row->value_bp()) + "%";
    }
    // The interval sits in the skill table and the strength in the level row, so both are joined
    // here. An interval of 6000 ms with pulse at 500 basis points reads "每6秒自动释放", then "恢复最大生命5%"
    // on the next line.
    std::shared_ptr<const RiftAutoSkillDef> skill;
    for (const auto& candidate : catalog.rows<RiftAutoSkillDef>()) {
        if (candidate->card_id() == id) {
            skill = candidate;
            break;
        }
    }
    if (!skill) return {};
    return TextFormat::substitute(compact ? "每%s秒 · %s" : "每%s秒自动释放\n%s",
                  {_seconds(skill->interval_ms()), auto_part(card->effect(), *row)});
}

std::string RiftCardTexts::upgrade_text(const ConfigCatalog& catalog, std::string_view id, std::int64_t current) {
    const auto now = level_row(catalog, id, current);
    const auto next = level_row(catalog, id, current + 1);
    // At a card's highest level there is no next row, so the text is empty.
    if (!now || !next) return {};
    // The first difference in the order count, slow, value picks the wording. Going from 5000
    // basis points with count 2 to 6000 with count 3 gives "50%×2 → 60%×3". The last form also
    // covers rows that do not differ.
    if (now->count() != next->count()) {
        return TextFormat::substitute("%s%×%d → %s%×%d", {_percent(now->value_bp()), std::to_string(now->count()),
                                           _percent(next->value_bp()), std::to_string(next->count())});
    }
    if (now->slow_bp() != next->slow_bp()) {
        return TextFormat::substitute("减速 %s% → %s%", {_percent(now->slow_bp()), _percent(next->slow_bp())});
    }
    return TextFormat::substitute("效果 %s% → %s%", {_percent(now->value_bp()), _percent(next->value_bp())});
}

std::string RiftCardTexts::icon_path(const ConfigCatalog& catalog, std::string_view id) {
    if (const auto card = catalog.get<RiftCardDef>(id)) {
        const auto asset = catalog.get<AssetDef>(card->icon_asset_id());
        return asset ? asset->path() : std::string();
    }
    if (const auto supply = find_supply(catalog, id)) {
        const std::string& kind = supply->kind();
        // Kinds map to file names that differ from them: "energy" gives
        // "assets/ui/rift/cooldown.svg", and an unknown kind falls back to power.svg.
        const char* file = kind == "heal" ? "health" : kind == "shield" ? "shield" : kind == "energy" ? "cooldown" : "power";
        return std::string(SUPPLY_ICONS) + file + ".svg";
    }
    return {};
}

}  // namespace game
