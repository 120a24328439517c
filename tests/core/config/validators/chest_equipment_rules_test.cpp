/*
 * Tests the rules for loot pools that a container names as its equipment pool. Such a pool must
 * pick one result by weight, and each of its entries must give exactly one piece of equipment with
 * a positive weight and no chance of its own. The changes touch containers, pools and entries,
 * because the container's reference is what puts the rules in force for the other two.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/validation_fixture.h"

namespace game {
namespace {

using engine::Json;
using fixture::ValidationFixture;
using F = ValidationFixture;

constexpr auto set = &F::set;

TEST(ChestEquipmentRulesTest, EquipmentPools) {
    F::expect_messages({
        {"a chance without a pool", set("loot_container", "chest_plain", "equipment_chance_bp", 500),
         "loot_container/chest_plain: equipment chance requires a pool"},
        {"a pool with chance 0 is still an equipment pool",
         [](F& f) {
             // Being named by the container makes pool_gear an equipment pool, whatever the
             // chance. With the chance at 0, its independent mode is still refused.
             f.row("loot_container", "chest_supply")["equipment_chance_bp"] = 0;
             f.row("loot_pool", "pool_gear")["mode"] = "independent";
         },
         "loot_pool/pool_gear: equipment pool must select one result by weight"},
        {"an entry with an inner chance", set("loot_pool_entry", "entry_gear_vest", "chance_bp", 100),
         "loot_pool_entry/entry_gear_vest: expected a positive equipment weight"},
        {"an entry without weight", set("loot_pool_entry", "entry_gear_vest", "weight", nullptr),
         "loot_pool_entry/entry_gear_vest: expected a positive equipment weight"},
        {"two pieces at once", set("loot_pool_entry", "entry_gear_bow", "max_count", 2),
         "loot_pool_entry/entry_gear_bow: expected one piece of equipment"},
        {"possibly none", set("loot_pool_entry", "entry_gear_bow", "min_count", 0),
         "loot_pool_entry/entry_gear_bow: expected one piece of equipment"},
        {"a none entry", set("loot_pool_entry", "entry_gear_bow", "result_kind", "none"),
         "loot_pool_entry/entry_gear_bow: expected one piece of equipment"},
        {"an item that is no equipment", set("loot_pool_entry", "entry_gear_bow", "item_id", "item_herb"),
         "loot_pool_entry/entry_gear_bow: expected one piece of equipment"},
        {"the entries bind also where a monster drop rolls the pool",
         [](F& f) {
             // The monster drop becomes a second user of pool_gear, which does not loosen the
             // limit of one piece per entry.
             f.row("monster_drop", "drop_moss_supply")["loot_pool_id"] = "pool_gear";
             f.row("loot_pool_entry", "entry_gear_vest")["max_count"] = 3;
         },
         "loot_pool_entry/entry_gear_vest: expected one piece of equipment"},
        {"a pool without entries",
         [](F& f) {
             // Without entries the weights add up to 0, and a total has to be positive.
             f.add("loot_pool", "pool_empty", {{"mode", "weighted_one"}});
             f.row("loot_container", "chest_plain")["equipment_pool_id"] = "pool_empty";
         },
         "loot_pool/pool_empty: invalid total equipment weight"},
        {"a total above the cap",
         [](F& f) {
             // The two weights add up to 2147483648, one more than a signed 32-bit integer can
             // hold, although each fits by itself.
             f.row("loot_pool_entry", "entry_gear_bow")["weight"] = 2147483647;
             f.row("loot_pool_entry", "entry_gear_vest")["weight"] = 1;
         },
         "loot_pool/pool_gear: invalid total equipment weight"},
        {"a total beyond 64 bits",
         [](F& f) {
             // Each weight fits into 64 bits, but their sum of 1.8e19 is above the signed limit of
             // about 9.22e18. A plain signed addition would overflow before any comparison with
             // the cap.
             f.row("loot_pool_entry", "entry_gear_bow")["weight"] = 9.0e18;
             f.row("loot_pool_entry", "entry_gear_vest")["weight"] = 9.0e18;
         },
         "loot_pool/pool_gear: invalid total equipment weight"},
        {"other pools are not bound", set("loot_pool_entry", "entry_supply_herb", "max_count", 0), ""},
    });
}

}  // namespace
}  // namespace game
