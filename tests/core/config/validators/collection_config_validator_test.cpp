/*
 * Tests that monsters, collectible items and collection entries match one to one, and that a
 * collectible can be won in a single way. The chain runs from the entry's item to one loot entry,
 * on to one weighted pool and to one drop of the matching monster. Chests, shop offers, starting
 * items and summon prizes may not offer another way. A last group checks that income worked out
 * from the prices stays within the range of exact integers.
 */
#include "core/config/validators/collection_config_validator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

constexpr auto set = &F::set;

TEST(CollectionConfigValidatorTest, RuleAndPrices) {
    // A week is 7 x 86400 = 604800 seconds and is itself allowed as capacity, so 604801 is the
    // first value refused. A missing price and a price of 0 lead to the same message.
    F::expect_messages({
        {"two rules",
         [](F& f) {
             f.add("collection_rule", "collection_more", {{"value_divisor", 1}, {"capacity_seconds", 1}});
         },
         "collection_rule: exactly one collection_default required"},
        {"a rule of another id", set("collection_rule", "collection_default", "id", "collection_other"),
         "collection_rule: exactly one collection_default required"},
        {"divisor 0", set("collection_rule", "collection_default", "value_divisor", 0),
         "collection_rule: invalid divisor or capacity"},
        {"capacity above a week", set("collection_rule", "collection_default", "capacity_seconds", 604801),
         "collection_rule: invalid divisor or capacity"},
        {"two prices for a material item",
         [](F& f) {
             // item_herb is a material, so the rule against a second price row is not limited to
             // collectibles.
             f.add("item_economy", "price_herb_again", {{"item_id", "item_herb"}, {"sell_price", 5}});
         },
         "collection_entry: ambiguous base item price"},
        {"a collectible priced 0", set("item_economy", "price_slug_relic", "sell_price", 0),
         "collection_entry: positive base price required"},
        {"a collectible without a price", [](F& f) { f.remove("item_economy", "price_slug_relic"); },
         "collection_entry: positive base price required"},
    });
}

TEST(CollectionConfigValidatorTest, EntriesMatchMonstersAndCollectibles) {
    // Monster, item and sort order must each be unique among the entries. The match is checked in
    // both directions: a monster or a collectible without an entry is an error, as is an entry
    // whose item is not a collectible.
    F::expect_messages({
        {"two entries for one monster",
         set("collection_entry", "collection_slug", "monster_id", "monster_moss"),
         "collection_entry: duplicate or invalid species, item or order"},
        {"two entries for one item", set("collection_entry", "collection_slug", "item_id", "item_moss_relic"),
         "collection_entry: duplicate or invalid species, item or order"},
        {"two entries with one order", set("collection_entry", "collection_slug", "sort_order", 1),
         "collection_entry: duplicate or invalid species, item or order"},
        {"an entry for a material", set("collection_entry", "collection_slug", "item_id", "item_herb"),
         "collection_entry: item must be collectible"},
        {"a monster without an entry",
         [](F& f) {
             // Removing the entry alone would also leave item_spore_relic as a collectible without
             // an entry. Turning it into a material keeps the case to the missing monster.
             f.remove("collection_entry", "collection_spore");
             f.row("item", "item_spore_relic")["category"] = "material";
         },
         "collection_entry: missing species monster_spore"},
        {"a collectible without an entry", set("item", "item_herb", "category", "collectible"),
         "collection_entry: missing item item_herb"},
    });
}

TEST(CollectionConfigValidatorTest, ExclusiveDropChain) {
    // Each link of the chain is broken in turn. The loot entry must carry a positive weight and no
    // chance_bp; even 10000 is refused, although the value would not make the drop rarer. The
    // chance belongs to the monster drop, where its size is left free.
    F::expect_messages({
        {"a second entry yielding the collectible elsewhere",
         [](F& f) {
             // The new entry sits in another pool and has a small chance, yet it is a second
             // source of item_moss_relic and ends the exclusivity.
             f.add("loot_pool_entry", "entry_supply_relic",
                   {{"loot_pool_id", "pool_supply"},
                    {"result_kind", "item"},
                    {"item_id", "item_moss_relic"},
                    {"chance_bp", 10},
                    {"min_count", 1},
                    {"max_count", 1}});
         },
         "collection_entry: collectible requires one exclusive loot entry"},
        {"a none entry naming the collectible does not yield it",
         [](F& f) {
             // What counts is the result kind, not the item_id: an entry of kind none hands out
             // nothing, even when it names the relic.
             f.add("loot_pool_entry", "entry_supply_nothing",
                   {{"loot_pool_id", "pool_supply"},
                    {"result_kind", "none"},
                    {"item_id", "item_moss_relic"},
                    {"chance_bp", 10},
                    {"min_count", 0},
                    {"max_count", 0}});
         },
         ""},
        {"an independent pool", set("loot_pool", "pool_moss_relic", "mode", "independent"),
         "collection_entry: exclusive weighted pool must drop exactly one"},
        {"a weighted pool that also holds a none entry",
         [](F& f) {
             // With this entry in the pool, a roll could end without the relic, so the pool no
             // longer drops exactly one.
             f.add("loot_pool_entry", "entry_moss_nothing",
                   {{"loot_pool_id", "pool_moss_relic"},
                    {"result_kind", "none"},
                    {"weight", 5},
                    {"min_count", 0},
                    {"max_count", 0}});
         },
         "collection_entry: exclusive weighted pool must drop exactly one"},
        {"max_count 2", set("loot_pool_entry", "entry_moss_relic", "max_count", 2),
         "collection_entry: exclusive weighted pool must drop exactly one"},
        {"an inner chance of 10000", set("loot_pool_entry", "entry_moss_relic", "chance_bp", 10000),
         "collection_entry: positive weight and no inner probability required"},
        {"no weight", set("loot_pool_entry", "entry_moss_relic", "weight", nullptr),
         "collection_entry: positive weight and no inner probability required"},
        {"rolled by two monster drops",
         [](F& f) {
             // The monster is the right one and the roll count is 1, so the second drop row by
             // itself breaks the rule.
             f.add("monster_drop", "drop_moss_relic_again",
                   {{"monster_id", "monster_moss"},
                    {"loot_pool_id", "pool_moss_relic"},
                    {"chance_bp", 100},
                    {"rolls", 1}});
         },
         "collection_entry: pool must roll once on matching species death only"},
        {"rolled by another monster's drop",
         set("monster_drop", "drop_moss_relic", "monster_id", "monster_slug"),
         "collection_entry: pool must roll once on matching species death only"},
        {"rolled twice", set("monster_drop", "drop_moss_relic", "rolls", 2),
         "collection_entry: pool must roll once on matching species death only"},
        {"any drop chance", set("monster_drop", "drop_moss_relic", "chance_bp", 0), ""},
    });
}

