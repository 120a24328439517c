/*
 * Moves items, coins and gear between the saved profile and the live raid record, from departure
 * to payout. Departure, cancelling, settlement and claiming pending loot each edit a Json copy of
 * the profile and hand it to _commit, so a refusal part-way leaves the saved goods as they were.
 * In between, pick-ups, hits, kills and gear swaps work on in-memory state and emit changed.
 * raid.inventory includes the worn pieces, so bag counts subtract them first. Settlement builds
 * its result once and holds it in _settlement until a save succeeds; a new departure is refused
 * meanwhile.
 */
#include "features/session/game_session.h"

#include <algorithm>
#include <charconv>

#include "engine/core/numbers.h"
#include "features/session/death_loot.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "features/session/saturating_math.h"
#include "features/session/session_messages.h"

// Raid bookkeeping and settlement: departure, cancel, pick-ups and drops, hits and kills, the
// bag, and the settlement that closes the raid.

namespace game {

namespace {

using engine::Json;
using Msg = SessionMessages;

// Rift cards are set up, and guard, shield and floor results applied, only when the raid's map id
// equals this.
constexpr std::string_view RIFT_MAP = "map_rift";

// Shortest decimal text of a number, the fraction kept.
std::string decimal(double value) {
    // The shortest form of a double needs at most 24 characters, as in -1.7976931348623157e+308,
    // so the buffer cannot run out. to_chars writes no terminator, hence the explicit end.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

}  // namespace

// Follows the map to its raid rule. A map or rule that is not found costs 0, so begin_raid checks
// the map separately, and a map without a rule is free to enter.
std::int64_t GameSession::raid_entry_cost(std::string_view map_id) const {
    const auto map = catalog_ ? catalog_->get<MapDef>(map_id) : nullptr;
    const auto rule = map ? catalog_->get<RaidRuleDef>(map->raid_rule_id()) : nullptr;
    return rule ? rule->entry_coin_cost() : 0;
}

// Runs its checks, then moves loadout and worn pieces from the stash into active_items and takes
// the fee, all in one candidate profile. The raid record is replaced only after the save.
bool GameSession::begin_raid(std::string_view map_id) {
    // An advertisement pays into the profile when it completes, and complete_rewarded_ad does not
    // check for a raid, so the two are kept apart here.
    if (ad_request_pending()) return _fail(Msg::AD_PENDING);
    if (_profile_in_raid() || raid.active || _settlement) return _fail(Msg::NOT_SETTLED);
    if (!catalog_ || !ProfileValue::member(profile_, "pending_loot").empty()) return _fail(Msg::PENDING_LOOT_WAITS);
    if (!catalog_->get<MapDef>(map_id)) return _fail(Msg::NO_MAP);
    const auto player = selected_player();
    if (!player) return _fail(Msg::NO_MAP);
    // A copy: the commit below replaces the live profile.
    const Json worn = ProfileValue::member(profile_, "equipment");
    const std::string weapon = ProfileValue::text_or(worn, "weapon", "");
    if (!weapon.empty()) {
        const auto row = equipment_for(weapon);
        if (!row || !ProfileRules::fits(*row, *player)) return _fail(Msg::WRONG_WEAPON);
    }
    const std::int64_t fee = raid_entry_cost(map_id);
    const std::int64_t coins = ProfileValue::whole_or(profile_, "coins", 0);
    if (coins < fee) return _fail(Msg::filled(Msg::FEE_SHORT, fee));

    Json copy = profile_;
    // Coins equal to the fee pass the check above and leave 0. The fee is noted in the profile
    // because cancel_preparing refunds the noted amount, not the catalogue's current price.
    copy["coins"] = coins - fee;
    copy["active_entry_fee"] = fee;
    ItemList carried = InventoryStore::normalized(InventoryStore::from_json(copy["loadout"]), *catalog_);
    // Worn pieces join without a slot limit, since only the loadout is measured against the
    // capacity below. Three loadout stacks plus a weapon and an armor not among them make 5
    // carried stacks.
    for (std::string_view slot : ProfileRules::SLOTS) {
        const std::string id = ProfileValue::text_or(worn, slot, "");
        if (!id.empty()) InventoryStore::add(carried, id, 1, InventoryStore::UNLIMITED, *catalog_);
    }
    const std::int64_t capacity = _capacity(*player, ProfileValue::member(profile_, "upgrades"));
    if (inventory_slots(copy["loadout"]) > capacity) return _fail(Msg::CARRY_OVER_BAG);
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    // Until now the loadout only names items that still lie in the stash, as do the worn pieces.
    // Each stack must come out in full, or the whole departure is refused and the copy dropped.
    for (const ItemStack& stack : carried) {
        if (!InventoryStore::remove(stash, stack.item_id, stack.count)) return _fail(Msg::LOADOUT_MISMATCH);
    }
    copy["stash"] = InventoryStore::to_json(stash);
    // From here the goods live in active_items, from which cancel_preparing hands them back. The
    // equipment entry stays as it was until settle rewrites it.
    copy["active_raid"] = true;
    copy["active_items"] = InventoryStore::to_json(carried);
    copy["active_equipment"] = worn;
    copy["loadout"] = Json::array();
    const double seconds = precise_clock ? precise_clock() : engine::Clock::utc_seconds_precise();
    const std::int64_t micros = monotonic_clock ? monotonic_clock() : engine::Clock::monotonic_microseconds();
    // Wall time alone could repeat, so the monotonic reading is joined to it. settle compares this
    // id with last_settlement_id to refuse paying the same raid twice.
    const std::string raid_id = decimal(seconds) + "_" + std::to_string(micros);
    copy["raid_id"] = raid_id;
    if (!_commit(std::move(copy), false)) return false;

    // Cleared only now that the save is through, so a failed departure leaves in-memory state
    // alone.
    _potion_statuses.clear();
    rift_cards_->clear();
    rift_shield = 0;
    rift_shield_remaining = 0.0;
    // Taken while no raid is active: equipment and growth only, no card or potion yet.
    const PlayerStats stats = player_stats().value_or(PlayerStats{});
    if (map_id == RIFT_MAP) rift_cards_->setup(*catalog_, raid_id);

    RaidRecord next;
    next.active = true;
    next.map_id = std::string(map_id);
    next.raid_id = raid_id;
    next.equipment.weapon = weapon;
    next.equipment.armor = ProfileValue::text_or(worn, "armor", "");
    next.stats = stats;
    next.capacity = capacity;
    next.inventory = std::move(carried);
    next.hp = stats.max_hp;
    next.max_hp = stats.max_hp;
    // Assigning a whole new record also returns the fields not set above to their defaults, so
    // nothing from the previous raid carries over in it.
    raid = std::move(next);

    // Instance ids are remembered per raid; one kept from the last raid could make record_kill
    // skip a new monster with the same id. Kill counts still waiting to be saved are not touched.
    _bestiary_seen.clear();
    _bestiary_elapsed = 0.0;
    changed.emit();
    return true;
}

// Undoes a departure while elapsed is still 0 and no settlement is under way. It refunds the noted
// fee and returns the carried items, worn pieces among them, through _deposit. The loadout emptied
// at departure is not refilled.
bool GameSession::cancel_preparing() {
    if (!catalog_ || !_profile_in_raid() || !raid.active || raid.elapsed > 0.0 || raid.settling || _settlement) {
        return _fail(Msg::CANNOT_CANCEL);
    }
    Json copy = profile_;
    // The refund is read before the fee is zeroed, and both changes are saved together, so one fee
    // cannot be returned twice.
    copy["coins"] = SaturatingMath::add(ProfileValue::whole_or(copy, "coins", 0),
                                        ProfileValue::whole_or(copy, "active_entry_fee", 0));
    copy["active_entry_fee"] = 0;
    for (const ItemStack& stack : InventoryStore::from_json(copy["active_items"])) {
        if (!_deposit(copy, stack.item_id, stack.count)) return _fail(Msg::PENDING_FULL);
    }
    copy["active_raid"] = false;
    copy["active_items"] = Json::array();
    copy["active_equipment"] = Json::object();
    if (!_commit(std::move(copy), false)) return false;

    _clear_potions();
    rift_cards_->clear();
    rift_shield = 0;
    rift_shield_remaining = 0.0;
    raid.active = false;
    raid.inventory.clear();
    changed.emit();
    return true;
}

// Takes one unit per filled slot out of a copy of the list. If the worn weapon sits in a stack of
// 2, a stack of 1 remains, so the spare still uses a bag slot.
ItemList GameSession::_without_equipment(const ItemList& items) const {
    ItemList out = items;
    for (std::string_view slot : ProfileRules::SLOTS) {
        const std::string& id = *raid.equipment.slot(slot);
        if (!id.empty()) InventoryStore::remove(out, id, 1);
    }
    return out;
}

ItemList GameSession::bag_items() const { return _without_equipment(raid.inventory); }

std::int64_t GameSession::bag_slots() const { return static_cast<std::int64_t>(bag_items().size()); }

void GameSession::apply_rift_cards() { _refresh_raid_stats(); }

// Returns the number of units accepted. A count of 0 or less gives 0 without setting an error.
std::int64_t GameSession::add_loot(std::string_view item_id, std::int64_t count) {
    if (!catalog_ || !raid_available()) {
        last_error_ = Msg::BAG_FULL;
        return 0;
    }
    if (count <= 0) return 0;
    // Worn pieces ride along without taking bag slots.
    const auto worn_only = static_cast<std::int64_t>(raid.inventory.size()) - bag_slots();
    // The limit is raised by the stacks that exist only because of worn pieces. With capacity 10
    // and 6 stacks, 4 of them in the bag, 2 are worn only, so up to 12 stacks may be held.
    const std::int64_t accepted =
        InventoryStore::add(raid.inventory, item_id, count, SaturatingMath::add(raid.capacity, worn_only), *catalog_);
    if (accepted > 0) {
        changed.emit();
    } else {
        last_error_ = Msg::BAG_FULL;
    }
    return accepted;
}

bool GameSession::discard(std::string_view item_id, std::int64_t count) {
    if (!raid_available() || count <= 0) return _fail(Msg::CANNOT_DISCARD);
    const std::int64_t worn = raid.equipment.wears(item_id) ? 1 : 0;
    // The worn unit cannot be thrown away: with 3 held and one of them worn, discarding 2 passes
    // this check and 3 does not.
    if (InventoryStore::count_of(raid.inventory, item_id) - worn < count) return _fail(Msg::DISCARD_SHORT);
    if (raid.item_in_use == item_id) return _fail(Msg::ITEM_IN_USE);
    if (!InventoryStore::remove(raid.inventory, item_id, count)) return _fail(Msg::COUNT_SHORT);
    changed.emit();
    return true;
}

// Applies the flat reduction first, then on the rift map the guard share and the shield, then
// health. For a hit of 50 with reduction 10, guard 0.25 and an active shield of 20, damage goes
// 40, 30, 10, and health loses 10.
void GameSession::damage_player(std::int64_t amount) {
    if (!raid_available() || amount <= 0) return;
    std::int64_t damage = std::max<std::int64_t>(0, SaturatingMath::sub(amount, raid.stats.damage_reduction));
    if (raid.map_id == RIFT_MAP) {
        damage = std::max<std::int64_t>(
            0, engine::Numbers::round_half_away(static_cast<double>(damage) * (1.0 - rift_cards_->value("guard"))));
        if (damage > 0 && rift_shield > 0 && rift_shield_remaining > 0.0) {
            const std::int64_t absorbed = std::min(rift_shield, damage);
            rift_shield -= absorbed;
            damage -= absorbed;
            // A hit the shield swallows whole is counted here because the health branch is
            // skipped. A partly absorbed hit is counted there instead, so no hit counts twice.
            if (damage == 0) ++raid.damage_events;
        }
    }
    if (damage > 0 && raid.hp > 0) {
        // Health stops at 0, which _build_settlement reads as a death when the raid fails.
        raid.hp = std::max<std::int64_t>(0, raid.hp - damage);
        ++raid.damage_events;
        if (raid.hp == 0) _clear_potions();
    }
    changed.emit();
}

// An empty monster id still adds to raid.kills but not to the bestiary. An instance id counts once
// per raid; calls without one are not checked for repeats.
void GameSession::record_kill(std::string_view monster_id, std::string_view instance_id) {
    if (!catalog_ || !raid_available()) return;
    // Tested before the instance is remembered, so a report with an unknown monster does not use
    // up that instance id.
    if (!monster_id.empty() && !catalog_->get_monster(monster_id)) return;
    if (!instance_id.empty()) {
        if (_bestiary_seen.count(instance_id)) return;
        _bestiary_seen.emplace(instance_id);
    }
    ++raid.kills;
    if (!monster_id.empty()) _bestiary_record_kill(monster_id);
    changed.emit();
}

bool GameSession::sort_bag() {
    if (!catalog_ || !raid_available()) return _fail(Msg::CANNOT_SORT_BAG);
    // Slots name their pieces by id, not by position, so reordering the list does not disturb what
    // is worn.
    raid.inventory = InventoryStore::by_rarity(raid.inventory, *catalog_);
    changed.emit();
    return true;
}

// Only the slot's id changes; raid.inventory keeps both pieces throughout. The bag view shifts
// because _without_equipment subtracts whatever the slots name.
bool GameSession::equip_from_bag(std::string_view item_id) {
    if (!catalog_ || !raid_available() || raid.hp <= 0) return _fail(Msg::CANNOT_CHANGE_GEAR);
    const auto row = equipment_for(item_id);
    if (!row) return _fail(Msg::NOT_EQUIPPABLE);
    const auto player = selected_player();
    if (!player || !ProfileRules::fits(*row, *player)) {
        return _fail(_profession_refusal(*row));
    }
    std::string* slot = raid.equipment.slot(row->slot());
    if (!slot) return _fail(Msg::NOT_EQUIPPABLE);
    if (*slot == item_id) return _fail(Msg::SAME_GEAR);
    if (InventoryStore::count_of(raid.inventory, item_id) < 1) return _fail(Msg::GEAR_NOT_IN_BAG);
    // The piece taken off becomes a bag item; it may not push the bag past its slots.
    const std::int64_t before = bag_slots();
    const std::string previous = *slot;
    *slot = std::string(item_id);
    const std::int64_t after = bag_slots();
    // Refused only when the swap both grows the bag and ends over capacity. With 10 of 10 slots
    // used, wearing one of a stack of 2 while the old piece forms its own stack gives 11 and is
    // undone. A bag already over the limit may swap if it does not grow.
    if (after > raid.capacity && after > before) {
        *slot = previous;
        return _fail(Msg::NO_ROOM_FOR_SWAP);
    }
    _refresh_raid_stats();
    changed.emit();
    return true;
}

// Success keeps the whole inventory. Failure starts with everything lost, and only a death moves a
// selection back to the kept items; failing with health left keeps nothing.
RaidResult GameSession::_build_settlement(bool success, std::string_view reason) {
    RaidResult result;
    result.success = success;
    result.reason = std::string(reason);
    if (success) {
        result.items = raid.inventory;
    } else {
        result.lost_items = raid.inventory;
    }
    const auto map = catalog_->get<MapDef>(raid.map_id);
    const auto rule = map ? catalog_->get<RaidRuleDef>(map->raid_rule_id()) : nullptr;
    result.death_retention = !success && raid.hp <= 0;
    if (result.death_retention) {
        result.death_keep_bp = rule ? rule->death_keep_bp() : 0;
        // Draws from _death_rng, so building the result again could select other items. That is
        // why settle stores it and reuses it on a retry.
        result.items = DeathLoot::select(raid.inventory, *catalog_, result.death_keep_bp, _death_rng);
        for (const ItemStack& kept : result.items) InventoryStore::remove(result.lost_items, kept.item_id, kept.count);
    }
    result.kills = raid.kills;
    result.elapsed = raid.elapsed;
    result.raid_id = raid.raid_id;
    const auto economy = _economy();
    result.growth = success && economy ? economy->extraction_growth() : 0;
    result.map_id = raid.map_id;
    if (raid.map_id == RIFT_MAP) {
        result.rift_floor = raid.tower_floor.value_or(1);
        result.rift_cleared = raid.tower_cleared.value_or(0);
        std::map<std::string, std::int64_t> cards;
        // Held in a named local because the loop walks references into it. Levels that are not
        // whole numbers are left out.
        const Json levels = rift_cards_->levels();
        if (levels.is_object()) {
            for (const auto& [card, level] : levels.items()) {
                std::int64_t whole = 0;
                if (ProfileValue::whole(level, whole)) cards[card] = whole;
            }
        }
        result.rift_cards = std::move(cards);
    }
    if (raid.tower_floor) {
        result.tower_floor = *raid.tower_floor;
        result.tower_cleared = raid.tower_cleared.value_or(0);
    }
    result.map_seed = raid.map_seed.value_or("");
    result.generator_version = raid.generator_version.value_or("");
    result.template_version = raid.template_version.value_or("");
    result.config_version = catalog_->config_version();
    return result;
}

// Closes the raid in one save covering items, gear, growth and the last result. The outcome is
// fixed on the first call: after a full pending list or failed save, a later call retries the
// stored result and ignores its own success and reason.
bool GameSession::settle(bool success, std::string_view reason) {
    if (!catalog_ || !raid.active || !_profile_in_raid() ||
        ProfileValue::text_or(profile_, "last_settlement_id", "") == raid.raid_id) {
        return _fail(Msg::ALREADY_SETTLED);
    }
    if (!_settlement) {
        _settlement = _build_settlement(success, reason);
        raid.settling = true;
        _clear_potions();
    }
    const RaidResult& result = *_settlement;

    Json copy = profile_;
    const auto deposit_all = [&](const ItemList& items) {
        return std::all_of(items.begin(), items.end(),
                           [&](const ItemStack& stack) { return _deposit(copy, stack.item_id, stack.count); });
    };
    if (result.success) {
        Json equipment = {{"weapon", raid.equipment.weapon}, {"armor", raid.equipment.armor}};
        ItemList worn;
        ItemList rest = result.items;
        // Worn pieces go first, so a nearly full stash keeps room for them.
        for (std::string_view slot : ProfileRules::SLOTS) {
            const std::string id = *raid.equipment.slot(slot);
            if (id.empty()) continue;
            // A worn piece is deposited as an item and also stays named in equipment. If the
            // result does not hold it, the slot is emptied, so the profile does not name gear the
            // player lacks.
            if (InventoryStore::count_of(result.items, id) >= 1) {
                worn.push_back(ItemStack{id, 1});
                InventoryStore::remove(rest, id, 1);
            } else {
                equipment[std::string(slot)] = "";
            }
        }
        copy["equipment"] = std::move(equipment);
        if (!deposit_all(worn) || !deposit_all(rest)) return _fail(Msg::PENDING_FULL);
        copy["growth"] = std::min(ProfileValue::MAX_EXACT,
                                  SaturatingMath::add(ProfileValue::whole_or(copy, "growth", 0), result.growth));
    } else {
        copy["equipment"] = {{"weapon", ""}, {"armor", ""}};
        if (!deposit_all(result.items)) return _fail(Msg::PENDING_FULL);
    }
    copy["active_raid"] = false;
    copy["active_items"] = Json::array();
    copy["active_equipment"] = Json::object();
    copy["last_settlement_id"] = raid.raid_id;
    copy["active_entry_fee"] = 0;
    copy["last_result"] = result.to_json();
    // A failed save keeps the result and the carried items held for the next attempt.
    if (!_commit(std::move(copy), false)) return false;

    raid.active = false;
    raid.settling = false;
    raid.inventory.clear();
    // The reference result points into _settlement, so it must not be read from here on.
    raid.result = std::move(*_settlement);
    _settlement.reset();
    rift_cards_->clear();
    rift_shield = 0;
    rift_shield_remaining = 0.0;
    changed.emit();
    // Listeners get a separate copy, so one that departs again and replaces raid does not destroy
    // the result being announced.
    const RaidResult announced = *raid.result;
    settled.emit(announced);
    return true;
}

bool GameSession::claim_pending() {
    if (!catalog_ || _profile_in_raid()) return _fail(Msg::CLAIM_IN_CAMP);
    Json copy = profile_;
    const ItemList pending = InventoryStore::from_json(copy["pending_loot"]);
    // Emptied before the deposits; overflow goes back into this list, and would otherwise be added
    // to stacks still waiting there.
    copy["pending_loot"] = Json::array();
    std::int64_t moved = 0;
    for (const ItemStack& stack : pending) {
        std::int64_t stored = 0;
        if (!_deposit(copy, stack.item_id, stack.count, &stored)) return _fail(Msg::PENDING_FULL);
        moved += stored;
    }
    // Success means something reached the stash, not merely that the waiting stacks re-merged.
    if (moved == 0) return _fail(Msg::NO_STASH_ROOM);
    if (!_commit(std::move(copy))) return false;
    reward_claimed.emit();
    return true;
}

}  // namespace game
