/*
 * Handles what a player draws, claims or displays in camp, with price, reward and claim mark saved
 * together. Each action checks its conditions, edits a copy of the profile and passes it to
 * _commit, so dropping the copy undoes a refused action. Kills gather in _bestiary_pending and are
 * saved by the next commit, whichever action makes it. Advertisements go from begin to complete,
 * or to cancel, tied together by a ticket in _ad_request; while that is set, departures, daily
 * claims and further advertisements are refused.
 */
#include "features/session/game_session.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/numbers.h"
#include "features/session/ad_rules.h"
#include "features/session/bestiary_rules.h"
#include "features/session/collection_rules.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "features/session/session_messages.h"
#include "features/session/shop_rules.h"
#include "features/session/sign_in_rules.h"

// Camp rewards: summons, bestiary, collection room, seven-day sign-in, rewarded ads.

namespace game {

namespace {

using engine::Json;
using Msg = SessionMessages;

// Display and withdraw both decide by this list, so an entry can be shown once at most and
// withdrawn only while shown.
bool displays(const Json& profile, std::string_view entry_id) {
    const auto ids = CollectionRules::displayed(ProfileValue::member(profile, "collection"));
    return std::find(ids.begin(), ids.end(), entry_id) != ids.end();
}

}  // namespace

// -- Summons --

SummonRules::Rewards GameSession::summon_batch(std::string_view pool_id, std::int64_t draw_count) {
    const auto pool = catalog_ ? catalog_->get<SummonPoolDef>(pool_id) : nullptr;
    if (_profile_in_raid() || !pool || (draw_count != 1 && draw_count != 10)) {
        _fail(Msg::CANNOT_SUMMON);
        return {};
    }
    std::int64_t cost = 0;
    // A price too large for 64 bits becomes the largest value, so it reads as too expensive
    // instead of wrapping to a small or negative cost.
    if (!engine::Numbers::checked_mul(pool->coin_cost(), draw_count, cost))
        cost = std::numeric_limits<std::int64_t>::max();
    const std::int64_t coins = ProfileValue::whole_or(profile_, "coins", 0);
    if (coins < cost) {
        _fail(Msg::filled(Msg::SUMMON_COINS_SHORT, cost));
        return {};
    }

    // The stream advances with each draw, so its state is kept for putting back. A refused or
    // unsaved batch then uses up no randomness, and a retry with the same profile and catalogue
    // draws the same rewards.
    const engine::SeededStream before = _summon_rng;
    const auto refuse = [&](const char* message) {
        _summon_rng = before;
        _fail(message);
        return SummonRules::Rewards();
    };
    const SummonRules::Rewards entries = SummonRules::rewards(*catalog_, pool_id);
    Json copy = profile_;
    if (!copy.contains("summon_misses")) copy["summon_misses"] = Json::object();
    copy["coins"] = coins - cost;  // all of it before the first draw: winnings cannot pay for it
    const std::string pool_key(pool_id);

    SummonRules::Rewards drawn;
    for (std::int64_t i = 0; i < draw_count; ++i) {
        const std::int64_t misses = ProfileValue::whole_or(copy["summon_misses"], pool_key, 0);
        // Misses are read from the copy, so each draw in a batch sees the ones before it. With a
        // pity limit of 10 and 9 misses, 9 + 1 reaches 10 and choose is told that pity applies;
        // with 8 misses it is not.
        const auto row = SummonRules::choose(entries, misses + 1 >= pool->pity_limit(), _summon_rng);
        if (!row) return refuse(Msg::SUMMON_REWARDS_INVALID);
        const std::string& kind = row->reward_kind();
        if (kind == "stone") {
            if (!ProfileValue::credit(copy, "summon_stones", row->count())) return refuse(Msg::STONE_CEILING);
            // Erasing the key resets the counter, since an absent pool reads as 0 misses.
            copy["summon_misses"].erase(pool_key);
        } else if (kind == "coins") {
            if (!ProfileValue::credit(copy, "coins", row->count())) return refuse(Msg::COIN_CEILING);
        } else if (kind == "item") {
            if (!row->item_id().is_string() ||
                !catalog_->get_item(row->item_id().get_ref<const std::string&>())) {
                return refuse(Msg::SUMMON_REWARDS_INVALID);
            }
            if (!_deposit(copy, row->item_id().get_ref<const std::string&>(), row->count())) {
                return refuse(Msg::PENDING_FULL);
            }
        } else {
            return refuse(Msg::SUMMON_REWARD_UNKNOWN);
        }
        // Runs only after the reward was credited. Coins and items both count as a miss; only a
        // stone ends the run.
        if (kind != "stone") copy["summon_misses"][pool_key] = misses + 1;
        drawn.push_back(row);
    }
    if (!_commit(std::move(copy))) {
        // The commit has left its own error, so only the stream is put back here.
        _summon_rng = before;
        return {};
    }
    return drawn;
}

std::shared_ptr<const SummonRewardDef> GameSession::summon(std::string_view pool_id) {
    const auto drawn = summon_batch(pool_id, 1);
    return drawn.empty() ? nullptr : drawn.front();
}

// Draws left up to and including the one where pity applies: a limit of 10 with 9 misses gives 1,
// matching the test in summon_batch.
std::int64_t GameSession::summon_remaining(const SummonPoolDef& pool) const {
    return pool.pity_limit() -
           ProfileValue::whole_or(ProfileValue::member(profile_, "summon_misses"), pool.id(), 0);
}

bool GameSession::redeem_summon(std::string_view offer_id) {
    const auto offer = catalog_ ? catalog_->get<SummonExchangeDef>(offer_id) : nullptr;
    if (_profile_in_raid() || !offer) return _fail(Msg::CANNOT_REDEEM);
    if (owns_player(offer->player_id())) return _fail(Msg::PLAYER_OWNED);
    const std::int64_t stones = ProfileValue::whole_or(profile_, "summon_stones", 0);
    if (stones < offer->stone_cost()) return _fail(Msg::STONES_SHORT);
    Json copy = profile_;
    // The price and the unlocked player go into one copy, so a failed save neither takes stones
    // nor grants the player.
    copy["summon_stones"] = stones - offer->stone_cost();
    ShopRules::unlock_player(copy, offer->player_id(), ProfileRules::selected_player_id(profile_, *catalog_),
                             ProfileRules::default_player_id(*catalog_));
    return _commit(std::move(copy));
}

// -- Bestiary --

std::int64_t GameSession::bestiary_count(std::string_view monster_id) const {
    const std::int64_t saved = BestiaryRules::count(profile_, monster_id);
    const auto pending = _bestiary_pending.find(monster_id);
    std::int64_t total = saved;
    if (pending != _bestiary_pending.end() && !engine::Numbers::checked_add(saved, pending->second, total)) {
        return BestiaryRules::MAX_COUNT;
    }
    return std::min(total, BestiaryRules::MAX_COUNT);
}

void GameSession::_bestiary_record_kill(std::string_view monster_id) {
    if (!catalog_ || !catalog_->get_monster(monster_id)) return;
    const std::int64_t previous = bestiary_count(monster_id);
    // At the maximum nothing more is queued, so pending kills do not pile up without effect.
    if (previous < BestiaryRules::MAX_COUNT) ++_bestiary_pending[std::string(monster_id)];
    // Sent after the kill is queued, so a listener asking for the count already gets 1. The next
    // kill then finds a count above 0 and does not announce the monster again.
    if (previous == 0) bestiary_discovered.emit(std::string(monster_id));
}

// Saves waiting kills at intervals instead of writing the profile for each one. Time gathers only
// while something waits, so the first kill after a quiet spell gets a full interval.
void GameSession::tick_bestiary(double delta) {
    if (_bestiary_pending.empty()) {
        _bestiary_elapsed = 0.0;
        return;
    }
    // A NaN or infinite delta would spoil the sum for good, and a negative one would push the save
    // back, so both are skipped.
    if (std::isfinite(delta) && delta > 0.0) _bestiary_elapsed += delta;
    if (!engine::Numbers::time_reached(_bestiary_elapsed, BESTIARY_SAVE_SECONDS)) return;
    // Reset before the save is tried, so after a failure the next attempt waits a whole interval
    // instead of running on each tick.
    _bestiary_elapsed = 0.0;
    flush_bestiary();
}

bool GameSession::flush_bestiary() {
    if (_bestiary_pending.empty()) return true;
    // The profile is passed unchanged because the commit itself brings in the pending kills.
    if (_commit(profile_, false)) return true;
    bestiary_save_failed.emit(last_error_);
    return false;
}

bool GameSession::claim_bestiary_reward(std::string_view reward_id) {
    if (_profile_in_raid() || _raid_active()) return _fail(Msg::BESTIARY_CLAIM_IN_RAID);
    const auto reward = catalog_ ? catalog_->get<BestiaryRewardDef>(reward_id) : nullptr;
    if (!reward) return _fail(Msg::BESTIARY_REWARD_MISSING);
    if (BestiaryRules::claimed(profile_, reward_id)) return _fail(Msg::BESTIARY_REWARD_CLAIMED);
    // Only saved kills count; every commit saves the pending ones.
    if (!BestiaryRules::claimable(profile_, *catalog_, *reward)) return _fail(Msg::BESTIARY_KILLS_SHORT);
    Json copy = profile_;
    if (!ProfileValue::credit(copy, "coins", reward->coins())) return _fail(Msg::COIN_CEILING);
    if (!copy.contains("bestiary_claimed")) copy["bestiary_claimed"] = Json::array();
    // The mark is saved in the same commit as the coins, so neither can exist without the other,
    // and BestiaryRules::claimed can refuse a second claim.
    copy["bestiary_claimed"].push_back(std::string(reward_id));
    if (!_commit(std::move(copy))) return false;
    reward_claimed.emit();
    return true;
}

// -- Collection room --

CollectionView GameSession::collection_view() const {
    return catalog_ ? CollectionRules::view(profile_, *catalog_, _utc_now()) : CollectionView();
}

// Shared gate for display and withdraw. It returns the entry, or null with the error already set,
// so callers just return false. The caller's in_raid text wins over the other refusals.
std::shared_ptr<const CollectionEntryDef> GameSession::_collection_entry(std::string_view entry_id,
                                                                        const char* in_raid) {
    const char* refusal = nullptr;
    const auto entry = catalog_ ? catalog_->get<CollectionEntryDef>(entry_id) : nullptr;
    if (_profile_in_raid() || _raid_active()) {
        refusal = in_raid;
    } else if (!entry) {
        refusal = Msg::COLLECTIBLE_MISSING;
    } else if (!CollectionRules::rule(*catalog_) || !CollectionRules::valid(profile_, *catalog_)) {
        refusal = Msg::COLLECTION_INVALID;
    }
    if (!refusal) return entry;
    _fail(refusal);
    return nullptr;
}

bool GameSession::display_collection(std::string_view entry_id) {
    const auto entry = _collection_entry(entry_id, Msg::DISPLAY_IN_RAID);
    if (!entry) return false;
    if (displays(profile_, entry_id)) return _fail(Msg::DISPLAYED_ONCE);
    if (sellable_count(entry->item_id()) < 1) return _fail(Msg::NOTHING_TO_DISPLAY);

    Json copy = profile_;
    // The time so far is credited at the old total.
    CollectionRules::accrue(copy, *catalog_, _utc_now());
    // The displayed piece leaves the stash and exists only as an entry in the collection until
    // withdraw_collection deposits it again.
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    if (!InventoryStore::remove(stash, entry->item_id(), 1)) return _fail(Msg::COLLECTIBLE_SHORT);
    copy["stash"] = InventoryStore::to_json(stash);
    copy["collection"]["displayed"].push_back(std::string(entry_id));
    return _commit(std::move(copy));
}

// Reverses display_collection. If the item finds no place, the copy is dropped and the entry stays
// on display.
bool GameSession::withdraw_collection(std::string_view entry_id) {
    const auto entry = _collection_entry(entry_id, Msg::WITHDRAW_IN_RAID);
    if (!entry) return false;
    if (!displays(profile_, entry_id)) return _fail(Msg::NOT_DISPLAYED);

    Json copy = profile_;
    // Runs before the list shrinks, so the time up to now is still credited with this entry on
    // display.
    CollectionRules::accrue(copy, *catalog_, _utc_now());
    Json kept = Json::array();
    for (const auto& id : CollectionRules::displayed(copy["collection"])) {
        if (id != entry_id) kept.push_back(id);
    }
    copy["collection"]["displayed"] = std::move(kept);
    if (!_deposit(copy, entry->item_id(), 1)) return _fail(Msg::PENDING_FULL);
    return _commit(std::move(copy));
}

// Turns accrued units into whole coins and keeps the rest. With a denominator of 100, 250 units
// pay 2 coins and leave 50 units for the next claim.
bool GameSession::claim_collection_income() {
    if (_profile_in_raid() || _raid_active()) return _fail(Msg::COLLECTION_CLAIM_IN_RAID);
    // Without a catalogue this is 0, so the next check refuses before it dereferences catalog_,
    // and the division below never has a zero divisor.
    const std::int64_t denominator = catalog_ ? CollectionRules::denominator(*catalog_) : 0;
    if (denominator <= 0 || !CollectionRules::valid(profile_, *catalog_)) return _fail(Msg::COLLECTION_INVALID);

    Json copy = profile_;
    CollectionRules::accrue(copy, *catalog_, _utc_now());
    // Refers into copy, so the changes made through it are part of what is committed.
    Json& ledger = copy["collection"];
    const std::int64_t units = ProfileValue::whole_or(ledger, "income_units", 0);
    const std::int64_t coins = units / denominator;
    // Nothing is saved, so the next accrual covers the same interval again.
    if (coins == 0) return _fail(Msg::INCOME_BELOW_ONE);
    if (!ProfileValue::credit(copy, "coins", coins)) return _fail(Msg::COIN_CEILING);
    ledger["income_units"] = units % denominator;
    ledger["elapsed_seconds"] = 0;  // a new capacity window
    if (!_commit(std::move(copy))) return false;
    reward_claimed.emit();
    return true;
}

// -- Seven-day sign-in --

std::optional<SignInDayReward> GameSession::sign_in_reward(std::int64_t day) const {
    return catalog_ ? SignInRules::reward(*catalog_, day) : std::nullopt;
}

SignInView GameSession::sign_in_view() const { return SignInRules::view(profile_, sign_in_today()); }

bool GameSession::claim_daily() {
    if (_profile_in_raid()) return _fail(Msg::SIGN_IN_IN_RAID);
    // A pending make-up view may hold a target in the same sign-in state, so the two are not
    // allowed to overlap.
    if (ad_request_pending()) return _fail(Msg::AD_PENDING);
    const SignInView view = sign_in_view();
    // The claim stores today as a date, which only 1970 to 9999 can be.
    if (!SignInRules::in_date_range(view.today)) return _fail(Msg::CLOCK_OUT_OF_RANGE);
    if (view.blocked) return _fail(Msg::SIGN_IN_BLOCKED);
    // Days count from 1 and the status list from 0, so day 1 is found at index 0. Any status other
    // than TODAY means there is nothing to claim now.
    if (view.statuses[static_cast<std::size_t>(view.day - 1)] != SignInStatus::TODAY) return _fail(Msg::SIGNED_IN_TODAY);
    const auto reward = sign_in_reward(view.day);
    if (!reward) return _fail(Msg::SIGN_IN_REWARD_MISSING);

    Json copy = profile_;
    Json state = view.state;
    // The first claim starts cycle 0 on today, as its day 1.
    if (!view.started) state["origin"] = view.today;
    // The day number is the key and the value tells a normal claim from a make-up. _grant_makeup
    // looks for the same key before it pays.
    state["claims"][std::to_string(view.day)] = std::string(SignInRules::NORMAL_CLAIM);
    copy["sign_in"] = std::move(state);
    copy["daily_claim"] = SignInRules::date_string(view.today);
    if (!ProfileValue::credit(copy, "coins", reward->coins)) return _fail(Msg::COIN_CEILING);
    if (!ProfileValue::credit(copy, "gems", reward->gems)) return _fail(Msg::GEM_CEILING);
    if (!_commit(std::move(copy))) return false;
    reward_claimed.emit();
    return true;
}

// Adds a watched make-up to the caller's copy: it marks the missed day and credits the reward
// stored when the advertisement began. On false the copy may be half changed, so the caller must
// drop it; complete_rewarded_ad does.
bool GameSession::_grant_makeup(Json& copy, const Json& target, std::string_view grant_day) {
    std::int64_t granted = 0;
    const std::int64_t today = sign_in_today();
    // An unreadable grant day falls back to today.
    if (!SignInRules::day_number(grant_day, granted)) granted = today;
    // The state would remember that day as its latest for good.
    if (!SignInRules::in_date_range(std::max(today, granted))) return _fail(Msg::CLOCK_OUT_OF_RANGE);
    // The later of the two days is used, so a clock set back between watching and retrying does
    // not rewind the state. Granted on day 20000 and retried on 19999, the state is still taken
    // for 20000.
    Json state = SignInRules::state(copy, std::max(today, granted));
    const std::int64_t target_cycle = ProfileValue::whole_or(target, "cycle", 0);
    const std::int64_t cycle = ProfileValue::whole_or(state, "cycle", 0);
    // Cycle numbers compare only under the same origin. For a target in cycle 2, a state in cycle
    // 1 is refused, one in cycle 2 is marked, and one in cycle 3 is paid without a mark.
    if (ProfileValue::whole_or(state, "origin", -1) != ProfileValue::whole_or(target, "origin", -1) ||
        cycle < target_cycle) {
        return _fail(Msg::MAKEUP_CYCLE_MISMATCH);
    }
    if (cycle == target_cycle) {
        const std::string day = std::to_string(ProfileValue::whole_or(target, "day", 0));
        if (state["claims"].contains(day)) return _fail(Msg::MAKEUP_ALREADY_CLAIMED);
        state["claims"][day] = std::string(SignInRules::MAKEUP_CLAIM);
    }
    // A later cycle has begun meanwhile: nothing to mark, but the view was watched and is paid.
    copy["sign_in"] = std::move(state);
    // Amounts come from the stored target, not the catalogue, so the player gets what was set when
    // the advertisement began.
    const Json& reward = ProfileValue::member(target, "reward");
    if (!ProfileValue::credit(copy, "coins", ProfileValue::whole_or(reward, "coins", 0))) {
        return _fail(Msg::COIN_CEILING);
    }
    if (!ProfileValue::credit(copy, "gems", ProfileValue::whole_or(reward, "gems", 0))) return _fail(Msg::GEM_CEILING);
    return true;
}

// -- Rewarded ads --

std::string GameSession::ad_day(const RewardedAdDef& placement) const {
    return AdRules::day(placement, _utc_now());
}

// Counts against the placement's own day, which may turn at another moment than the sign-in day.
// An unknown placement has 0 left.
std::int64_t GameSession::ad_remaining(std::string_view placement_id) const {
    const auto placement = catalog_ ? catalog_->get<RewardedAdDef>(placement_id) : nullptr;
    return placement ? AdRules::remaining(profile_, *placement, ad_day(*placement)) : 0;
}

// A null value is the whole sign that no request is open; _end_ad_request restores it.
bool GameSession::ad_request_pending() const { return !_ad_request.is_null(); }

void GameSession::_end_ad_request() { _ad_request = Json(); }

// Opens a request and returns its ticket, or an empty string with the error set. Nothing is
// written to the profile: the view is counted and paid in complete_rewarded_ad.
std::string GameSession::begin_rewarded_ad(std::string_view placement_id, std::int64_t target_day) {
    if (_profile_in_raid() || ad_request_pending()) {
        _fail(Msg::AD_PENDING);
        return {};
    }
    const auto placement = catalog_ ? catalog_->get<RewardedAdDef>(placement_id) : nullptr;
    // The view is counted under the placement's date; a clock no date can hold would only refuse
    // the reward after the advertisement was watched.
    if (placement &&
        !SignInRules::in_date_range(SignInRules::day_of(_utc_now(), placement->reset_utc_offset_minutes()))) {
        _fail(Msg::CLOCK_OUT_OF_RANGE);
        return {};
    }
    if (!placement || ad_remaining(placement_id) <= 0) {
        _fail(Msg::AD_LIMIT_REACHED);
        return {};
    }
    Json target = Json::object();
    if (placement->reward_kind() == "sign_in_makeup") {
        const auto rule = catalog_->get<SignInRuleDef>("sign_in_default");
        const SignInView view = sign_in_view();
        // Only the placement named by the sign-in rule may serve make-ups, and only for an earlier
        // day of this cycle that was missed. On day 5, days 1 to 4 qualify if their status is
        // MISSED. The lower bound is tested before target_day - 1 is used as an index.
        if (!rule || rule->makeup_ad_id() != placement_id || view.blocked || target_day < 1 ||
            target_day >= view.day || view.statuses[static_cast<std::size_t>(target_day - 1)] != SignInStatus::MISSED) {
            _fail(Msg::MAKEUP_NOT_ALLOWED);
            return {};
        }
        const auto reward = sign_in_reward(target_day);
        if (!reward) {
            _fail(Msg::SIGN_IN_REWARD_MISSING);
            return {};
        }
        // Origin and cycle are stored with the day because the sign-in state may move on before
        // the view completes.
        target = {{"origin", view.state["origin"]},
                  {"cycle", view.state["cycle"]},
                  {"day", target_day},
                  {"reward", {{"coins", reward->coins}, {"gems", reward->gems}}}};
    }
    const std::string ticket = random_hex ? random_hex(AdRules::TICKET_BYTES) : std::string();
    // Checked before the request is stored, so a bad ticket leaves nothing pending that would
    // block raids and claims.
    if (!AdRules::well_formed_ticket(ticket)) {
        _fail(Msg::AD_UNAVAILABLE);
        return {};
    }
    // The reward kind and amount are copied in, and completion pays from these values. verified
    // and grant_day are filled in by complete_rewarded_ad.
    _ad_request = {{"id", ticket},
                   {"placement", placement->id()},
                   {"verified", false},
                   {"target", std::move(target)},
                   {"reward_kind", placement->reward_kind()},
                   {"gem_reward", placement->gem_reward()},
                   {"grant_day", ""}};
    last_error_.clear();
    return ticket;
}

// Does nothing for a ticket other than the open one, so a late cancel cannot end a newer request.
// A verified request also stays, because its reward is already owed.
void GameSession::cancel_rewarded_ad(std::string_view ticket) {
    if (ad_request_pending() && ProfileValue::text_or(_ad_request, "id", "") == ticket &&
        !ProfileValue::flag_or(_ad_request, "verified", false)) {
        _end_ad_request();
    }
}

// Verifies the view once, then counts and pays it in one commit. The request outlives a wrong
// clock or a failed write, so calling again with the same ticket retries the payment; other
// refusals past the ticket check end it.
bool GameSession::complete_rewarded_ad(std::string_view ticket) {
    if (ticket.empty() || !ad_request_pending() || ProfileValue::text_or(_ad_request, "id", "") != ticket) {
        return _fail(Msg::AD_TICKET_STALE);
    }
    // A pending request exists only after begin_rewarded_ad found its placement in a catalogue.
    const auto placement = catalog_->get<RewardedAdDef>(ProfileValue::text_or(_ad_request, "placement", ""));
    // A refusal that a retry cannot mend ends the request, so it never blocks raids or claims.
    const auto end_with = [&](std::string message) {
        _end_ad_request();
        return _fail(std::move(message));
    };
    if (!placement) return end_with(Msg::AD_TICKET_STALE);
    if (!ProfileValue::flag_or(_ad_request, "verified", false)) {
        // Kept open: once the clock is right again the same ticket pays.
        if (!SignInRules::in_date_range(SignInRules::day_of(_utc_now(), placement->reset_utc_offset_minutes()))) {
            return _fail(Msg::CLOCK_OUT_OF_RANGE);
        }
        // From here on the reward is owed, and counts for this day even when a retry comes later.
        _ad_request["grant_day"] = ad_day(*placement);
        _ad_request["verified"] = true;
    }
    const std::string grant_day = ProfileValue::text_or(_ad_request, "grant_day", "");
    const std::string ticket_text(ticket);

    Json copy = profile_;
    if (!copy.contains("ad_history") || !copy["ad_history"].is_object()) copy["ad_history"] = Json::object();
    // Looked up under the stored grant day, so a retry after midnight does not use up a view of
    // the new day.
    Json entry = AdRules::entry_for(copy, *placement, grant_day);
    const Json& claims = entry["claims"];
    // The ticket is saved with the view it paid for, so one ticket cannot be paid twice.
    if (std::find(claims.begin(), claims.end(), Json(ticket_text)) != claims.end())
        return end_with(Msg::AD_ALREADY_GRANTED);
    const std::int64_t count = ProfileValue::whole_or(entry, "count", 0);
    // The count read here excludes this view: with a limit of 3, a count of 2 passes and is saved
    // as 3, and the next view is refused.
    if (count >= placement->daily_limit()) return end_with(Msg::AD_LIMIT_REACHED);
    entry["count"] = count + 1;
    entry["claims"].push_back(ticket_text);
    copy["ad_history"][placement->id()] = std::move(entry);

    if (ProfileValue::text_or(_ad_request, "reward_kind", "") == "sign_in_makeup") {
        // The view is already counted in the copy, but a refusal here drops that copy, so an
        // unpaid view uses up none of the daily limit.
        if (!_grant_makeup(copy, ProfileValue::member(_ad_request, "target"), grant_day)) {
            if (last_error_ == Msg::CLOCK_OUT_OF_RANGE) return false;  // owed; a retry may pay it
            return end_with(last_error_);
        }
    } else if (!ProfileValue::credit(copy, "gems", ProfileValue::whole_or(_ad_request, "gem_reward", 0))) {
        return end_with(Msg::GEM_CEILING);
    }
    if (!_commit(std::move(copy))) {
        // Only a failed write is worth retrying; a refused candidate would be refused again.
        if (last_error_ == Msg::PROFILE_INVALID || last_error_ == Msg::BESTIARY_INVALID) return end_with(last_error_);
        // The request stays open and verified with its grant day, and keeps blocking departures
        // until a retry pays or ends it.
        return false;
    }
    // Closed before listeners are told, so one that departs or opens another advertisement does
    // not find this request pending.
    _end_ad_request();
    reward_claimed.emit();
    return true;
}

}  // namespace game
