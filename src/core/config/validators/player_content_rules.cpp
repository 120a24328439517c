/*
 * Checks player content table by table and returns the first failure's message, or an empty
 * string. Skills are joined by id to their projectile, homing and chain rows, then equipment is
 * matched with items in both directions, then shop offers are matched with items or characters.
 * Characters unlocked by the shop are gathered in one set and handed to the summon rules, which
 * add the exchanged ones, so a character offered twice is noticed across both tables.
 */
#include "core/config/validators/player_content_rules.h"

#include <cstdint>
#include <map>
#include <vector>

#include "core/config/validators/raw_rows.h"
#include "engine/core/numbers.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Homing counts as directional here, so such a skill needs a projectile row and a positive range
// in addition to its homing row.
bool is_directional(const std::string& mode) {
    return mode == "directional_first" || mode == "directional_pierce" || mode == "homing_first";
}

// The skill rules of one chain sigil: "" or the message.
std::string check_chain(const Json& skill, const Json& sigil, const RawRows::Index& effects) {
    const std::string id = RawRows::id(skill);
    const std::int64_t pulses = RawRows::whole(sigil, "pulse_count");
    std::int64_t sigil_time = 0;
    // An overflowing product fails like a short cooldown. With 4 pulses 500 ms apart the sigil
    // lasts 2000 ms, so a cooldown of 2000 passes and 1999 fails.
    if (!engine::Numbers::checked_mul(RawRows::whole(sigil, "pulse_interval_ms"), pulses, sigil_time) ||
        RawRows::whole(skill, "cooldown_ms") < sigil_time) {
        return "skill/" + id + ": cooldown is shorter than sigil duration";
    }
    const Json* effect = RawRows::find(effects, RawRows::text(skill, "effect_id"));
    // A missing effect is treated as an amount of 0 and left to the falloff test below.
    const std::int64_t amount = effect ? RawRows::whole(*effect, "amount") : 0;
    std::int64_t falloff = 0;
    std::int64_t last = 0;
    // Computes what is left for the last target after one drop per hop. An amount of 20 with 5
    // targets and a drop of 3 loses 4 * 3 = 12 and leaves 8, which must be at least the pulse
    // count: 8 pulses pass, 9 fail. `known` is false if either step overflows, and `last` is then
    // not used.
    const bool known = engine::Numbers::checked_mul(RawRows::whole(sigil, "max_targets") - 1,
                                                    RawRows::whole(sigil, "drop_per_hop"), falloff) &&
                       engine::Numbers::checked_add(amount, -falloff, last);
    if (!(RawRows::number(skill, "range") > 0.0) || !known || last < pulses) {
        return "skill/" + id + ": invalid range or chain falloff";
    }
    return {};
}

}  // namespace

