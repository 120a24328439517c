#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sigc++/sigc++.h>

#include "core/config/config_catalog.h"
#include "engine/core/clock.h"
#include "engine/core/json_reader.h"
#include "engine/core/seeded_stream.h"
#include "features/session/player_stats.h"
#include "features/session/potion_statuses.h"
#include "features/session/profile_rules.h"
#include "features/session/raid_record.h"
#include "features/session/raid_result.h"
#include "features/session/rift_card_deck.h"
#include "features/session/sale_quote.h"
#include "features/session/save_file_system.h"
#include "features/session/save_repository.h"
#include "features/session/status_entry.h"
#include "features/session/summon_rules.h"
#include "features/session/collection_view.h"
#include "features/session/sign_in_day_reward.h"
#include "features/session/sign_in_view.h"

namespace game {

// The player's progress while the game runs: the live profile, the current raid's record and
// every operation that changes them. Every change of the profile is made on a deep copy, checked,
// written and only then made live (`_commit`); on any failure the live profile is untouched, the
// operation returns false and `last_error()` holds the message.
//
// The operations are implemented by family: game_session.cpp (core and commit),
// game_session_camp.cpp (roster, stats, stash, shop, settings), game_session_rewards.cpp
// (summons, bestiary, collection room, sign-in, rewarded ads), game_session_raid.cpp (raid
// bookkeeping, settlement, the bag) and game_session_potions.cpp (the potion clock and statuses).
class GameSession : public sigc::trackable {
public:
    using Summons = SummonRules;

    // Channel volumes for a profile that lacks them.
    static inline const engine::Json AUDIO_DEFAULTS = {{"music_volume", 0.5}, {"sfx_volume", 1.0}};
    static constexpr std::string_view INTERRUPTED_RAID_REASON = "上次对局中断，携带物品已遗失";

    // After every commit that asks for it, and wherever the raid record changes.
    sigc::signal<void()> changed;
    // Once per raid, after its settlement was saved; a copy of the result.
    sigc::signal<void(const RaidResult&)> settled;
    // The first kill ever of a species.
    sigc::signal<void(const std::string&)> bestiary_discovered;
    // Writing pending bestiary kills failed; the failed commit's message.
    sigc::signal<void(const std::string&)> bestiary_save_failed;
    // A potion finished its use time and took effect.
    sigc::signal<void(const std::string&)> potion_used;
    sigc::signal<void()> reward_claimed;
    sigc::signal<void()> purchase_completed;

    // `files` serves the profile store; the real file system when none is given.
    explicit GameSession(std::shared_ptr<SaveFileSystem> files = {});
    virtual ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Binds the pack and loads (migrating and repairing) or creates the profile at `path`.
    bool setup(const ConfigCatalog& config, const std::string& path = default_profile_path());
    // "profile.json" in the per-user data folder.
    static std::string default_profile_path();

    // Set before `setup`: a new profile is checked and made live at once but written on a
    // worker thread, so the start does not wait for the disk. Nothing is lost by it: until it is
    // on disk it is the profile the next start would make again. Every later write waits for it.
    bool write_new_profile_in_background = false;
    // A new profile's background write was started and its outcome not yet collected.
    bool first_save_pending() const { return first_save_.valid(); }
    // The background write has finished (true when there is none).
    bool first_save_done() const;
    // Waits for the background write; false with `last_error` when it failed, and then the
    // next commit writes the whole profile again.
    bool finish_first_save();

    const ConfigCatalog* catalog() const { return catalog_; }
    const engine::Json& profile() const { return profile_; }
    const std::string& last_error() const { return last_error_; }
    const std::string& save_path() const { return save_path_; }
    // The profile store, read-only: every write goes through the profile check of `_commit`.
    const SaveRepository* repository() const { return repository_.get(); }

    // The current or last raid; the raid world writes its hp, elapsed time, floor and seed keys.
    RaidRecord raid;

    // Clocks and randomness, each replaceable as a whole (tests drive them).
    engine::Clock::UtcSource utc_clock;                  // whole Unix seconds
    std::function<double()> precise_clock;               // Unix seconds with the fraction
    std::function<std::int64_t()> monotonic_clock;       // microseconds
    std::function<std::string(std::size_t)> random_hex;  // hex of fresh random bytes, "" on failure

    RiftCardDeck& rift_cards() { return *rift_cards_; }
    const RiftCardDeck& rift_cards() const { return *rift_cards_; }
    // The raid layer supplies the deck that deals cards; null keeps the current one.
    void set_rift_cards(std::unique_ptr<RiftCardDeck> deck);
    std::int64_t rift_shield = 0;
    double rift_shield_remaining = 0.0;

