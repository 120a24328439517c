/*
 * Puts small deliberate breaks into a valid fixture and compares the single validation message
 * that results. Most tests hand expect_messages a table whose entries hold a description, a change
 * to the fixture and the expected text. A change comes from set for one column, from levels for a
 * card's strengths, or from a lambda when rows come and go or several columns move together. One
 * test calls RiftConfigValidator directly on the fixture's tables instead. As one message is
 * compared per case, a case should break one rule, unless it is there to pin down which check
 * comes first.
 */
#include "core/config/validators/rift_config_validator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

// The cases call this without an object, which works because F::set is a static member and its
// address is a plain function pointer. The call does not touch a fixture yet: it returns the
// change, so it fits the same slot of a case as a lambda.
constexpr auto set = &F::set;

// Sets value_bp and count of the card's levels 1 to 5.
std::function<void(F&)> levels(const std::string& card, std::vector<std::pair<int, int>> values) {
    // Captures by copy because the change runs after levels has returned, when references to card
    // and values would dangle.
    return [=](F& f) {
        // Goes only as far as the list given: two pairs rewrite levels 1 and 2 and leave levels 3
        // to 5 as the fixture has them, so those must still be stronger than the second pair if
        // the case is to pass.
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Row ids count from 1 while i counts from 0, so i = 0 with rift_bolt edits
            // rift_bolt_1. The reference matters, as a copy would leave the table unchanged.
            Json& level = f.row("rift_card_level", card + "_" + std::to_string(i + 1));
            level["value_bp"] = values[i].first;
            level["count"] = values[i].second;
        }
    };
}

// Shows what switches the rift checks on. Once the map no longer has the rift mode and the rule is
// gone, missing cards and supplies go unreported. While a rift map remains, exactly one rule is
// required and its id must be rift_default.
TEST(RiftConfigValidatorTest, WithoutRiftContentNothingIsChecked) {
    F::expect_messages({
        {"no rule, no rift map, fifteen cards",
         [](F& f) {
             // The map changes its mode instead of being removed, because the tower rule
             // tower_rift still refers to it.
             f.row("map", "map_rift")["generation_mode"] = "tower_v1";
             f.remove("rift_rule", "rift_default");
             f.remove("rift_card", "rift_pulse");
             f.remove("rift_supply", "supply_energy");
         },
         ""},
        {"a rift map but no rule", [](F& f) { f.remove("rift_rule", "rift_default"); },
         "rift_rule: 需要唯一rift_default"},
        {"a rule of another id", set("rift_rule", "rift_default", "id", "rift_other"),
         "rift_rule: 需要唯一rift_default"},
        {"two rules",
         [](F& f) {
             // Base and cap of 4 form a valid interval, the smallest base allowed, so the number
             // of rules is the only thing wrong here.
             f.add("rift_rule", "rift_second",
                   {{"map_id", "map_rift"}, {"enemy_count_base", 4}, {"enemy_count_cap", 4}});
         },
         "rift_rule: 需要唯一rift_default"},
    });
}