std::string PlayerContentRules::validate(const RawTables& tables) {
    const RawRows::Index homing = RawRows::index_by(RawRows::table(tables, "projectile_homing"), "id");
    for (const auto& splash : RawRows::table(tables, "projectile_splash")) {
        if (!RawRows::find(homing, RawRows::id(splash))) {
            return "projectile_splash/" + RawRows::id(splash) + ": requires a homing projectile";
        }
    }

    const RawRows::Index projectiles = RawRows::index_by(RawRows::table(tables, "player_projectile"), "id");
    const RawRows::Index sigils = RawRows::index_by(RawRows::table(tables, "chain_sigil"), "id");
    const RawRows::Index effects = RawRows::index_by(RawRows::table(tables, "effect"), "id");
    for (const auto& skill : RawRows::table(tables, "skill")) {
        const std::string id = RawRows::id(skill);
        const std::string mode = RawRows::text(skill, "target_mode");
        const bool has_projectile = RawRows::find(projectiles, id) != nullptr;
        // The two branches ask opposite things: a directional skill fails without a projectile or
        // range, any other skill fails if it has a projectile.
        if (is_directional(mode) ? !(has_projectile && RawRows::number(skill, "range") > 0.0)
                                 : has_projectile) {
            return "skill/" + id + ": directional skills require one projectile and positive range";
        }
        if ((RawRows::find(homing, id) != nullptr) != (mode == "homing_first"))
            return "skill/" + id + ": incorrect homing rule";
        const Json* sigil = RawRows::find(sigils, id);
        // After this test a non-null `sigil` means the mode is "chain_sigil", so check_chain runs
        // for chain skills alone.
        if ((sigil != nullptr) != (mode == "chain_sigil")) return "skill/" + id + ": incorrect chain rule";
        if (sigil) {
            if (std::string failure = check_chain(skill, *sigil, effects); !failure.empty()) return failure;
        }
    }

    const auto& items = RawRows::table(tables, "item");
    const RawRows::Index item_index = RawRows::index_by(items, "id");
    std::set<std::string, std::less<>> equipped;
    for (const auto& equipment : RawRows::table(tables, "equipment")) {
        const std::string item_id = RawRows::text(equipment, "item_id");
        if (!equipped.insert(item_id).second) {
            return "equipment/" + RawRows::id(equipment) + ": duplicate equipment item " + item_id;
        }
        const Json* item = RawRows::find(item_index, item_id);
        const std::string slot = RawRows::text(equipment, "slot");
        // The last comparison is true, and so fails, in two cases: a weapon without a profession
        // and any other slot with one.
        if (!item || RawRows::text(*item, "category") != slot ||
            RawRows::is_null(equipment, "profession") == (slot == "weapon")) {
            return "equipment/" + RawRows::id(equipment) +
                   ": expected matching slot and a profession only for weapons";
        }
    }
    for (const auto& item : items) {
        const std::string category = RawRows::text(item, "category");
        // The reverse of the loop above: that one proves each equipment row has an item, this one
        // that each weapon or armor item has a row.
        if ((category == "weapon" || category == "armor") && !equipped.contains(RawRows::id(item))) {
            return "item/" + RawRows::id(item) + ": missing equipment definition";
        }
    }

    const auto& defaults = RawRows::table(tables, "profile_default");
    // The size must be settled before `defaults[0]` is read.
    if (defaults.size() != 1) return "profile_default: expected one starting player";
    const std::string starting_player = RawRows::text(defaults[0], "player_id");

    Players unlocked;
    for (const auto& offer : RawRows::table(tables, "shop_offer")) {
        const std::string id = RawRows::id(offer);
        const std::string category = RawRows::text(offer, "category");
        if (category == "slime") {
            const std::string player = RawRows::text(offer, "player_id");
            // A character offer names a player and no item, sells exactly one, and may not sell
            // the starting player, who is owned already. The insert comes last and records the
            // unlock for the summon rules.
            if (RawRows::is_null(offer, "player_id") || !RawRows::is_null(offer, "item_id") ||
                RawRows::whole(offer, "count") != 1 || player == starting_player ||
                !unlocked.insert(player).second) {
                return "shop_offer/" + id + ": invalid or duplicate character unlock";
            }
            continue;
        }
        // A null item_id skips the lookup and ends in the same message as an unknown item.
        const Json* item = RawRows::is_null(offer, "item_id")
                               ? nullptr
                               : RawRows::find(item_index, RawRows::text(offer, "item_id"));
        if (!RawRows::is_null(offer, "player_id") || !item || RawRows::text(*item, "category") != category) {
            return "shop_offer/" + id + ": item and category must match";
        }
    }
    // Runs after the shop loop because it needs the complete set of shop unlocks.
    return _validate_summons(tables, starting_player, unlocked);
}

std::string PlayerContentRules::_validate_summons(const RawTables& tables, const std::string& starting_player,
                                                  Players& unlocked) {
    std::map<std::string, std::int64_t, std::less<>> stones;
    std::map<std::string, std::int64_t, std::less<>> weights;
    for (const auto& reward : RawRows::table(tables, "summon_reward")) {
        const std::string id = RawRows::id(reward);
        const std::string kind = RawRows::text(reward, "reward_kind");
        // Fails for an item reward without an item_id and for any other kind that has one.
        if (RawRows::is_null(reward, "item_id") == (kind == "item"))
            return "summon_reward/" + id + ": only items require item_id";
        if (kind == "stone" && RawRows::whole(reward, "count") != 1)
            return "summon_reward/" + id + ": expected one stone";
        const std::string pool = RawRows::text(reward, "pool_id");
        // The first use of a pool starts its sum at 0. Saturating keeps an enormous total large,
        // so it still exceeds the cap below instead of wrapping under it.
        weights[pool] = RawRows::saturating_add(weights[pool], RawRows::whole(reward, "weight"));
        if (kind == "stone") ++stones[pool];
    }
    for (const auto& pool : RawRows::table(tables, "summon_pool")) {
        const std::string id = RawRows::id(pool);
        const auto stone = stones.find(id);
        // Counts reward rows, not stones: a pool without a stone row has no entry, and one with
        // two rows has 2; both fail.
        if (stone == stones.end() || stone->second != 1)
            return "summon_pool/" + id + ": expected one stone reward";
        const auto weight = weights.find(id);
        // The cap itself is allowed: a total of 2147483647 passes and 2147483648 fails.
        if (weight != weights.end() && weight->second > WEIGHT_CAP)
            return "summon_pool/" + id + ": weight overflow";
    }
    for (const auto& exchange : RawRows::table(tables, "summon_exchange")) {
        const std::string player = RawRows::text(exchange, "player_id");
        // The set already holds the shop's characters, so this refuses one sold in the shop as
        // well as one listed in two exchanges.
        if (player == starting_player || !unlocked.insert(player).second) {
            return "summon_exchange/" + RawRows::id(exchange) + ": duplicate character unlock";
        }
    }
    return {};
}

}  // namespace game
