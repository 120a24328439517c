#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <sigc++/sigc++.h>

#include "core/config/config_catalog.h"
#include "engine/core/clock.h"
#include "engine/core/json_reader.h"
#include "engine/core/seeded_stream.h"
#include "features/session/player_stats.h"
#include "features/session/profile_rules.h"
#include "features/session/rift_card_deck.h"
#include "features/session/sale_quote.h"
#include "features/session/save_file_system.h"
#include "features/session/save_repository.h"
#include "features/session/summon_rules.h"

namespace game {

// The player's progress while the game runs: the live profile, the current raid's record and
// every operation that changes them. Every change of the profile is made on a deep copy, checked,
// written and only then made live (`_commit`); on any failure the live profile is untouched, the
// operation returns false and `last_error()` holds the message.
class GameSession : public sigc::trackable {
public:
    using Summons = SummonRules;

    // Channel volumes for a profile that lacks them.
    static inline const engine::Json AUDIO_DEFAULTS = {{"music_volume", 0.5}, {"sfx_volume", 1.0}};
    static constexpr std::string_view INTERRUPTED_RAID_REASON = "上次对局中断，携带物品已遗失";

    // After every commit that asks for it, and wherever the raid record changes.
    sigc::signal<void()> changed;
    // Once per raid, after its settlement was saved; a copy of the result.
    sigc::signal<void(const engine::Json&)> settled;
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

    const ConfigCatalog* catalog() const { return catalog_; }
    const engine::Json& profile() const { return profile_; }
    const std::string& last_error() const { return last_error_; }
    const std::string& save_path() const { return save_path_; }
    SaveRepository* repository() { return repository_.get(); }

    // The current or last raid; the raid world writes its hp, elapsed time, floor and seed keys.
    engine::Json raid;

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

protected:
    // A raid is active and not settling.
    bool _raid_available() const;
    std::int64_t _capacity(const PlayerDef& player, const engine::Json& upgrades) const;
    std::shared_ptr<const ProfileDefaultDef> _defaults() const;
    std::shared_ptr<const EconomyRuleDef> _economy() const;
    std::shared_ptr<const ConsumableDef> _consumable(std::string_view item_id) const;
    std::shared_ptr<const ItemEconomyDef> _item_economy(std::string_view item_id) const;
    // Into the copy's stash up to its capacity, the rest into its pending loot. Returns the
    // number the stash took.
    std::int64_t _deposit(engine::Json& copy, std::string_view item_id, std::int64_t count) const;
    // Empties the weapon slot of the copy when the weapon does not fit `player`.
    void _release_incompatible_weapon(engine::Json& copy, const PlayerDef& player) const;

    // A raid is marked in the profile (from departure until settled or cancelled).
    bool _profile_in_raid() const;
    // The raid record is active (settling included).
    bool _raid_active() const;
    // Prices `base_coins` with the growth sale bonus and the carried remainder; false when the
    // price does not fit 64 bits.
    bool _sale_value(std::int64_t base_coins, SaleQuote& quote) const;
    // The rarity quote; false when its price does not fit 64 bits.
    bool _rarity_quote(std::string_view rarity_id, SaleQuote& quote) const;
    // Adds the quote's coins to the copy and stores its remainder; false when the balance would
    // pass the largest number a profile keeps exactly.
    bool _credit_sale(engine::Json& copy, const SaleQuote& quote) const;

    bool _valid_profile(const engine::Json& data, bool allow_legacy_weapon = false) const;
    // The one way a change of the profile is persisted: folds in the pending bestiary kills,
    // numbers the revision, checks, writes and makes the candidate live.
    bool _commit(engine::Json candidate, bool notify = true);
    bool _fail(std::string message);

    const ConfigCatalog* catalog_ = nullptr;
    engine::Json profile_ = engine::Json::object();
    engine::Json _saved_profile;  // null until something was read or written
    engine::Json _settlement;     // null when no settlement waits for its save
    engine::Json _ad_request;     // null when no rewarded-ad request is pending
    std::string last_error_;
    std::string save_path_;
    std::shared_ptr<SaveFileSystem> files_;
    std::unique_ptr<SaveRepository> repository_;
    std::unique_ptr<RiftCardDeck> rift_cards_;
    engine::SeededStream _summon_rng;
    engine::SeededStream _death_rng;
    ProfileRules::EquipmentIndex _equipment_by_item;
    std::map<std::string, std::int64_t, std::less<>> _bestiary_pending;
    std::set<std::string, std::less<>> _bestiary_seen;
    double _bestiary_elapsed = 0.0;

private:
    bool _record_floor(std::string_view map_id, std::string_view key, std::int64_t floor_number, const char* refusal,
                       bool notify);
    bool _load_existing();
    bool _create_profile();
    void _forget_unusable_quick_potion();
};

}  // namespace game