    // Reseeds the summon and death-retention generators (by default seeded from random bytes).
    void seed_generators(std::uint32_t summon_seed, std::uint32_t death_seed);

    // The selected player's row (the default player when none is stored).
    std::shared_ptr<const PlayerDef> selected_player() const;
    bool owns_player(std::string_view player_id) const;
    std::shared_ptr<const EquipmentDef> equipment_for(std::string_view item_id) const;
    std::int64_t stash_capacity() const;
    // During a raid the bag fixed at departure; otherwise the selected player's bag now.
    std::int64_t raid_capacity() const;
    // Today's day number in the sign-in zone.
    std::int64_t sign_in_today() const;
    // Commits an unchanged copy of the live profile; on failure the live profile returns to the
    // last saved one.
    bool save();

    // Roster, stats and the growth tree.
    // Makes an owned player the selected one, taking off a weapon it cannot wear.
    bool select_player(std::string_view player_id);
    // The item has an equipment row that suits the selected player.
    bool can_equip_item(std::string_view item_id) const;
    // The selected player's stats, or those of `player_id`; none for an id that names no player.
    // During an active raid they use the raid's equipment and the rift cards.
    std::optional<PlayerStats> player_stats(std::string_view player_id = {}) const;
    // One hit of the skill: its effect amount plus the bonus, scaled during an active raid.
    std::int64_t player_skill_damage(const SkillDef& skill, std::int64_t damage_bonus) const;
    // Raid-time factors; each is neutral while no raid is active.
    double rift_damage_multiplier() const;
    double rift_radius_multiplier() const;
    double rift_cooldown(double seconds, bool basic = false) const;
    std::int64_t rift_auto_damage(std::int64_t value_bp) const;
    std::int64_t rift_heal(std::int64_t amount) const;
    std::int64_t growth_bonus(std::string_view stat) const;
    // Buys one growth-tree node with growth points.
    bool upgrade(std::string_view upgrade_id);

    // The stash in the camp.
    static std::int64_t item_count(const engine::Json& list, std::string_view item_id);
    static std::int64_t inventory_slots(const engine::Json& list);
    bool sort_stash();
    bool is_item_locked(std::string_view item_id) const;
    bool set_item_locked(std::string_view item_id, bool locked);
    std::int64_t sellable_count(std::string_view item_id) const;
    // How many of an item the next raid carries; 0 takes it off the loadout.
    bool set_loadout(std::string_view item_id, std::int64_t count);
    // Wears a stash item in the camp.
    bool equip(std::string_view item_id);

    // Shop, sales and the gem exchange.
    bool buy(std::string_view offer_id, std::int64_t quantity = 1);
    // The price of selling `count` units; none for an item without a price or a count below 1.
    std::optional<SaleQuote> item_sale_quote(std::string_view item_id, std::int64_t count) const;
    bool sell(std::string_view item_id, std::int64_t count);
    // Everything of the rarity that may be sold in bulk (count 0 when nothing qualifies).
    SaleQuote sale_by_rarity(std::string_view rarity_id) const;
    // Sells what the preview lists, only while a fresh quote still equals it.
    bool sell_rarity(std::string_view rarity_id, const SaleQuote& preview);
    bool exchange_coins(std::int64_t amount);

    // Settings, the departure map and the floor records.
    bool set_setting(std::string_view key, const engine::Json& value);
    std::string selected_map() const;
    bool select_map(std::string_view map_id);
    std::int64_t highest_tower_floor() const;
    std::int64_t highest_rift_floor() const;
    bool record_tower_floor(std::int64_t floor_number);
    bool record_rift_floor(std::int64_t floor_number);

    // ---- Camp rewards: summons, bestiary, collection room, seven-day sign-in, rewarded ads ----
    static constexpr double BESTIARY_SAVE_SECONDS = 5.0;

    // A batch of 1 or 10 draws is one transaction: every draw is saved or none, and a failed
    // batch leaves the generator as it was, so repeating it draws the same rewards. Empty on
    // failure.
    SummonRules::Rewards summon_batch(std::string_view pool_id, std::int64_t draw_count);
    std::shared_ptr<const SummonRewardDef> summon(std::string_view pool_id);
    // Draws left until the pool's guaranteed stone (the latest one included).
    std::int64_t summon_remaining(const SummonPoolDef& pool) const;
    // Spends stones on an exchange offer and unlocks its player (without selecting it).
    bool redeem_summon(std::string_view offer_id);