TEST(CollectionConfigValidatorTest, NoOtherSources) {
    // Both pool references of a container are checked, the one for loot and the one for equipment.
    // For the other sources it is enough that a row names the collectible.
    F::expect_messages({
        {"a chest whose equipment pool is a collectible's pool",
         set("loot_container", "chest_supply", "equipment_pool_id", "pool_slug_relic"),
         "collection_entry: container cannot use collectible pool"},
        {"a chest whose loot pool is one",
         set("loot_container", "chest_plain", "loot_pool_id", "pool_slug_relic"),
         "collection_entry: container cannot use collectible pool"},
        {"a starting collectible", set("starting_item", "start_heal", "item_id", "item_spore_relic"),
         "collection_entry: other item grant sources forbidden"},
        {"a collectible on sale", set("shop_offer", "offer_heal", "item_id", "item_spore_relic"),
         "collection_entry: other item grant sources forbidden"},
        {"a collectible summon prize", set("summon_reward", "reward_herb", "item_id", "item_spore_relic"),
         "collection_entry: other item grant sources forbidden"},
    });
}

TEST(CollectionConfigValidatorTest, IncomeStaysExact) {
    constexpr std::int64_t MAX = CollectionConfigValidator::MAX_EXACT_INTEGER;
    // Prices of moss, slug and spore relics; the rule's divisor and capacity.
    const auto income = [](double moss, double divisor, double capacity) {
        // The values are captured by copy because the returned lambda runs after income has
        // returned; references to its parameters would dangle by then.
        return [=](F& f) {
            f.row("item_economy", "price_moss_relic")["sell_price"] = moss;
            f.row("collection_rule", "collection_default")["value_divisor"] = divisor;
            f.row("collection_rule", "collection_default")["capacity_seconds"] = capacity;
        };
    };
    // With divisor 1 and a week of capacity, the largest total T with T x 604800 + 3599 <= MAX.
    const std::int64_t largest = (MAX - 3599) / 604800;
    // The other two relics contribute 200 to the total, which is why moss gets the rest. For any
    // 64-bit MAX the quotient is at most about 1.5e13, a size a double holds exactly, so the cast
    // loses nothing.
    const double moss = static_cast<double>(largest - 200);
    // With divisor and capacity at 1, a moss price of MAX + 1 - 3600 - 200 gives a total of MAX -
    // 3599, and adding 3599 lands exactly on MAX. One coin more is refused. In the last case
    // 9.0e15 x 604800 is about 5.4e21, far beyond 64 bits, so the check must not depend on a
    // product that has already wrapped around.
    F::expect_messages({
        {"the largest total for a week", income(moss, 1, 604800), ""},
        {"one more", income(moss + 1, 1, 604800), "collection_rule: income exceeds exact JSON integer range"},
        {"reaching the bound exactly", income(static_cast<double>(MAX + 1 - 3600 - 200), 1, 1), ""},
        {"one past the bound", income(static_cast<double>(MAX + 1 - 3600 - 200 + 1), 1, 1),
         "collection_rule: income exceeds exact JSON integer range"},
        {"a product beyond 64 bits", income(9.0e15, 1, 604800),
         "collection_rule: income exceeds exact JSON integer range"},
    });
    EXPECT_TRUE(CollectionConfigValidator::income_fits(0, 604800, 1000000));
    // Doubling INT64_MAX would overflow, so the bound has to be tested without first forming that
    // product.
    EXPECT_FALSE(CollectionConfigValidator::income_fits(INT64_MAX, 2, 1));
    // The third argument can break the bound by itself, even when the other two are 1.
    EXPECT_FALSE(CollectionConfigValidator::income_fits(1, 1, INT64_MAX));
}

}  // namespace
}  // namespace game