// Limits are tested on both sides where they are easy to get wrong by one: 20 alive passes and 21
// fails, a base of 12 may equal the fixture's cap of 12, and a base of 3 or a cap of 101 falls
// outside 4 to 100. The last two cases drop one row each, from 16 cards to 15 and from 8 timings
// to 7.
TEST(RiftConfigValidatorTest, RuleMapAndCounts) {
    F::expect_messages({
        {"two rift maps", set("map", "map_tower", "generation_mode", "rift_v1"),
         "rift_rule: 地图模式或关联不匹配"},
        {"the rule on a tower map",
         [](F& f) {
             // Both modes are swapped so that there is still exactly one rift map. Changing one of
             // them alone would give no rift map or two, and the broken link between rule and map
             // would not be what is tested.
             f.row("map", "map_rift")["generation_mode"] = "tower_v1";
             f.row("map", "map_tower")["generation_mode"] = "rift_v1";
         },
         "rift_rule: 地图模式或关联不匹配"},
        {"21 alive at once", set("tower_rule", "tower_rift", "max_alive", 21),
         "rift_rule: 同时存活不得超过20"},
        {"20 alive at once", set("tower_rule", "tower_rift", "max_alive", 20), ""},
        {"max_level 4", set("rift_rule", "rift_default", "max_level", 4),
         "rift_rule: 等级或自动种类上限错误"},
        {"max_auto 9", set("rift_rule", "rift_default", "max_auto", 9), "rift_rule: 等级或自动种类上限错误"},
        {"card_interval 0", set("rift_rule", "rift_default", "card_interval", 0),
         "rift_rule: 等级或自动种类上限错误"},
        {"base 12 above cap 10",
         [](F& f) {
             // Both ends are written, so the case does not depend on the fixture's values. 12 and
             // 10 each lie within 4 to 100, and only their order is wrong.
             f.row("rift_rule", "rift_default")["enemy_count_base"] = 12;
             f.row("rift_rule", "rift_default")["enemy_count_cap"] = 10;
         },
         "rift_rule: 敌人数量区间无效"},
        {"base equal to cap", set("rift_rule", "rift_default", "enemy_count_base", 12), ""},
        {"base below 4", set("rift_rule", "rift_default", "enemy_count_base", 3),
         "rift_rule: 敌人数量区间无效"},
        {"cap above 100", [](F& f) { f.row("rift_rule", "rift_default")["enemy_count_cap"] = 101; },
         "rift_rule: 敌人数量区间无效"},
        {"fifteen cards", [](F& f) { f.remove("rift_card", "rift_pulse"); }, "rift_card: 必须包含16张卡"},
        {"seven timings", [](F& f) { f.remove("rift_auto_skill", "auto_pulse"); },
         "rift_auto_skill: 必须包含8条时序"},
    });
}

TEST(RiftConfigValidatorTest, RiftMapNeedsExactlyOneTowerRule) {
    // The tower rules refuse both packs earlier in the stage; the rift rules still stand alone.
    ValidationFixture fixture;
    // This fixture is kept through the whole test, so the removal still holds below: the first
    // check sees no tower rule for map_rift, the second sees two.
    fixture.remove("tower_rule", "tower_rift");
    EXPECT_EQ(RiftConfigValidator::validate(fixture.tables()), "rift_rule: 需要唯一塔房间规则");
    // Both rules stay well under the limit of 20 alive, which leaves their number as the only
    // reason for the message.
    fixture.add("tower_rule", "tower_rift_a", {{"map_id", "map_rift"}, {"max_alive", 5}});
    fixture.add("tower_rule", "tower_rift_b", {{"map_id", "map_rift"}, {"max_alive", 5}});
    EXPECT_EQ(RiftConfigValidator::validate(fixture.tables()), "rift_rule: 需要唯一塔房间规则");
}