    // Saved plus pending kills, up to the bestiary cap.
    std::int64_t bestiary_count(std::string_view monster_id) const;
    // Called every frame: writes the pending kills once they have waited BESTIARY_SAVE_SECONDS.
    void tick_bestiary(double delta);
    // Writes the pending kills now (before the game is left or put in the background).
    bool flush_bestiary();
    bool claim_bestiary_reward(std::string_view reward_id);

    CollectionView collection_view() const;
    bool display_collection(std::string_view entry_id);
    bool withdraw_collection(std::string_view entry_id);
    bool claim_collection_income();

    // The reward of a cycle day (1 to 7), none without a row.
    std::optional<SignInDayReward> sign_in_reward(std::int64_t day) const;
    SignInView sign_in_view() const;
    bool claim_daily();

    // The placement's date today in its own zone.
    std::string ad_day(const RewardedAdDef& placement) const;
    std::int64_t ad_remaining(std::string_view placement_id) const;
    // The ticket of a new request, or "" on refusal. `target_day` is the cycle day a make-up
    // placement makes up.
    std::string begin_rewarded_ad(std::string_view placement_id, std::int64_t target_day = 0);
    // Drops the request while its reward is not yet owed.
    void cancel_rewarded_ad(std::string_view ticket);
    // Grants the request's reward once. A failed save keeps it owed for a retry with the same
    // ticket; a refusal no retry can mend ends the request.
    bool complete_rewarded_ad(std::string_view ticket);
    // A request is open; raids and daily claims wait until it is completed or cancelled.
    bool ad_request_pending() const;

    // ---- Raid bookkeeping and settlement ----
    // The departure fee of the map's raid rule; 0 when the map or the rule is missing.
    std::int64_t raid_entry_cost(std::string_view map_id) const;
    // Takes the fee, the loadout and the worn items out of the profile into a new raid record
    // and saves the profile marked as in a raid.
    bool begin_raid(std::string_view map_id);
    // Gives everything back for a raid that never ran a step (the world failed to start).
    bool cancel_preparing();
    // A raid is active and not settling: the raid operations act only then. The rift floors ask
    // it before a card choice, the rift auto-skills before they act.
    bool raid_available() const;
    // After a rift card was taken: folds the deck into the raid's stats (maximum life lowers hp
    // to it, never raises it). Emits nothing; the caller announces `changed` once it is done.
    void apply_rift_cards();
    // Takes what fits of a pick-up; returns the number accepted. 0 with "背包已满" when nothing
    // fits or no raid is available.
    std::int64_t add_loot(std::string_view item_id, std::int64_t count);
    bool discard(std::string_view item_id, std::int64_t count);
    void damage_player(std::int64_t amount);
    void record_kill(std::string_view monster_id = {}, std::string_view instance_id = {});
    // The potion clock, called first in every simulation step.
    void tick(double delta);
    // Ends the raid. The result is built on the first call only; a retry after a failed save
    // saves that same result whatever it passes.
    bool settle(bool success, std::string_view reason);
    // Moves pending loot into the stash as far as it fits.
    bool claim_pending();

    // The raid bag: the carried items less one unit of each worn item.
    ItemList bag_items() const;
    std::int64_t bag_slots() const;
    bool sort_bag();
    bool equip_from_bag(std::string_view item_id);

    // Potions.
    std::int64_t heal_amount(const ConsumableDef& potion) const;
    // The status kind, "heal" for an instant potion, "" for an item that is no potion.
    std::string potion_family(std::string_view item_id) const;
    std::string potion_description(std::string_view item_id) const;
    double use_seconds(const ConsumableDef& potion) const;
    double search_seconds(const LootContainerDef& container) const;
    // The running statuses in display order; none outside an available raid or at 0 hp.
    std::vector<StatusEntry> active_statuses() const;
    bool use_item(std::string_view item_id);
    // The chosen quick potion while it can be used (an available raid, hp above 0, a unit in
    // the bag), else "". Reads only: the choice is forgotten by the check that runs first on
    // every `changed`.
    std::string quick_potion_id() const;
    bool set_quick_potion(std::string_view item_id);
    bool use_quick_potion();

protected:
    // Reachable from tests through a subclass.
    // Into the copy's stash up to its capacity, the rest into its pending loot. False (the copy
    // partly filled, to be thrown away) when the pending loot cannot take the rest; `stored`
    // receives the number the stash took.
    bool _deposit(engine::Json& copy, std::string_view item_id, std::int64_t count,
                  std::int64_t* stored = nullptr) const;
    bool _valid_profile(const engine::Json& data, bool allow_legacy_weapon = false) const;
    // The one way a change of the profile is persisted: folds in the pending bestiary kills,
    // numbers the revision, checks, writes and makes the candidate live.
    // With `in_background`, the write is handed to a worker (`first_save_`) and the candidate
    // made live at once.
    bool _commit(engine::Json candidate, bool notify = true, bool in_background = false);
    // The bestiary side of a recorded kill: one more pending kill of the species (while below the
    // cap) and `bestiary_discovered` at its first kill ever. Ids missing from the pack are ignored.
    void _bestiary_record_kill(std::string_view monster_id);

