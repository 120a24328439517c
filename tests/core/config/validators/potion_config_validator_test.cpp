/*
 * Covers the validation of the shared consumable rule, the status effects and the consumables that
 * apply them. Edits of a valid fixture go through expect_messages, which compares the reported
 * message, an empty one meaning that the configuration passes. Items, consumables and statuses
 * must refer to each other without gaps, so status_potion adds all three rows at once when a test
 * needs another status.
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

// A potion item with its consumable of a status.
void status_potion(F& f, const std::string& name, const char* kind, int tier, int tick = 0) {
    // The tick defaults to zero because kinds other than regen must not tick.
    f.add("status_effect", "status_" + name,
          {{"kind", kind}, {"tier", tier}, {"duration_ms", 6000}, {"tick_ms", tick}});
    f.add(
        "item", "item_" + name,
        {{"category", "consumable"}, {"rarity_id", "rarity_common"}, {"world_drop_id", "world_drop_common"}});
    // This row completes the set: without it the status would be an unused effect and the item
    // would lack its consumable. The tier repeats that of the status and 1000 ms is the shared
    // cooldown, as a difference in either is refused.
    f.add("consumable", "potion_" + name,
          {{"item_id", "item_" + name},
           {"status_effect_id", "status_" + name},
           {"cooldown_ms", 1000},
           {"tier", tier}});
}

// There must be one rule row and its id must be consumable_default, so no row, a renamed row and a
// second row all give the same message.
TEST(PotionConfigValidatorTest, SharedRule) {
    F::expect_messages({
        {"no rule", [](F& f) { f.remove("consumable_rule", "consumable_default"); },
         "consumable_rule: expected consumable_default"},
        {"a rule of another id", set("consumable_rule", "consumable_default", "id", "consumable_other"),
         "consumable_rule: expected consumable_default"},
        {"two rules", [](F& f) { f.add("consumable_rule", "consumable_more"); },
         "consumable_rule: expected consumable_default"},
        {"another stacking policy", set("consumable_rule", "consumable_default", "lower_tier", "replace"),
         "consumable_rule: unsupported stacking policy"},
    });
}

// Kind and tier are unique as a pair, so tier 2 may occur once for speed and once for attack. The
// defense status lasts 6000 ms, or 60 whole ticks of 100 ms, so it is refused for its kind and not
// for a part tick.
TEST(PotionConfigValidatorTest, StatusEffects) {
    F::expect_messages({
        {"speed tier 2 twice",
         [](F& f) {
             status_potion(f, "speed_a", "speed", 2);
             status_potion(f, "speed_b", "speed", 2);
         },
         "status_effect: duplicate kind/tier"},
        {"speed tier 2 and attack tier 2",
         [](F& f) {
             status_potion(f, "speed_a", "speed", 2);
             status_potion(f, "attack_a", "attack", 2);
         },
         ""},
        {"a ticking defense status", [](F& f) { status_potion(f, "guard", "defense", 1, 100); },
         "status_effect/status_guard: non-regen must not tick"},
        {"regen without ticks", set("status_effect", "status_regen_1", "tick_ms", 0),
         "status_effect/status_regen_1: invalid regen interval"},
        {"regen of a part tick", set("status_effect", "status_regen_1", "tick_ms", 3000),
         "status_effect/status_regen_1: invalid regen interval"},
        {"regen shorter than one tick", set("status_effect", "status_regen_1", "duration_ms", 500),
         "status_effect/status_regen_1: invalid regen interval"},
        {"a status no consumable uses",
         [](F& f) {
             // An attack status without ticks is valid in itself, which leaves the missing
             // consumable as the only fault.
             f.add("status_effect", "status_spare",
                   {{"kind", "attack"}, {"tier", 3}, {"duration_ms", 1000}, {"tick_ms", 0}});
         },
         "status_effect: unused effect"},
    });
}

// A consumable has either an effect or a status, and an effect must heal. Moving
// potion_regen_tonic to another item also leaves its former item without a consumable, yet the
// item mismatch is expected, so that is reported before the missing definition.
TEST(PotionConfigValidatorTest, Consumables) {
    F::expect_messages({
        {"both an effect and a status",
         set("consumable", "potion_heal_small", "status_effect_id", "status_regen_1"),
         "consumable/potion_heal_small: expected exactly one effect"},
        {"neither", set("consumable", "potion_heal_small", "effect_id", nullptr),
         "consumable/potion_heal_small: expected exactly one effect"},
        {"an instant damage effect", set("consumable", "potion_heal_small", "effect_id", "effect_bite"),
         "consumable/potion_heal_small: expected heal"},
        {"a tier 2 potion of a tier 1 status", set("consumable", "potion_regen_tonic", "tier", 2),
         "consumable/potion_regen_tonic: status tier mismatch"},
        {"its own cooldown", set("consumable", "potion_regen_tonic", "cooldown_ms", 900),
         "consumable/potion_regen_tonic: cooldown differs from shared rule"},
        {"two consumables for one item",
         set("consumable", "potion_regen_tonic", "item_id", "item_heal_small"), "consumable: item mismatch"},
        {"a consumable for a material", set("consumable", "potion_regen_tonic", "item_id", "item_herb"),
         "consumable: item mismatch"},
        {"a potion item without a consumable",
         [](F& f) {
             // This is the opposite direction: the item is in the consumable category, but no
             // consumable row names it.
             f.add("item", "item_spare_potion",
                   {{"category", "consumable"},
                    {"rarity_id", "rarity_common"},
                    {"world_drop_id", "world_drop_common"}});
         },
         "consumable: missing item definition"},
    });
}

}  // namespace
}  // namespace game
