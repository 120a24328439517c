/*
 * Exercises the inventory list operations against the fixture's item catalog. A test builds a
 * plain ItemList, passes it to a static call and compares the whole list afterwards, so the order
 * of stacks counts as much as their contents. Adding and removing change the caller's list in
 * place, while the two sorts take a const list and return a new one. In the expected values a
 * potion stack holds 5 and a bow stack 1.
 */
#include "features/session/inventory_store.h"

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game {

// Readable failure output.
void PrintTo(const ItemStack& stack, std::ostream* os) { *os << stack.item_id << " x" << stack.count; }

namespace {

using engine::Json;

class InventoryStoreTest : public session_test::SessionTest {};

// Existing stacks fill in list order before a new one opens, and the capacity counts stacks, not
// units. Potions at 4 and 1 given 3 more become 5 and 3: one unit tops up the first stack, two go
// to the last.
TEST_F(InventoryStoreTest, AddingFillsStacksThenOpensNewOnesUpToTheLimit) {
    struct Case {
        ItemList start;
        std::int64_t count;
        std::int64_t capacity;
        std::int64_t accepted;
        ItemList result;
    };
    const Case cases[] = {
        {{}, 7, 1, 5, {{"item_potion", 5}}},
        {{}, 7, 2, 7, {{"item_potion", 5}, {"item_potion", 2}}},
        // A full list still fills the room of its existing stacks.
        {{{"item_potion", 3}, {"item_herb", 1}}, 4, 2, 2, {{"item_potion", 5}, {"item_herb", 1}}},
        {{{"item_potion", 4}, {"item_herb", 1}, {"item_potion", 1}}, 3, 3, 3,
         {{"item_potion", 5}, {"item_herb", 1}, {"item_potion", 3}}},
        {{{"item_herb", 1}}, 7, 1, 0, {{"item_herb", 1}}},
        {{}, 0, 5, 0, {}},
        {{}, -3, 5, 0, {}},
    };
    for (const Case& c : cases) {
        ItemList list = c.start;
        EXPECT_EQ(InventoryStore::add(list, "item_potion", c.count, c.capacity, *catalog), c.accepted);
        EXPECT_EQ(list, c.result);
    }
    ItemList list;
    EXPECT_EQ(InventoryStore::add(list, "item_missing", 3, 5, *catalog), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(InventoryStoreTest, WhatFitsIsWorkedOutBeforeAnyStackIsBuilt) {
    constexpr std::int64_t HUGE = 2147483647;
    // An unstackable item: one stack a unit. This count once built two billion stacks.
    ItemList list;
    // Without a slot limit this count needs more than MAX_STACKS stacks, so nothing is taken
    // rather than a part.
    EXPECT_EQ(InventoryStore::add(list, "item_bow", HUGE, InventoryStore::UNLIMITED, *catalog), 0);
    EXPECT_TRUE(list.empty()) << "refused whole";
    EXPECT_EQ(InventoryStore::add(list, "item_bow", HUGE, 4, *catalog), 4) << "a slot limit still takes what fits";
    EXPECT_EQ(list.size(), 4u);
    list.clear();
    // The largest 64-bit count must not overflow while the room is worked out: three empty slots
    // of 5 take 15.
    EXPECT_EQ(InventoryStore::add(list, "item_potion", std::numeric_limits<std::int64_t>::max(), 3, *catalog), 15);

    // Up to MAX_STACKS stacks in all, then nothing more.
    ItemList herbs(static_cast<std::size_t>(InventoryStore::MAX_STACKS - 2), ItemStack{"item_herb", 10});
    // Two places are left and three bows need three, so none goes in; a partial add would return 2
    // here.
    EXPECT_EQ(InventoryStore::add(herbs, "item_bow", 3, InventoryStore::UNLIMITED, *catalog), 0);
    EXPECT_EQ(herbs.size(), static_cast<std::size_t>(InventoryStore::MAX_STACKS - 2));
    EXPECT_EQ(InventoryStore::add(herbs, "item_bow", 2, InventoryStore::UNLIMITED, *catalog), 2);
    EXPECT_EQ(herbs.size(), static_cast<std::size_t>(InventoryStore::MAX_STACKS));
    EXPECT_EQ(InventoryStore::add(herbs, "item_bow", 1, InventoryStore::UNLIMITED, *catalog), 0);
}

TEST_F(InventoryStoreTest, RemovingTakesFromTheEndOrChangesNothing) {
    // Removing 4 herbs uses up the last stack of 3, then one unit of the stack of 2. The first
    // stack keeps its 3.
    ItemList list = {{"item_herb", 3}, {"item_ore", 1}, {"item_herb", 2}, {"item_herb", 3}};
    EXPECT_TRUE(InventoryStore::remove(list, "item_herb", 4));
    EXPECT_EQ(list, (ItemList{{"item_herb", 3}, {"item_ore", 1}, {"item_herb", 1}}));
    // Four herbs are left, so 5 is too many. The count after each try shows that a refusal takes
    // nothing, not even the units it could have taken.
    for (std::int64_t bad : {0, -1, 5}) {
        EXPECT_FALSE(InventoryStore::remove(list, "item_herb", bad)) << bad;
        EXPECT_EQ(InventoryStore::count_of(list, "item_herb"), 4);
    }
    EXPECT_TRUE(InventoryStore::remove(list, "item_herb", 4));
    EXPECT_EQ(list, (ItemList{{"item_ore", 1}}));
}

TEST_F(InventoryStoreTest, MergingAndTheTwoSortOrders) {
    // The potions, 3 and 4, come back from both sorts as 5 and 2: the 7 units are pooled, then
    // split by the stack limit.
    const ItemList mixed = {{"item_potion", 3}, {"item_ore", 2}, {"item_herb", 4}, {"item_potion", 4},
                            {"item_relic", 1}, {"item_mail", 1}, {"item_bow", 1},  {"item_sword", 1}};
    // Stash: category, then rarity id as text ("rarity_common" before "rarity_rare"), then item id.
    EXPECT_EQ(InventoryStore::normalized(mixed, *catalog),
              (ItemList{{"item_sword", 1},
                        {"item_bow", 1},
                        {"item_mail", 1},
                        {"item_potion", 5},
                        {"item_potion", 2},
                        {"item_herb", 4},
                        {"item_ore", 2},
                        {"item_relic", 1}}));
    // Bag: the rarity's sort order (rare 1 before common 2), then category, then item id.
    EXPECT_EQ(InventoryStore::by_rarity(mixed, *catalog),
              (ItemList{{"item_bow", 1},
                        {"item_ore", 2},
                        {"item_relic", 1},
                        {"item_sword", 1},
                        {"item_mail", 1},
                        {"item_potion", 5},
                        {"item_potion", 2},
                        {"item_herb", 4}}));
}

TEST_F(InventoryStoreTest, ValidLists) {
    const auto one = [](Json item_id, Json count) { return Json::array({{{"item_id", item_id}, {"count", count}}}); };
    // A count is judged by value, not by JSON number type: 5.0 passes, while 2.5 and the text "2"
    // fail. For potions the range runs from 1 to the stack limit of 5.
    const std::pair<Json, bool> cases[] = {
        {Json::array(), true},
        {one("item_potion", 5), true},
        {one("item_potion", 5.0), true},
        {one("item_potion", 0), false},
        {one("item_potion", 6), false},
        {one("item_potion", 2.5), false},
        {one("item_potion", "2"), false},
        {one("item_missing", 1), false},
        {one(7, 1), false},
        {Json::array({{{"item_id", "item_potion"}}}), false},
        {Json::array({"item_potion"}), false},
        {Json::object(), false},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(InventoryStore::valid(value, *catalog), expected) << value.dump();
    }
}

TEST_F(InventoryStoreTest, JsonRoundTrip) {
    const ItemList list = {{"item_potion", 5}, {"item_herb", 2}};
    EXPECT_EQ(InventoryStore::from_json(InventoryStore::to_json(list)), list);
    EXPECT_EQ(InventoryStore::category_rank("collectible"), 4);
    // A category without a rank of its own gets 99, far behind collectible's 4.
    EXPECT_EQ(InventoryStore::category_rank("skin"), 99);
}

}  // namespace
}  // namespace game
