/*
 * Carries out the camp's changes to the saved profile and answers questions about stats, prices
 * and records. Each change takes the same path: guards refuse through _fail, the edit is made on a
 * copy of profile_, and the copy goes to _commit, so a refusal halfway leaves profile_ as it was.
 * Sales first build a SaleQuote and then credit it to the copy, carrying a remainder from one sale
 * to the next. The stat and rift queries read the profile in camp, but the raid's worn gear, rift
 * cards and potion statuses while a raid is active.
 */
#include "features/session/game_session.h"

#include <algorithm>
#include <limits>

#include "engine/core/numbers.h"
#include "features/session/growth_rules.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "features/session/sale_rules.h"
#include "features/session/saturating_math.h"
#include "features/session/session_messages.h"
#include "features/session/settings_rules.h"
#include "features/session/shop_rules.h"
#include "features/session/stat_rules.h"

// Camp economy: the roster, stats and growth tree, the stash and loadout, the shop, sales and
// exchange, settings, the departure map and the floor records.

namespace game {

namespace {

using engine::Json;
using Msg = SessionMessages;

// Used where no rift rule is bound.
constexpr std::int64_t RIFT_BASE_DAMAGE = 20;

}  // namespace

// ---- Roster, stats and growth tree ----

bool GameSession::select_player(std::string_view player_id) {
    if (!catalog_ || _profile_in_raid() || !owns_player(player_id)) return _fail(Msg::CANNOT_SELECT_PLAYER);
    const auto player = catalog_->get<PlayerDef>(player_id);
    if (!player) return _fail(Msg::CANNOT_SELECT_PLAYER);
    // Picking the player already selected succeeds without a commit, and last_error_ is cleared so
    // that an earlier refusal does not linger beside a success.
    if (ProfileRules::selected_player_id(profile_, *catalog_) == player_id) {
        last_error_.clear();
        return true;
    }
    Json copy = profile_;
    copy["selected_player_id"] = std::string(player_id);
    // The weapon is dealt with in the same copy as the selection, so a new player is never
    // committed separately from the equipment change it calls for.
    _release_incompatible_weapon(copy, *player);
    return _commit(std::move(copy));
}

// Tests only whether the piece fits the selected player. equip additionally checks the raid state
// and that a spare unit is in the stash.
bool GameSession::can_equip_item(std::string_view item_id) const {
    const auto row = equipment_for(item_id);
    const auto player = selected_player();
    return row && player && ProfileRules::fits(*row, *player);
}

// An empty id means the selected player. The result is layered: gear and growth first, then rift
// cards, then potion statuses. The last two apply only in an active raid, where the worn pieces
// come from raid.equipment instead of the profile.
std::optional<PlayerStats> GameSession::player_stats(std::string_view player_id) const {
    if (!catalog_) return std::nullopt;
    const auto player = player_id.empty() ? selected_player() : catalog_->get<PlayerDef>(player_id);
    if (!player) return std::nullopt;
    const bool in_raid = _raid_active();
    const Json raid_worn = {{"weapon", raid.equipment.weapon}, {"armor", raid.equipment.armor}};
    const Json& worn = in_raid ? raid_worn : ProfileValue::member(profile_, "equipment");
    PlayerStats stats =
        StatRules::camp_stats(*catalog_, *player, _equipment_by_item, worn, ProfileValue::member(profile_, "upgrades"));
    if (in_raid) {
        // The card value is a fraction added to one: 120 max_hp with a health value of 0.25
        // becomes 150. Potion statuses follow, so they work on the figures already raised by the
        // cards.
        stats.max_hp = engine::Numbers::round_half_away(static_cast<double>(stats.max_hp) *
                                                        (1.0 + rift_cards_->value("health")));
        stats.move_speed *= 1.0 + rift_cards_->value("speed");
        stats = _potion_statuses.apply_stats(stats);
    }
    return stats;
}

// A skill without a known effect counts as zero, leaving just the bonus. In a raid the multiplier
// covers the bonus too: amount 30, bonus 10 and a multiplier of 1.5 give 60.
std::int64_t GameSession::player_skill_damage(const SkillDef& skill, std::int64_t damage_bonus) const {
    const auto effect = catalog_ ? catalog_->get_effect(skill.effect_id()) : nullptr;
    const std::int64_t raw = SaturatingMath::add(effect ? effect->amount() : 0, damage_bonus);
    if (!_raid_active()) return raw;
    return engine::Numbers::round_half_away(static_cast<double>(raw) * rift_damage_multiplier());
}

double GameSession::rift_damage_multiplier() const {
    if (!_raid_active()) return 1.0;
    // Cards and potions multiply rather than add up: a power value of 0.5 with a potion multiplier
    // of 2.0 gives 3.0, not 2.5.
    return (1.0 + rift_cards_->value("power")) * _potion_statuses.attack_multiplier();
}

double GameSession::rift_radius_multiplier() const {
    if (!_raid_active()) return 1.0;
    return 1.0 + rift_cards_->value("area");
}

double GameSession::rift_cooldown(double seconds, bool basic) const {
    if (!_raid_active()) return seconds;
    // Basic attacks read the haste value and other skills the cooldown value. The fraction is
    // taken off the time, so 8 seconds with a value of 0.25 become 6.
    return seconds * (1.0 - rift_cards_->value(basic ? "haste" : "cooldown"));
}

// Scales the sum of base damage and the raid's damage bonus by a share in basis points. Base 20
// and bonus 10 at 5000 basis points give 15 before the rift multiplier, which is 1.0 outside a
// raid.
std::int64_t GameSession::rift_auto_damage(std::int64_t value_bp) const {
    const auto rule = rift_cards_->rule();
    const std::int64_t base = rule ? rule->base_damage() : RIFT_BASE_DAMAGE;
    const std::int64_t bonus = raid.stats.damage_bonus;
    const double scaled = (static_cast<double>(base) + static_cast<double>(bonus)) * static_cast<double>(value_bp) /
                          static_cast<double>(engine::Numbers::BASIS_POINTS) * rift_damage_multiplier();
    // Small shares could round to zero, so a hit is kept at one point or more.
    return std::max<std::int64_t>(1, engine::Numbers::round_half_away(scaled));
}

std::int64_t GameSession::rift_heal(std::int64_t amount) const {
    if (!_raid_active()) return amount;
    // Halves round away from zero: 15 with a healing value of 0.5 is 22.5 and becomes 23.
    return engine::Numbers::round_half_away(static_cast<double>(amount) * (1.0 + rift_cards_->value("healing")));
}

// Without a catalog the bonus is zero, so callers can add or subtract the result without a check
// of their own.
std::int64_t GameSession::growth_bonus(std::string_view stat) const {
    return catalog_ ? GrowthRules::bonus(*catalog_, ProfileValue::member(profile_, "upgrades"), stat) : 0;
}

bool GameSession::upgrade(std::string_view upgrade_id) {
    const auto row = catalog_ ? catalog_->get<UpgradeDef>(upgrade_id) : nullptr;
    if (!row || _profile_in_raid()) return _fail(Msg::CANNOT_UPGRADE);
    const Json& upgrades = ProfileValue::member(profile_, "upgrades");
    // The refusals run from node state to price, so a player short of growth still learns first
    // that a node is taken or its prerequisite is locked. The catalog is known to exist here,
    // because row could not be set without it.
    if (GrowthRules::unlocked(upgrades, upgrade_id)) return _fail(Msg::NODE_UNLOCKED);
    if (!GrowthRules::is_open(*catalog_, upgrades, upgrade_id)) return _fail(Msg::PREREQUISITE_LOCKED);
    const std::int64_t growth = ProfileValue::whole_or(profile_, "growth", 0);
    if (growth < row->cost()) return _fail(Msg::GROWTH_SHORT);
    Json copy = profile_;
    // The cost and the unlock land in one commit, so neither can be saved alone. Growth equal to
    // the cost is enough and leaves zero.
    copy["growth"] = growth - row->cost();
    copy["upgrades"][std::string(upgrade_id)] = true;
    return _commit(std::move(copy));
}

// ---- The stash in the camp ----

std::int64_t GameSession::item_count(const Json& list, std::string_view item_id) {
    return InventoryStore::count_of(InventoryStore::from_json(list), item_id);
}

// Counts list entries, not units: two entries holding five units each are 2 slots. Anything but an
// array counts as empty.
std::int64_t GameSession::inventory_slots(const Json& list) {
    return list.is_array() ? static_cast<std::int64_t>(list.size()) : 0;
}

bool GameSession::sort_stash() {
    if (!catalog_ || _profile_in_raid()) return _fail(Msg::CANNOT_SORT_STASH);
    Json copy = profile_;
    const ItemList sorted = InventoryStore::normalized(InventoryStore::from_json(copy["stash"]), *catalog_);
    copy["stash"] = InventoryStore::to_json(sorted);
    return _commit(std::move(copy));
}

bool GameSession::is_item_locked(std::string_view item_id) const {
    return ProfileValue::flag_or(ProfileValue::member(profile_, "locked_items"), item_id, false);
}

bool GameSession::set_item_locked(std::string_view item_id, bool locked) {
    // Unlike most changes here, locking stays possible during a raid and is refused only while the
    // raid is settling.
    if (!catalog_ || !catalog_->get_item(item_id) || raid.settling) {
        return _fail(Msg::CANNOT_LOCK);
    }
    Json copy = profile_;
    if (locked) {
        // A missing or malformed locked_items is replaced with an empty object first, because a
        // keyed write needs an object to go into.
        if (!copy.contains("locked_items") || !copy["locked_items"].is_object()) copy["locked_items"] = Json::object();
        copy["locked_items"][std::string(item_id)] = true;
    } else if (copy.contains("locked_items") && copy["locked_items"].is_object()) {
        // Unlocking erases the key instead of storing false. is_item_locked reads an absent key as
        // false, so the result is the same and the list does not grow.
        copy["locked_items"].erase(std::string(item_id));
    }
    return _commit(std::move(copy));
}

std::int64_t GameSession::sellable_count(std::string_view item_id) const {
    return SaleRules::sellable_count(profile_, item_id);
}

// Sets the planned number outright instead of adding to it, and a count of zero takes the item out
// of the loadout. The units stay in the stash; only the plan changes.
bool GameSession::set_loadout(std::string_view item_id, std::int64_t count) {
    if (!catalog_ || _profile_in_raid() || count < 0 || !catalog_->get_item(item_id)) {
        return _fail(Msg::CANNOT_CHANGE_LOADOUT);
    }
    const Json& worn = ProfileValue::member(profile_, "equipment");
    const bool equipped = ProfileValue::text_or(worn, "weapon", "") == item_id ||
                          ProfileValue::text_or(worn, "armor", "") == item_id;
    // Worn pieces travel besides the loadout, so they cannot be planned twice.
    const std::int64_t stash = item_count(ProfileValue::member(profile_, "stash"), item_id);
    // With 3 in the stash and one of them worn, planning 2 leaves 1 and passes, while planning 3
    // leaves 0 and is refused.
    if (stash < count || (equipped && stash - count < 1)) return _fail(Msg::LOADOUT_SHORT);

    Json copy = profile_;
    ItemList loadout = InventoryStore::from_json(copy["loadout"]);
    // The old plan is removed before the new one is added; otherwise 3 planned and 5 asked for
    // would end as 8.
    InventoryStore::remove(loadout, item_id, InventoryStore::count_of(loadout, item_id));
    if (count > 0) InventoryStore::add(loadout, item_id, count, InventoryStore::UNLIMITED, *catalog_);
    // The add above runs without a limit, so the bag is judged here on the finished list, by its
    // entries against raid_capacity. Only the local list has changed by then.
    if (static_cast<std::int64_t>(loadout.size()) > raid_capacity()) return _fail(Msg::LOADOUT_OVER_BAG);
    copy["loadout"] = InventoryStore::to_json(loadout);
    return _commit(std::move(copy));
}

bool GameSession::equip(std::string_view item_id) {
    const auto row = equipment_for(item_id);
    if (!catalog_ || !row || _profile_in_raid()) return _fail(Msg::NOT_EQUIPPABLE);
    const auto player = selected_player();
    if (!player || !ProfileRules::fits(*row, *player)) {
        return _fail(_profession_refusal(*row));
    }
    const std::int64_t planned = item_count(ProfileValue::member(profile_, "loadout"), item_id);
    // The mirror of the check in set_loadout: one unit beyond the planned ones must be free to
    // wear. With 2 in the stash and 2 planned this refuses; with 3 in the stash it passes.
    if (item_count(ProfileValue::member(profile_, "stash"), item_id) <= planned) return _fail(Msg::NOTHING_TO_EQUIP);
    Json copy = profile_;
    // Only the id is written to the slot. The piece is not taken out of the stash, which is why
    // the counts above have to allow for it.
    copy["equipment"][row->slot()] = std::string(item_id);
    return _commit(std::move(copy));
}

// ---- Shop, sales and the gem exchange ----

bool GameSession::buy(std::string_view offer_id, std::int64_t quantity) {
    const auto offer = catalog_ ? catalog_->get<ShopOfferDef>(offer_id) : nullptr;
    if (!offer || !ShopRules::well_formed(*offer) || _profile_in_raid() || quantity < 1 ||
        quantity > ShopRules::MAX_QUANTITY) {
        return _fail(Msg::OFFER_UNAVAILABLE);
    }
    // Offers of this category unlock a player instead of filling the stash, so they are limited to
    // a quantity of one and refused for a player already owned.
    const bool unlock = offer->category() == "slime";
    if (unlock && quantity != 1) return _fail(Msg::PLAYER_ONCE);
    if (unlock && owns_player(offer->player_id().get_ref<const std::string&>())) return _fail(Msg::PLAYER_OWNED);
    std::int64_t cost = 0;
    std::int64_t count = 0;
    if (!ShopRules::totals(*offer, quantity, cost, count) || count > ShopRules::MAX_COUNT) {
        return _fail(Msg::QUANTITY_TOO_LARGE);
    }
    const std::int64_t coins = ProfileValue::whole_or(profile_, "coins", 0);
    if (coins < cost) return _fail(Msg::COINS_SHORT);

    Json copy = profile_;
    if (unlock) {
        ShopRules::unlock_player(copy, offer->player_id().get<std::string>(),
                                 ProfileRules::selected_player_id(profile_, *catalog_),
                                 ProfileRules::default_player_id(*catalog_));
    } else {
        // All or nothing: a stash that cannot take every unit sells none.
        ItemList stash = InventoryStore::from_json(copy["stash"]);
        const std::string& item_id = offer->item_id().get_ref<const std::string&>();
        // add returns how many units it placed. A partly filled stash is a local list and is
        // dropped on refusal, before any coins are taken.
        if (InventoryStore::add(stash, item_id, count, stash_capacity(), *catalog_) < count) return _fail(Msg::STASH_FULL);
        copy["stash"] = InventoryStore::to_json(stash);
    }
    copy["coins"] = coins - cost;
    if (!_commit(std::move(copy))) return false;
    // Emitted only after the commit has succeeded, so listeners are not told of a purchase that
    // was refused.
    purchase_completed.emit();
    return true;
}

// Prices a sale from its base coins, the sale_percent growth bonus and the remainder stored by the
// previous sale. The quote therefore belongs to the profile it was made from.
bool GameSession::_sale_value(std::int64_t base_coins, SaleQuote& quote) const {
    const std::int64_t carried = ProfileValue::whole_or(profile_, "sale_remainder", 0);
    return SaleRules::price(base_coins, growth_bonus("sale_percent"), carried, quote);
}

// Edits only the copy it is given. On false the caller must give that copy up, as the sell methods
// do, since the stash in it has already been reduced.
bool GameSession::_credit_sale(Json& copy, const SaleQuote& quote) const {
    if (!ProfileValue::credit(copy, "coins", quote.coins)) return false;
    copy["sale_remainder"] = quote.remainder;
    return true;
}

// An empty result can mean an item without an economy row, a count below one, or a value too large
// to price. It does not say which.
std::optional<SaleQuote> GameSession::item_sale_quote(std::string_view item_id, std::int64_t count) const {
    const auto economy = _item_economy(item_id);
    std::int64_t base = 0;
    SaleQuote quote;
    if (!economy || count < 1 || !engine::Numbers::checked_mul(count, economy->sell_price(), base) ||
        !_sale_value(base, quote)) {
        return std::nullopt;
    }
    return quote;
}

bool GameSession::sell(std::string_view item_id, std::int64_t count) {
    if (!catalog_ || _profile_in_raid() || count < 1 || count > sellable_count(item_id)) return _fail(Msg::SELL_RESERVED);
    // Tested apart from the quote so that a failed quote on the next line can only mean the
    // amount, which is what the coin message reports.
    if (!_item_economy(item_id)) return _fail(Msg::NOT_SELLABLE);
    const auto quote = item_sale_quote(item_id, count);
    if (!quote) return _fail(Msg::COIN_CEILING);
    Json copy = profile_;
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    if (!InventoryStore::remove(stash, item_id, count)) return _fail(Msg::COUNT_SHORT);
    copy["stash"] = InventoryStore::to_json(stash);
    if (!_credit_sale(copy, *quote)) return _fail(Msg::COIN_CEILING);
    return _commit(std::move(copy));
}

// Collects the units of one rarity that may be sold in bulk and prices them together. False means
// a sum or the price could not be worked out; having nothing to sell, or no catalog, still returns
// true with a count of zero.
bool GameSession::_rarity_quote(std::string_view rarity_id, SaleQuote& quote) const {
    quote = SaleQuote();
    if (!catalog_) return true;
    std::int64_t base = 0;
    for (const auto& row : catalog_->rows<ItemEconomyDef>()) {
        const auto item = catalog_->get_item(row->item_id());
        // The last test skips an item already in the quote, so a second economy row for it cannot
        // count the same units twice.
        if (!item || item->rarity_id() != rarity_id || !SaleRules::sold_in_bulk(item->category()) ||
            is_item_locked(item->id()) || quote.items.count(item->id())) {
            continue;
        }
        const std::int64_t sellable = sellable_count(item->id());
        if (sellable < 1) continue;
        std::int64_t price = 0;
        // Each sum is checked for overflow: 3 units at 40 add 120 to base and 3 to the count. The
        // quote is emptied on failure because sale_by_rarity ignores the return value.
        if (!engine::Numbers::checked_mul(sellable, row->sell_price(), price) ||
            !engine::Numbers::checked_add(base, price, base) ||
            !engine::Numbers::checked_add(quote.count, sellable, quote.count)) {
            quote = SaleQuote();
            return false;
        }
        quote.items[item->id()] = sellable;
    }
    // The bonus is applied once to the whole sum, so a bulk sale yields one remainder rather than
    // one for each item.
    if (!_sale_value(base, quote)) {
        quote = SaleQuote();
        return false;
    }
    return true;
}

SaleQuote GameSession::sale_by_rarity(std::string_view rarity_id) const {
    SaleQuote quote;
    _rarity_quote(rarity_id, quote);  // a price beyond 64 bits offers nothing
    return quote;
}

bool GameSession::sell_rarity(std::string_view rarity_id, const SaleQuote& preview) {
    if (!catalog_ || _profile_in_raid()) return _fail(Msg::RARITY_SALE_STALE);
    SaleQuote fresh;
    if (!_rarity_quote(rarity_id, fresh)) return _fail(Msg::COIN_CEILING);
    // The quote is worked out again and must equal the one the player was shown. If they differ,
    // for instance because the stash changed in between, nothing is sold and a new preview is
    // needed.
    if (fresh.count < 1 || !(fresh == preview)) return _fail(Msg::RARITY_SALE_STALE);
    Json copy = profile_;
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    for (const auto& [item_id, count] : fresh.items) {
        if (!InventoryStore::remove(stash, item_id, count)) return _fail(Msg::STASH_SHORT);
    }
    copy["stash"] = InventoryStore::to_json(stash);
    if (!_credit_sale(copy, fresh)) return _fail(Msg::COIN_CEILING);
    return _commit(std::move(copy));
}

bool GameSession::exchange_coins(std::int64_t amount) {
    const auto rule = catalog_ ? catalog_->get<CurrencyExchangeDef>(ShopRules::EXCHANGE_ID) : nullptr;
    if (!rule || _profile_in_raid() || amount < 1) return _fail(Msg::CANNOT_EXCHANGE);
    const std::int64_t gems = ProfileValue::whole_or(profile_, "gems", 0);
    // Dividing the gems avoids a product that could overflow, and needs a gem_cost other than
    // zero. With 25 gems at a cost of 10 the limit is 2, so an amount of 3 is refused.
    if (amount > gems / rule->gem_cost()) return _fail(Msg::GEMS_SHORT);
    std::int64_t reward = 0;
    std::int64_t coins = 0;
    // The reward must fit 64 bits, and so must the new balance, which also has to stay within
    // MAX_EXACT. All this is settled before the copy is made.
    if (!engine::Numbers::checked_mul(amount, rule->coin_reward(), reward) ||
        !engine::Numbers::checked_add(ProfileValue::whole_or(profile_, "coins", 0), reward, coins) ||
        coins > ProfileValue::MAX_EXACT) {
        return _fail(Msg::COIN_CEILING);
    }
    Json copy = profile_;
    copy["gems"] = gems - amount * rule->gem_cost();  // at most `gems`, so it cannot overflow
    copy["coins"] = coins;
    return _commit(std::move(copy));
}

// ---- Settings, the departure map and the floor records ----

bool GameSession::set_setting(std::string_view key, const Json& value) {
    // Only the key is judged at this point, which keeps unknown names out of the settings. There
    // is no raid check, so settings can change during a raid as well.
    if (!SettingsRules::known_key(key)) return _fail(Msg::UNKNOWN_SETTING);
    Json copy = profile_;
    // The profile check judges the value's type and range.
    copy["settings"][std::string(key)] = value;
    return _commit(std::move(copy));
}

std::string GameSession::selected_map() const {
    return ProfileValue::text_or(profile_, "selected_map_id", SettingsRules::DEFAULT_MAP);
}

bool GameSession::select_map(std::string_view map_id) {
    if (!catalog_ || !SettingsRules::selectable_map(*catalog_, map_id)) return _fail(Msg::MAP_UNAVAILABLE);
    // This comes before the comparison with the current map, so in a raid even choosing the same
    // map again is refused.
    if (_profile_in_raid()) return _fail(Msg::MAP_LOCKED_IN_RAID);
    if (selected_map() == map_id) {
        last_error_.clear();
        return true;
    }
    Json copy = profile_;
    copy["selected_map_id"] = std::string(map_id);
    return _commit(std::move(copy));
}

std::int64_t GameSession::highest_tower_floor() const {
    return ProfileValue::whole_or(profile_, "highest_tower_floor", 0);
}

std::int64_t GameSession::highest_rift_floor() const {
    return ProfileValue::whole_or(profile_, "highest_rift_floor", 0);
}

bool GameSession::record_tower_floor(std::int64_t floor_number) {
    // The tower saves its record without a notification of its own.
    return _record_floor("map_tower", "highest_tower_floor", floor_number, Msg::TOWER_FLOOR_INVALID, false);
}

bool GameSession::record_rift_floor(std::int64_t floor_number) {
    return _record_floor("map_rift", "highest_rift_floor", floor_number, Msg::RIFT_FLOOR_INVALID, true);
}

// Raises a stored best floor and never lowers it. It needs an active raid on the matching map, so
// unlike the camp changes it commits while the raid is running.
bool GameSession::_record_floor(std::string_view map_id, std::string_view key, std::int64_t floor_number,
                                const char* refusal, bool notify) {
    if (!_raid_active() || raid.map_id != map_id ||
        floor_number < 1 || floor_number > ProfileRules::FLOOR_CAP) {
        return _fail(refusal);
    }
    // Reaching a floor at or below the best is a success without a write: with a best of 12, floor
    // 9 changes nothing and floor 13 is saved. A missing record reads as 0, so floor 1 counts as
    // new.
    if (floor_number <= ProfileValue::whole_or(profile_, key, 0)) {
        last_error_.clear();
        return true;
    }
    Json copy = profile_;
    copy[std::string(key)] = floor_number;
    return _commit(std::move(copy), notify);
}

}  // namespace game