    // The revision of the profile last read or written (0 before either). The live profile changes
    // only by a successful commit, so it is itself the last saved profile; no copy is kept.
    std::int64_t _saved_revision = 0;
    std::map<std::string, std::int64_t, std::less<>> _bestiary_pending;
    double _bestiary_elapsed = 0.0;

private:
    // ---- Core ----
    bool _fail(std::string message);
    bool _load_existing();
    bool _create_profile();
    std::int64_t _capacity(const PlayerDef& player, const engine::Json& upgrades) const;
    std::shared_ptr<const ProfileDefaultDef> _defaults() const;
    std::shared_ptr<const EconomyRuleDef> _economy() const;
    std::shared_ptr<const ConsumableDef> _consumable(std::string_view item_id) const;
    std::shared_ptr<const ItemEconomyDef> _item_economy(std::string_view item_id) const;
    // Empties the weapon slot of the copy when the weapon does not fit `player`.
    void _release_incompatible_weapon(engine::Json& copy, const PlayerDef& player) const;
    // "仅%s可装备此武器" with the weapon's profession.
    std::string _profession_refusal(const EquipmentDef& row) const;

    // A raid is marked in the profile (from departure until settled or cancelled).
    bool _profile_in_raid() const;
    // The raid record is active (settling included).
    bool _raid_active() const;
    // The session clock in whole Unix seconds.
    std::int64_t _utc_now() const;

    // ---- Camp economy ----
    // Prices `base_coins` with the growth sale bonus and the carried remainder; false when the
    // price does not fit 64 bits.
    bool _sale_value(std::int64_t base_coins, SaleQuote& quote) const;
    // The rarity quote; false when its price does not fit 64 bits.
    bool _rarity_quote(std::string_view rarity_id, SaleQuote& quote) const;
    // Adds the quote's coins to the copy and stores its remainder; false when the balance would
    // pass the largest number a profile keeps exactly.
    bool _credit_sale(engine::Json& copy, const SaleQuote& quote) const;
    bool _record_floor(std::string_view map_id, std::string_view key, std::int64_t floor_number, const char* refusal,
                       bool notify);

    // ---- Camp rewards ----
    // The entry a display or withdrawal names, or null with the refusal (`in_raid` during a raid).
    std::shared_ptr<const CollectionEntryDef> _collection_entry(std::string_view entry_id, const char* in_raid);
    void _end_ad_request();
    // Marks the request's make-up day on the copy and adds its remembered reward.
    bool _grant_makeup(engine::Json& copy, const engine::Json& target, std::string_view grant_day);

    // ---- Raid bookkeeping and settlement ----
    // The carried list less one unit of each worn item.
    ItemList _without_equipment(const ItemList& items) const;
    RaidResult _build_settlement(bool success, std::string_view reason);

    // ---- Potions ----
    // Recomputes the raid's stats and lowers hp to a smaller maximum; after potion statuses,
    // equipment changes in the raid and rift cards.
    void _refresh_raid_stats();
    // Ends every status, the use in progress and the cooldown.
    void _clear_potions();
    // "" when the potion could take effect now, else the refusal.
    std::string _potion_use_error(const ConsumableDef& potion) const;
    void _finish_use();
    void _advance_statuses(double seconds);
    // The quick potion can be used now.
    bool _quick_potion_usable() const;
    // Connected first to `changed`: forgets a quick potion that can no longer be used.
    void _forget_unusable_quick_potion();

    const ConfigCatalog* catalog_ = nullptr;
    engine::Json profile_ = engine::Json::object();
    std::optional<RaidResult> _settlement;  // the settlement built and not yet saved
    engine::Json _ad_request;               // null when no rewarded-ad request is pending
    std::string last_error_;
    std::string save_path_;
    std::shared_ptr<SaveFileSystem> files_;
    std::unique_ptr<SaveRepository> repository_;
    std::unique_ptr<RiftCardDeck> rift_cards_;
    engine::SeededStream _summon_rng;
    engine::SeededStream _death_rng;
    ProfileRules::EquipmentIndex _equipment_by_item;
    std::set<std::string, std::less<>> _bestiary_seen;
    PotionStatuses _potion_statuses;
    // The background write of a new profile: the store's message, empty when it succeeded. Last,
    // so it is waited for before the store goes.
    std::future<std::string> first_save_;
};

}  // namespace game
