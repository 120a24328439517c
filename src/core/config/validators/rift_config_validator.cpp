/*
 * Validates the rift tables as one connected set and returns the first failure, or an empty
 * string. The map and rule are tied together first, then the tower rule of that map, then the
 * cards, the offers and the supplies. Levels and timings are grouped by card id, so each card can
 * hand its own rows to check_levels and check_timing. Completeness follows from fixed row counts
 * combined with sets that refuse repeats. Some later steps rely on earlier ones, such as the card
 * interval being positive before it is used as a divisor.
 */
#include "core/config/validators/rift_config_validator.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "core/config/validators/raw_rows.h"
#include "engine/core/numbers.h"

namespace game {

namespace {

using Json = nlohmann::json;

bool one_of(std::string_view value, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// One auto card's timing row: "" or the first broken rule.
std::string check_timing(const std::string& effect, const Json& timing) {
    // A field that is left out reads as 0, so it fails here just like an explicit 0.
    if (RawRows::whole(timing, "interval_ms") <= 0) return "rift_auto_skill: 周期须为正";
    const std::int64_t duration = RawRows::whole(timing, "duration_ms");
    const std::int64_t tick = RawRows::whole(timing, "tick_ms");
    const std::int64_t radius = RawRows::whole(timing, "radius");
    const std::int64_t range = RawRows::whole(timing, "range");
    const std::int64_t speed = RawRows::whole(timing, "speed");
    const std::int64_t delay = RawRows::whole(timing, "delay_ms");
    const std::int64_t chain_range = RawRows::whole(timing, "chain_range");
    // Zero passes at this point, since not every effect uses every field; the checks below demand
    // a positive value where the effect needs one.
    if (duration < 0 || tick < 0 || radius < 0 || range < 0 || speed < 0 || delay < 0 || chain_range < 0) {
        return "rift_auto_skill: 参数不可为负";
    }
    if (effect == "blade" || effect == "acid") {
        // The tick is tested before it divides. A tick of 500 fits a duration of 3000 six times;
        // 3200 leaves 200 over and fails.
        if (tick <= 0 || duration < tick || duration % tick != 0)
            return "rift_auto_skill: 跳数必须为完整正整数";
    } else if (tick != 0) {
        return "rift_auto_skill: 非持续技能不可配置跳伤";
    }
    if (one_of(effect, {"bolt", "blade", "meteor", "frost", "acid"}) && radius <= 0)
        return "rift_auto_skill: 半径须为正";
    if (one_of(effect, {"bolt", "chain", "meteor", "acid"}) && range <= 0)
        return "rift_auto_skill: 索敌范围须为正";
    if (effect == "bolt" && speed <= 0) return "rift_auto_skill: 弹速须为正";
    if (effect == "chain" && chain_range <= 0) return "rift_auto_skill: 链跳距离须为正";
    if (effect == "meteor" && delay <= 0) return "rift_auto_skill: 陨星延迟须为正";
    // Blade and acid already last at least one tick.
    if (one_of(effect, {"blade", "frost", "acid", "shield"}) && duration <= 0)
        return "rift_auto_skill: 效果持续时间须为正";
    return {};
}

// One card's five level rows, sorted by level: "" or the first broken rule.
std::string check_levels(const std::string& effect, std::vector<const Json*> levels) {
    // Sorts this function's own copy of the pointer list, so the caller's group keeps its file
    // order.
    std::stable_sort(levels.begin(), levels.end(), [](const Json* a, const Json* b) {
        return RawRows::whole(*a, "level") < RawRows::whole(*b, "level");
    });
    // Must precede the loop, which indexes the list by level number without a further size check.
    if (static_cast<std::int64_t>(levels.size()) != RiftConfigValidator::LEVELS)
        return "rift_card_level: 必须恰好五级";
    const bool multi_target = effect == "bolt" || effect == "chain";
    const bool ratio = one_of(effect, {"guard", "haste", "cooldown", "shield", "pulse"});
    // Below any possible strength, so the first level passes the growth test.
    std::int64_t previous = -1;
    for (std::int64_t i = 1; i <= RiftConfigValidator::LEVELS; ++i) {
        const Json& level = *levels[static_cast<std::size_t>(i - 1)];
        // After sorting, position i must hold level i. Levels 1, 2, 2, 4, 5 fail at the third
        // position, so gaps and repeats are both caught.
        if (RawRows::whole(level, "level") != i) return "rift_card_level: 必须连续1至5级";
        const std::int64_t value = RawRows::whole(level, "value_bp");
        const std::int64_t count = RawRows::whole(level, "count");
        if (value <= 0 || count < 1 || count > 20) return "rift_card_level: 效果或数量无效";
        const std::int64_t slow = RawRows::whole(level, "slow_bp");
        // Frost may slow by 0 to 9999; for the other effects the field must be 0 or absent.
        if (effect == "frost" ? (slow < 0 || slow > 9999) : slow != 0) return "rift_card_level: 减速无效";
        if (!multi_target && count != 1) return "rift_card_level: 非多目标效果数量必须为1";
        // Ratio effects stop at 9999, one short of FULL_BP.
        if (ratio && value >= RiftConfigValidator::FULL_BP) return "rift_card_level: 比例必须低于100%";
        // Saturates rather than overflowing on a value decoding would have refused.
        std::int64_t strength = std::numeric_limits<std::int64_t>::max();
        engine::Numbers::checked_mul(value, count, strength);
        // Growth is judged on value times count, not on either alone. For a bolt, 5000 x 2 = 10000
        // followed by 4000 x 3 = 12000 passes, while 3000 x 3 = 9000 would fail. Equal strength
        // fails too.
        if (strength <= previous) return "rift_card_level: 升级效果必须严格递增";
        previous = strength;
    }
    return {};
}

}  // namespace

// STATS and AUTOS share no name, so an effect is never both; validate relies on this when it
// derives a card's kind and its number of timings.
bool RiftConfigValidator::is_stat(std::string_view effect) {
    return std::find(STATS.begin(), STATS.end(), effect) != STATS.end();
}

bool RiftConfigValidator::is_auto(std::string_view effect) {
    return std::find(AUTOS.begin(), AUTOS.end(), effect) != AUTOS.end();
}

std::string RiftConfigValidator::validate(const RawTables& tables) {
    const auto& maps = RawRows::table(tables, "map");
    const RawRows::Index map_index = RawRows::index_by(maps, "id");
    std::vector<std::string> rift_maps;
    for (const auto& map : maps) {
        if (RawRows::text(map, "generation_mode") == "rift_v1") rift_maps.push_back(RawRows::id(map));
    }
    const auto& rules = RawRows::table(tables, "rift_rule");
    // Passes without rift content only if both sides are absent. A rift map without a rule fails
    // the next check, and a rule without a rift map fails the one after it.
    if (rules.empty() && rift_maps.empty()) return {};

    if (rules.size() != 1 || RawRows::id(rules[0]) != RULE_ID) return "rift_rule: 需要唯一rift_default";
    const Json& rule = rules[0];
    const std::string map_id = RawRows::text(rule, "map_id");
    const Json* map = RawRows::find(map_index, map_id);
    // Comparing with a one-element list demands that the map named by the rule is the sole rift
    // map; a second rift map fails even if the rule names the first.
    if (!map || RawRows::text(*map, "generation_mode") != "rift_v1" ||
        rift_maps != std::vector<std::string>{map_id}) {
        return "rift_rule: 地图模式或关联不匹配";
    }

    std::int64_t tower_rules = 0;
    for (const auto& tower_rule : RawRows::table(tables, "tower_rule")) {
        // Tower rules of other maps are neither limited nor counted here.
        if (RawRows::text(tower_rule, "map_id") != map_id) continue;
        if (RawRows::whole(tower_rule, "max_alive") > MAX_RIFT_ALIVE) return "rift_rule: 同时存活不得超过20";
        ++tower_rules;
    }
    if (tower_rules != 1) return "rift_rule: 需要唯一塔房间规则";

    const std::int64_t max_auto = RawRows::whole(rule, "max_auto");
    const std::int64_t card_interval = RawRows::whole(rule, "card_interval");
    // A card interval of at least 1 is also what allows the remainder by it in the offer check.
    if (RawRows::whole(rule, "max_level") != LEVELS || max_auto < 1 || max_auto > 8 || card_interval < 1) {
        return "rift_rule: 等级或自动种类上限错误";
    }
    const std::int64_t base = RawRows::whole(rule, "enemy_count_base");
    const std::int64_t cap = RawRows::whole(rule, "enemy_count_cap");
    if (base < 4 || base > cap || cap > 100) return "rift_rule: 敌人数量区间无效";

    const auto& cards = RawRows::table(tables, "rift_card");
    // Sixteen cards, each with a known effect that no other card has, means that every effect
    // occurs exactly once.
    if (cards.size() != STATS.size() + AUTOS.size()) return "rift_card: 必须包含16张卡";
    const auto& timings = RawRows::table(tables, "rift_auto_skill");
    if (timings.size() != AUTOS.size()) return "rift_auto_skill: 必须包含8条时序";

    const auto& levels = RawRows::table(tables, "rift_card_level");
    const RawRows::Groups levels_by_card = RawRows::group_by(levels, "card_id");
    const RawRows::Groups timings_by_card = RawRows::group_by(timings, "card_id");
    std::set<std::string, std::less<>> effects;
    std::set<std::string, std::less<>> card_ids;
    for (const auto& card : cards) {
        const std::string card_id = RawRows::id(card);
        card_ids.insert(card_id);
        const std::string effect = RawRows::text(card, "effect");
        if ((!is_stat(effect) && !is_auto(effect)) || !effects.insert(effect).second)
            return "rift_card: 重复或未知效果";
        if (RawRows::text(card, "kind") != (is_stat(effect) ? "stat" : "auto"))
            return "rift_card: 类型与效果不匹配";
        // Cards without level rows get an empty group and fail on the level count.
        if (std::string failure = check_levels(effect, RawRows::group(levels_by_card, card_id));
            !failure.empty()) {
            return failure;
        }
        const auto& card_timings = RawRows::group(timings_by_card, card_id);
        // One timing for an auto card, none for a stat card. This also guarantees that front()
        // below has an element.
        if (card_timings.size() != (is_auto(effect) ? 1u : 0u))
            return "rift_auto_skill: 时序关联必须匹配卡牌类型";
        if (is_stat(effect)) continue;
        if (std::string failure = check_timing(effect, *card_timings.front()); !failure.empty())
            return failure;
    }
    // The card loop sees only levels filed under an existing card, so rows that name an unknown
    // card have to be found separately.
    for (const auto& level : levels) {
        if (!card_ids.contains(RawRows::text(level, "card_id"))) return "rift_card_level: 卡牌不存在";
    }

    const auto& offers = RawRows::table(tables, "rift_offer_rule");
    if (offers.size() != 1 || RawRows::id(offers[0]) != OFFER_RULE_ID ||
        RawRows::whole(offers[0], "upgrade_weight") <= 0 || RawRows::whole(offers[0], "new_weight") <= 0) {
        return "rift_offer_rule: 缺少唯一正权重规则";
    }
    const std::int64_t bonus = RawRows::whole(offers[0], "bonus_interval");
    // With a card interval of 5, a bonus interval of 15 passes and 12 leaves 2 over and fails.
    // Equal intervals pass.
    if (bonus <= 0 || bonus % card_interval != 0)
        return "rift_offer_rule: 额外奖励间隔必须为常规间隔的正整数倍";

    const auto& supplies = RawRows::table(tables, "rift_supply");
    // Three rows with distinct known kinds leave room for exactly one each of heal, shield and
    // energy.
    if (supplies.size() != 3) return "rift_supply: 需要三种补给";
    std::set<std::string, std::less<>> kinds;
    for (const auto& supply : supplies) {
        const std::string kind = RawRows::text(supply, "kind");
        if (!one_of(kind, {"heal", "shield", "energy"}) || !kinds.insert(kind).second)
            return "rift_supply: 补给类型重复或未知";
        const std::int64_t amount = RawRows::whole(supply, "amount_bp");
        const std::int64_t duration = RawRows::whole(supply, "duration_ms");
        if (kind == "energy") {
            if (amount != 0 || duration != 0) return "rift_supply: 能量不能配置生命参数";
        } else if (amount < 1 || amount > FULL_BP || (kind == "shield" ? duration <= 0 : duration != 0)) {
            return "rift_supply: 生命比例或持续时间无效";
        }
    }
    return {};
}

}  // namespace game