// Upgrades are compared by strength, value_bp times count, which must grow from level to level.
// For bolt, 500x1 then 300x2 gives 500 and 600 and passes, while 300x2 then 600x1 gives 600 twice
// and fails. In basis points 10000 is 100%: guard and pulse must stay below it, but power may
// reach 25000.
TEST(RiftConfigValidatorTest, CardsAndLevels) {
    F::expect_messages({
        {"an effect on two cards", set("rift_card", "rift_power", "effect", "health"),
         "rift_card: 重复或未知效果"},
        {"an auto effect on a stat card", set("rift_card", "rift_bolt", "kind", "stat"),
         "rift_card: 类型与效果不匹配"},
        {"four levels", [](F& f) { f.remove("rift_card_level", "rift_power_5"); },
         "rift_card_level: 必须恰好五级"},
        {"levels 1, 2, 2, 4, 5", set("rift_card_level", "rift_power_3", "level", 2),
         "rift_card_level: 必须连续1至5级"},
        {"levels listed as 5, 3, 1, 2, 4",
         [](F& f) {
             // Row rift_power_1 becomes level 5 with value 2500 and rift_power_3 becomes level 1
             // with value 500. Read in row order the values go up and down; ordered by level they
             // run 500, 1000, 1500, 2000, 2500. The case therefore fails if the validator relies
             // on the order of rows.
             const int order[] = {5, 3, 1, 2, 4};
             for (int i = 0; i < 5; ++i) {
                 Json& level = f.row("rift_card_level", "rift_power_" + std::to_string(i + 1));
                 level["level"] = order[i];
                 level["value_bp"] = 500 * order[i];
             }
         },
         ""},
        {"a level of value 0", set("rift_card_level", "rift_power_1", "value_bp", 0),
         "rift_card_level: 效果或数量无效"},
        {"a count of 21", set("rift_card_level", "rift_bolt_1", "count", 21),
         "rift_card_level: 效果或数量无效"},
        {"a slowing meteor", set("rift_card_level", "rift_meteor_2", "slow_bp", 500),
         "rift_card_level: 减速无效"},
        {"frost slowing by 9000", set("rift_card_level", "rift_frost_5", "slow_bp", 9000), ""},
        {"a power card of count 2", set("rift_card_level", "rift_power_4", "count", 2),
         "rift_card_level: 非多目标效果数量必须为1"},
        {"a chain card of count 2",
         levels("rift_chain", {{500, 2}, {1000, 2}, {1500, 2}, {2000, 2}, {2500, 2}}), ""},
        {"guard at exactly 100%", set("rift_card_level", "rift_guard_5", "value_bp", 10000),
         "rift_card_level: 比例必须低于100%"},
        {"pulse at exactly 100%", set("rift_card_level", "rift_pulse_5", "value_bp", 10000),
         "rift_card_level: 比例必须低于100%"},
        {"power at 100% and more", set("rift_card_level", "rift_power_5", "value_bp", 25000), ""},
        {"bolt 500x1 then 300x2: strengths 500, 600", levels("rift_bolt", {{500, 1}, {300, 2}}), ""},
        {"bolt 300x2 then 600x1: strengths 600, 600", levels("rift_bolt", {{300, 2}, {600, 1}}),
         "rift_card_level: 升级效果必须严格递增"},
        {"a weaker last level", set("rift_card_level", "rift_health_5", "value_bp", 100),
         "rift_card_level: 升级效果必须严格递增"},
        {"a level of a card that does not exist",
         [](F& f) {
             // The level itself is well formed, with a positive value and a count of 1, so only
             // the unknown card can be refused.
             f.add("rift_card_level", "rift_ghost_1",
                   {{"card_id", "rift_ghost"}, {"level", 1}, {"value_bp", 10}, {"count", 1}});
         },
         "rift_card_level: 卡牌不存在"},
    });
}

// Skills that hit repeatedly need a duration that is a whole, positive number of ticks: 600 ms in
// ticks of 100 gives 6, ticks of 250 give 2.4 and fail, and 200 ms of acid does not fill one tick.
// The first two cases move the timing of pulse to another card, so the total stays at eight rows
// and the link between card and timing is what breaks.
TEST(RiftConfigValidatorTest, AutoSkillTimings) {
    F::expect_messages({
        {"a stat card with a timing row", set("rift_auto_skill", "auto_pulse", "card_id", "rift_power"),
         "rift_auto_skill: 时序关联必须匹配卡牌类型"},
        {"an auto card without one",
         [](F& f) { f.row("rift_auto_skill", "auto_pulse")["card_id"] = "rift_shield"; },
         "rift_auto_skill: 时序关联必须匹配卡牌类型"},
        {"no interval", set("rift_auto_skill", "auto_bolt", "interval_ms", 0), "rift_auto_skill: 周期须为正"},
        {"a negative radius", set("rift_auto_skill", "auto_pulse", "radius", -1),
         "rift_auto_skill: 参数不可为负"},
        {"blade 600 ms in ticks of 100", set("rift_auto_skill", "auto_blade", "tick_ms", 100), ""},
        {"blade 600 ms in ticks of 250", set("rift_auto_skill", "auto_blade", "tick_ms", 250),
         "rift_auto_skill: 跳数必须为完整正整数"},
        {"acid without ticks", set("rift_auto_skill", "auto_acid", "tick_ms", 0),
         "rift_auto_skill: 跳数必须为完整正整数"},
        {"acid shorter than a tick", set("rift_auto_skill", "auto_acid", "duration_ms", 200),
         "rift_auto_skill: 跳数必须为完整正整数"},
        {"a ticking bolt", set("rift_auto_skill", "auto_bolt", "tick_ms", 100),
         "rift_auto_skill: 非持续技能不可配置跳伤"},
        {"bolt without radius", set("rift_auto_skill", "auto_bolt", "radius", 0),
         "rift_auto_skill: 半径须为正"},
        {"frost without radius", set("rift_auto_skill", "auto_frost", "radius", 0),
         "rift_auto_skill: 半径须为正"},
        {"meteor without range", set("rift_auto_skill", "auto_meteor", "range", 0),
         "rift_auto_skill: 索敌范围须为正"},
        {"bolt without speed", set("rift_auto_skill", "auto_bolt", "speed", 0),
         "rift_auto_skill: 弹速须为正"},
        {"chain without chain range", set("rift_auto_skill", "auto_chain", "chain_range", 0),
         "rift_auto_skill: 链跳距离须为正"},
        {"meteor without delay", set("rift_auto_skill", "auto_meteor", "delay_ms", 0),
         "rift_auto_skill: 陨星延迟须为正"},
        {"frost without duration", set("rift_auto_skill", "auto_frost", "duration_ms", 0),
         "rift_auto_skill: 效果持续时间须为正"},
        {"shield without duration", set("rift_auto_skill", "auto_shield", "duration_ms", 0),
         "rift_auto_skill: 效果持续时间须为正"},
        {"bolt missing radius and speed: radius first",
         [](F& f) {
             // Either zero would be refused by itself, as cases above show. Together they fix the
             // order of the checks, so moving the speed check ahead of the radius check changes
             // this result.
             f.row("rift_auto_skill", "auto_bolt")["radius"] = 0;
             f.row("rift_auto_skill", "auto_bolt")["speed"] = 0;
         },
         "rift_auto_skill: 半径须为正"},
        {"unused reach on a shield", set("rift_auto_skill", "auto_shield", "range", 500), ""},
    });
}

