/*
 * Pins down the validation of skills, equipment, the starting player, shop offers and summons. The
 * cases hand expect_messages a label, an edit of a valid fixture and the message that must come
 * back, with an empty message standing for a configuration that passes. The rules meet at shared
 * ids: a skill's target mode decides which projectile, homing and chain rows it needs, an item's
 * category decides which equipment and offers suit it, and a character may be unlocked in one
 * place only. Several limits are tested at the last accepted value and the first refused one.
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

// Side rows are checked in both directions. A mode that needs a projectile, homing or chain row
// fails without it, and such a row on a skill whose mode does not use it fails with the same
// message.
TEST(PlayerContentRulesTest, SkillsAndTheirRows) {
    F::expect_messages({
        {"directional_first without a projectile",
         [](F& f) {
             // The fixture has this skill as directional_pierce. Switching the mode makes the case
             // cover directional_first, and the removed projectile is what breaks the rule.
             f.row("skill", "skill_rift_arrow")["target_mode"] = "directional_first";
             f.remove("player_projectile", "skill_rift_arrow");
         },
         "skill/skill_rift_arrow: directional skills require one projectile and positive range"},
        {"a single_enemy skill with a projectile",
         [](F& f) {
             f.add("player_projectile", "skill_bite", {{"speed", 100}, {"width", 4}});
         },
         "skill/skill_bite: directional skills require one projectile and positive range"},
        {"a directional skill without range", set("skill", "skill_rift_arrow", "range", 0),
         "skill/skill_rift_arrow: directional skills require one projectile and positive range"},
        {"homing_first needs its projectile too",
         [](F& f) { f.remove("player_projectile", "skill_wind_arrow"); },
         "skill/skill_wind_arrow: directional skills require one projectile and positive range"},
        {"homing_first without a homing row", [](F& f) { f.remove("projectile_homing", "skill_wind_arrow"); },
         "skill/skill_wind_arrow: incorrect homing rule"},
        {"a homing row on a directional_pierce skill",
         [](F& f) { f.add("projectile_homing", "skill_rift_arrow"); },
         "skill/skill_rift_arrow: incorrect homing rule"},
        {"a splash on a non-homing skill before any skill is looked at",
         [](F& f) {
             // Two rules are broken here. The projectile missing from skill_wind_arrow would give
             // a skill message, so receiving the projectile_splash message shows that splash rows
             // are checked earlier.
             f.add("projectile_splash", "skill_rift_arrow", {{"radius", 50}, {"damage_bp", 100}});
             f.remove("player_projectile", "skill_wind_arrow");
         },
         "projectile_splash/skill_rift_arrow: requires a homing projectile"},
        {"a chain row on a skill of another mode",
         [](F& f) {
             // The values in the row are all positive, so it is the target mode of skill_bite that
             // makes the row wrong.
             f.add("chain_sigil", "skill_bite",
                   {{"pulse_count", 1}, {"pulse_interval_ms", 1}, {"max_targets", 1}, {"jump_range", 1}});
         },
         "skill/skill_bite: incorrect chain rule"},
        {"a chain skill without its row", [](F& f) { f.remove("chain_sigil", "skill_chain"); },
         "skill/skill_chain: incorrect chain rule"},
    });
}

// The pulses take 4 * 500 = 2000 ms, and the cooldown may equal that but not fall below it. The
// fifth target is four hops away: a drop of 6 leaves 30 - 4 * 6 = 6, enough for four pulses, while
// a drop of 7 leaves 2. An interval of 9.0e18 gives 3.6e19, beyond 64 bits. A wrapped product
// could look short enough to pass, so overflow has to count as too long.
TEST(PlayerContentRulesTest, ChainSigil) {
    // Four pulses 500 ms apart; effect 30 over five targets.
    F::expect_messages({
        {"cooldown of exactly four pulses (the fixture)", [](F&) {}, ""},
        {"cooldown one millisecond shorter", set("skill", "skill_chain", "cooldown_ms", 1999),
         "skill/skill_chain: cooldown is shorter than sigil duration"},
        {"a drop of 6 per hop leaves 6 (the fixture)", set("chain_sigil", "skill_chain", "drop_per_hop", 6),
         ""},
        {"a drop of 7 leaves 2, below four pulses", set("chain_sigil", "skill_chain", "drop_per_hop", 7),
         "skill/skill_chain: invalid range or chain falloff"},
        {"no range", set("skill", "skill_chain", "range", 0),
         "skill/skill_chain: invalid range or chain falloff"},
        {"a pulse time beyond 64 bits", set("chain_sigil", "skill_chain", "pulse_interval_ms", 9.0e18),
         "skill/skill_chain: cooldown is shorter than sigil duration"},
    });
}

// Slot, item category and profession have to agree: a weapon carries a profession and armour
// carries none.
TEST(PlayerContentRulesTest, Equipment) {
    F::expect_messages({
        {"armour with a profession", set("equipment", "equipment_vest", "profession", "warrior"),
         "equipment/equipment_vest: expected matching slot and a profession only for weapons"},
        {"a weapon without one", set("equipment", "equipment_bow", "profession", nullptr),
         "equipment/equipment_bow: expected matching slot and a profession only for weapons"},
        {"a weapon slot for an armour item",
         [](F& f) {
             f.row("equipment", "equipment_vest")["slot"] = "weapon";
             // A weapon slot with a profession is consistent in itself, so what remains to be
             // reported is the mismatch with the armour item.
             f.row("equipment", "equipment_vest")["profession"] = "warrior";
         },
         "equipment/equipment_vest: expected matching slot and a profession only for weapons"},
        {"a second row for one item",
         [](F& f) {
             // The row would be valid alone. The message names this later row, not the one that
             // already holds the item.
             f.add("equipment", "equipment_vest_b", {{"item_id", "item_vest"}, {"slot", "armor"}});
         },
         "equipment/equipment_vest_b: duplicate equipment item item_vest"},
        {"a weapon without equipment",
         [](F& f) {
             // The link is also checked from items to equipment. There is no equipment row to
             // blame here, so the message names the item.
             f.add("item", "item_axe",
                   {{"category", "weapon"},
                    {"rarity_id", "rarity_common"},
                    {"world_drop_id", "world_drop_common"}});
         },
         "item/item_axe: missing equipment definition"},
    });
}

// A character has a single source. player_riftwind is the starting player and player_leiming is
// already sold by offer_leiming, so a further offer for either is refused under the new offer's
// id.
TEST(PlayerContentRulesTest, StartingPlayerAndShop) {
    const auto slime = [](const char* id, const char* player) {
        // The captured pointers stay valid because the callers pass string literals.
        return [=](F& f) {
            // The offer is well formed, with no item and a count of one, so only the choice of
            // character can make it fail.
            f.add("shop_offer", id,
                  {{"item_id", nullptr},
                   {"category", "slime"},
                   {"price", 10},
                   {"count", 1},
                   {"player_id", player}});
        };
    };
    // A slime offer needs a character, no item and a count of one. The item offers tested here
    // need the reverse: an item that fits the category and no character.
    F::expect_messages({
        {"two starting players",
         [](F& f) {
             f.add("profile_default", "profile_other", {{"player_id", "player_leiming"}});
         },
         "profile_default: expected one starting player"},
        {"no starting player", [](F& f) { f.remove("profile_default", "profile_default"); },
         "profile_default: expected one starting player"},
        {"a slime offer for the starting player", slime("offer_riftwind", "player_riftwind"),
         "shop_offer/offer_riftwind: invalid or duplicate character unlock"},
        {"a second slime offer for one character", slime("offer_leiming_again", "player_leiming"),
         "shop_offer/offer_leiming_again: invalid or duplicate character unlock"},
        {"a slime offer selling an item", set("shop_offer", "offer_leiming", "item_id", "item_herb"),
         "shop_offer/offer_leiming: invalid or duplicate character unlock"},
        {"a slime offer of two", set("shop_offer", "offer_leiming", "count", 2),
         "shop_offer/offer_leiming: invalid or duplicate character unlock"},
        {"a slime offer without a character", set("shop_offer", "offer_leiming", "player_id", nullptr),
         "shop_offer/offer_leiming: invalid or duplicate character unlock"},
        {"a consumable offer of a material", set("shop_offer", "offer_heal", "item_id", "item_herb"),
         "shop_offer/offer_heal: item and category must match"},
        {"a skin offer", set("shop_offer", "offer_vest", "category", "skin"),
         "shop_offer/offer_vest: item and category must match"},
        {"an item offer without an item", set("shop_offer", "offer_bow", "item_id", nullptr),
         "shop_offer/offer_bow: item and category must match"},
        {"an item offer with a character", set("shop_offer", "offer_bow", "player_id", "player_liaoxing"),
         "shop_offer/offer_bow: item and category must match"},
    });
}

// Weights in a pool may add up to 2147483647, the largest signed 32-bit value. The other rewards
// in pool_leiming weigh 50 together, so coins at the cap minus 50 just fit, and one more is an
// overflow.
TEST(PlayerContentRulesTest, Summons) {
    F::expect_messages({
        {"a coin prize with an item", set("summon_reward", "reward_coins", "item_id", "item_herb"),
         "summon_reward/reward_coins: only items require item_id"},
        {"an item prize without one", set("summon_reward", "reward_herb", "item_id", nullptr),
         "summon_reward/reward_herb: only items require item_id"},
        {"two stones at once", set("summon_reward", "reward_stone", "count", 2),
         "summon_reward/reward_stone: expected one stone"},
        {"a pool without a stone", set("summon_reward", "reward_stone", "reward_kind", "coins"),
         "summon_pool/pool_leiming: expected one stone reward"},
        {"a pool with two stones",
         [](F& f) {
             // A pool needs exactly one stone reward: turning reward_stone into coins leaves none,
             // and this row makes two. Its own count of one is valid, so the fault is reported on
             // the pool.
             f.add("summon_reward", "reward_stone_2",
                   {{"pool_id", "pool_leiming"}, {"reward_kind", "stone"}, {"weight", 1}, {"count", 1}});
         },
         "summon_pool/pool_leiming: expected one stone reward"},
        {"weights up to the cap", set("summon_reward", "reward_coins", "weight", 2147483647 - 50), ""},
        {"weights one past the cap", set("summon_reward", "reward_coins", "weight", 2147483647 - 49),
         "summon_pool/pool_leiming: weight overflow"},
        {"weights whose sum leaves 64 bits",
         [](F& f) {
             // Two weights of 9.0e18 make 1.8e19, above the signed 64-bit limit of about 9.22e18.
             // The overflow must be caught while adding, because a wrapped sum could slip under
             // the cap.
             f.row("summon_reward", "reward_coins")["weight"] = 9.0e18;
             f.row("summon_reward", "reward_herb")["weight"] = 9.0e18;
         },
         "summon_pool/pool_leiming: weight overflow"},
        {"an exchange for a character the shop unlocks",
         set("summon_exchange", "exchange_liaoxing", "player_id", "player_leiming"),
         "summon_exchange/exchange_liaoxing: duplicate character unlock"},
        {"an exchange for the starting player",
         set("summon_exchange", "exchange_liaoxing", "player_id", "player_riftwind"),
         "summon_exchange/exchange_liaoxing: duplicate character unlock"},
        {"two exchanges for one character",
         [](F& f) {
             // One exchange for player_liaoxing is valid in the fixture; the second is refused and
             // named by its own id.
             f.add("summon_exchange", "exchange_liaoxing_b", {{"player_id", "player_liaoxing"}});
         },
         "summon_exchange/exchange_liaoxing_b: duplicate character unlock"},
    });
}

}  // namespace
}  // namespace game