// Each kind of supply has its own shape: energy takes neither amount nor duration, a heal needs an
// amount but no duration, and a shield needs a duration. Turning the shield into a second heal
// keeps three rows, so the repeated kind is reported and not the count.
TEST(RiftConfigValidatorTest, OffersAndSupplies) {
    F::expect_messages({
        {"a second offer rule",
         [](F& f) {
             // The weights are positive, so the row is refused for being a second rule and not for
             // its values.
             f.add("rift_offer_rule", "rift_offer_more",
                   {{"upgrade_weight", 1}, {"new_weight", 1}, {"bonus_interval", 10}});
         },
         "rift_offer_rule: 缺少唯一正权重规则"},
        {"an offer rule of another id", set("rift_offer_rule", "rift_offer_default", "id", "rift_offer_x"),
         "rift_offer_rule: 缺少唯一正权重规则"},
        {"a zero weight", set("rift_offer_rule", "rift_offer_default", "new_weight", 0),
         "rift_offer_rule: 缺少唯一正权重规则"},
        {"bonus every 20 with cards every 10",
         [](F& f) {
             // Both intervals are written so that the ratio is known: 20 / 10 = 2 is a whole
             // multiple.
             f.row("rift_rule", "rift_default")["card_interval"] = 10;
             f.row("rift_offer_rule", "rift_offer_default")["bonus_interval"] = 20;
         },
         ""},
        {"bonus every 25 with cards every 10",
         [](F& f) {
             // 25 / 10 = 2.5, so a bonus would fall between two regular card rewards.
             f.row("rift_rule", "rift_default")["card_interval"] = 10;
             f.row("rift_offer_rule", "rift_offer_default")["bonus_interval"] = 25;
         },
         "rift_offer_rule: 额外奖励间隔必须为常规间隔的正整数倍"},
        {"two supplies", [](F& f) { f.remove("rift_supply", "supply_shield"); }, "rift_supply: 需要三种补给"},
        {"heal, heal, energy", set("rift_supply", "supply_shield", "kind", "heal"),
         "rift_supply: 补给类型重复或未知"},
        {"energy lasting 1 ms", set("rift_supply", "supply_energy", "duration_ms", 1),
         "rift_supply: 能量不能配置生命参数"},
        {"energy with an amount", set("rift_supply", "supply_energy", "amount_bp", 1),
         "rift_supply: 能量不能配置生命参数"},
        {"a heal with a duration", set("rift_supply", "supply_heal", "duration_ms", 1000),
         "rift_supply: 生命比例或持续时间无效"},
        {"a shield without one", set("rift_supply", "supply_shield", "duration_ms", 0),
         "rift_supply: 生命比例或持续时间无效"},
        {"a heal of nothing", set("rift_supply", "supply_heal", "amount_bp", 0),
         "rift_supply: 生命比例或持续时间无效"},
        {"a full heal", set("rift_supply", "supply_heal", "amount_bp", 10000), ""},
    });
}

}  // namespace
}  // namespace game
