#include "features/session/game_session.h"

#include <algorithm>
#include <chrono>

#include "engine/core/package_files.h"
#include "engine/core/random_bytes.h"
#include "features/session/bestiary_rules.h"
#include "features/session/growth_rules.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "features/session/session_messages.h"
#include "features/session/sign_in_rules.h"

// Core and commit: construction, set-up from the profile file, the new profile, the one commit
// path, and the look-ups every family shares.

namespace game {

namespace {

using engine::Json;
using Msg = SessionMessages;

// Neither generator follows a raid's seed text; fresh entropy, or the clock when none is at hand.
std::uint32_t fresh_seed() {
    std::uint32_t seed = 0;
    if (engine::RandomBytes::fill(reinterpret_cast<std::uint8_t*>(&seed), sizeof seed)) return seed;
    return static_cast<std::uint32_t>(engine::Clock::monotonic_microseconds());
}

}  // namespace

GameSession::GameSession(std::shared_ptr<SaveFileSystem> files)
    : utc_clock(&engine::Clock::utc_seconds),
      precise_clock(&engine::Clock::utc_seconds_precise),
      monotonic_clock(&engine::Clock::monotonic_microseconds),
      random_hex(&engine::RandomBytes::hex),
      files_(std::move(files)),
      rift_cards_(std::make_unique<RiftCardDeck>()),
      _summon_rng(fresh_seed()),
      _death_rng(fresh_seed()) {
    // Connected before anyone else can listen, so every `changed` first drops a quick potion
    // that can no longer be used.
    changed.connect(sigc::mem_fun(*this, &GameSession::_forget_unusable_quick_potion));
}

GameSession::~GameSession() {
    if (first_save_.valid()) first_save_.wait();
}

bool GameSession::first_save_done() const {
    return !first_save_.valid() || first_save_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool GameSession::finish_first_save() {
    if (!first_save_.valid()) return true;
    const std::string error = first_save_.get();
    return error.empty() || _fail(error);
}

std::string GameSession::default_profile_path() {
    return (engine::PackageFiles::user_data_dir() / "profile.json").string();
}

void GameSession::set_rift_cards(std::unique_ptr<RiftCardDeck> deck) {
    if (deck) rift_cards_ = std::move(deck);
}

void GameSession::seed_generators(std::uint32_t summon_seed, std::uint32_t death_seed) {
    _summon_rng = engine::SeededStream(summon_seed);
    _death_rng = engine::SeededStream(death_seed);
}

bool GameSession::_fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

bool GameSession::setup(const ConfigCatalog& config, const std::string& path) {
    // The store of an earlier set-up may still be writing.
    finish_first_save();
    catalog_ = &config;
    profile_ = Json::object();
    _saved_revision = 0;
    rift_cards_->clear();
    rift_shield = 0;
    rift_shield_remaining = 0.0;
    _potion_statuses.clear();
    _equipment_by_item = ProfileRules::equipment_index(config);

    save_path_ = path;
    repository_ = std::make_unique<SaveRepository>(
        path, [this](const Json& record) { return _valid_profile(record, false); }, files_);

    if (!_economy()) return _fail(Msg::NO_ECONOMY_RULE);
    // The pack's content rules promise this row; without it no profile can be judged or made.
    const auto defaults = _defaults();
    if (!defaults || !config.get<PlayerDef>(defaults->player_id())) return _fail(Msg::NO_PROFILE_DEFAULT);

    return repository_->exists() ? _load_existing() : _create_profile();
}

bool GameSession::_load_existing() {
    Json best;
    if (!repository_->load_best([this](const Json& record) { return _valid_profile(record, true); }, best)) {
        return _fail(repository_->last_error());
    }
    _saved_revision = ProfileValue::whole_or(best, "revision", 0);
    profile_ = std::move(best);
    const Json& loaded = profile_;

    Json repaired = loaded;
    GrowthRules::migrate(repaired);
    // A clock no date can hold would be remembered as the latest day; the conversion waits.
    if (!loaded.contains("sign_in") && !ProfileValue::text_or(loaded, "daily_claim", "").empty() &&
        SignInRules::in_date_range(sign_in_today())) {
        repaired["sign_in"] = SignInRules::state(loaded, sign_in_today());
    }
    if (loaded["active_raid"].get<bool>()) {
        // The raid ended without a saved settlement: it is lost, fee and carried items included.
        const Json raid_id = loaded["raid_id"];
        repaired["active_raid"] = false;
        repaired["active_entry_fee"] = 0;
        repaired["active_items"] = Json::array();
        repaired["equipment"] = {{"weapon", ""}, {"armor", ""}};
        repaired["active_equipment"] = Json::object();
        repaired["last_settlement_id"] = raid_id;
        repaired["last_result"] = {{"success", false},
                                   {"reason", INTERRUPTED_RAID_REASON},
                                   {"items", Json::array()},
                                   {"kills", 0},
                                   {"raid_id", raid_id}};
    } else if (const auto player = selected_player()) {
        _release_incompatible_weapon(repaired, *player);
    }
    if (repaired != loaded && !_commit(std::move(repaired), true)) return false;
    return true;
}

bool GameSession::_create_profile() {
    const auto economy = _economy();
    const std::string player = ProfileRules::default_player_id(*catalog_);
    Json fresh = {
        {"save_version", ProfileRules::SAVE_VERSION},
        {"revision", 0},
        {"config_version", catalog_->config_version()},
        {"owned_players", Json::array({player})},
        {"selected_player_id", player},
        {"coins", economy->start_coins()},
        {"gems", economy->start_gems()},
        {"growth", economy->start_growth()},
        {"stash", Json::array()},
        {"pending_loot", Json::array()},
        {"loadout", Json::array()},
        {"active_items", Json::array()},
        {"upgrades", Json::object()},
        {"active_equipment", Json::object()},
        {"growth_tree_version", ProfileRules::GROWTH_TREE_VERSION},
        {"equipment", {{"weapon", ""}, {"armor", ""}}},
        {"settings",
         {{"reduced_motion", false},
          {"volume", 1.0},
          {"hud_scale", 1.0},
          {"music_volume", AUDIO_DEFAULTS["music_volume"]},
          {"sfx_volume", AUDIO_DEFAULTS["sfx_volume"]}}},
        {"active_raid", false},
        {"raid_id", ""},
        {"last_settlement_id", ""},
        {"daily_claim", ""},
        {"last_result", Json::object()},
    };
    for (const auto& row : catalog_->rows<StartingItemDef>()) {
        if (!_deposit(fresh, row->item_id(), row->count())) return _fail(Msg::PENDING_FULL);
    }

    // Each slot takes the first equipment row, in table order, that the stash holds and that fits.
    const auto starter = catalog_->get<PlayerDef>(player);
    const ItemList stash = InventoryStore::from_json(fresh["stash"]);
    for (const auto& row : catalog_->rows<EquipmentDef>()) {
        Json& slot = fresh["equipment"][row->slot()];
        if (slot != "" || InventoryStore::count_of(stash, row->item_id()) < 1) continue;
        if (ProfileRules::fits(*row, *starter)) slot = row->item_id();
    }
    return _commit(std::move(fresh), true, write_new_profile_in_background);
}

bool GameSession::_commit(Json candidate, bool notify, bool in_background) {
    // One write at a time: a new profile still being written goes first. Should it have failed,
    // this write puts the whole profile on disk.
    finish_first_save();
    if (!catalog_ || !repository_) return _fail(Msg::PROFILE_INVALID);
    if (!BestiaryRules::valid(candidate, *catalog_)) return _fail(Msg::BESTIARY_INVALID);

    const auto merged = _bestiary_pending;
    if (!merged.empty()) {
        Json counts = candidate.contains("bestiary_counts") ? candidate["bestiary_counts"] : Json::object();
        for (const auto& [monster_id, pending] : merged) {
            const std::int64_t saved = ProfileValue::whole_or(counts, monster_id, 0);
            counts[monster_id] = std::min(BestiaryRules::MAX_COUNT, saved + pending);
        }
        candidate["bestiary_counts"] = std::move(counts);
    }
    candidate["revision"] = _saved_revision + 1;
    candidate["config_version"] = catalog_->config_version();

    // The live profile passed the check when it was loaded or committed (or is still empty).
    if (!ProfileRules::valid(candidate, *catalog_, _equipment_by_item, false, &profile_)) {
        return _fail(Msg::PROFILE_INVALID);
    }
    // The strict check implies the store's judge (itself, or the lenient check after a load), so
    // the store need not judge the record again. The live profile is the record of the store's
    // last successful write, or one it never wrote (just loaded, or empty).
    if (in_background) {
        // The worker has the store to itself until `finish_first_save`; the record is its own copy.
        first_save_ = std::async(std::launch::async, [store = repository_.get(), record = candidate] {
            return store->write(record, true) ? std::string() : store->last_error();
        });
    } else if (!repository_->write(candidate, true, &profile_)) {
        return _fail(repository_->last_error());
    }

    profile_ = std::move(candidate);
    _saved_revision = ProfileValue::whole_or(profile_, "revision", 0);
    for (const auto& [monster_id, folded] : merged) {
        const auto it = _bestiary_pending.find(monster_id);
        if (it == _bestiary_pending.end()) continue;
        it->second -= folded;
        if (it->second <= 0) _bestiary_pending.erase(it);
    }
    if (_bestiary_pending.empty()) _bestiary_elapsed = 0.0;
    last_error_.clear();
    if (notify) changed.emit();
    return true;
}

bool GameSession::save() {
    // Only a successful commit replaces the live profile, so after a failed one it still is the
    // last saved profile: there is nothing to restore.
    return _commit(profile_, true);
}

bool GameSession::_valid_profile(const Json& data, bool allow_legacy_weapon) const {
    return catalog_ && ProfileRules::valid(data, *catalog_, _equipment_by_item, allow_legacy_weapon);
}

std::shared_ptr<const PlayerDef> GameSession::selected_player() const {
    if (!catalog_) return nullptr;
    return catalog_->get<PlayerDef>(ProfileRules::selected_player_id(profile_, *catalog_));
}

bool GameSession::owns_player(std::string_view player_id) const {
    if (!catalog_) return false;
    const auto owned = profile_.find("owned_players");
    if (owned == profile_.end() || !owned->is_array()) return player_id == ProfileRules::default_player_id(*catalog_);
    return std::any_of(owned->begin(), owned->end(),
                       [&](const Json& id) { return id.is_string() && id.get_ref<const std::string&>() == player_id; });
}

std::shared_ptr<const EquipmentDef> GameSession::equipment_for(std::string_view item_id) const {
    const auto it = _equipment_by_item.find(item_id);
    return it == _equipment_by_item.end() ? nullptr : it->second;
}

std::int64_t GameSession::stash_capacity() const {
    return catalog_ ? ProfileRules::stash_capacity(*catalog_) : 0;
}

std::int64_t GameSession::_capacity(const PlayerDef& player, const Json& upgrades) const {
    return catalog_ ? ProfileRules::bag_capacity(*catalog_, player, upgrades) : 0;
}

std::int64_t GameSession::raid_capacity() const {
    if (raid.active) return raid.capacity;
    const auto player = selected_player();
    const auto upgrades = profile_.find("upgrades");
    return player ? _capacity(*player, upgrades == profile_.end() ? Json::object() : *upgrades) : 0;
}

std::int64_t GameSession::sign_in_today() const {
    std::int64_t offset = 0;
    if (catalog_) {
        if (const auto rule = catalog_->get<SignInRuleDef>("sign_in_default")) offset = rule->reset_utc_offset_minutes();
    }
    return SignInRules::day_of(_utc_now(), offset);
}

std::int64_t GameSession::_utc_now() const { return utc_clock ? utc_clock() : engine::Clock::utc_seconds(); }

std::shared_ptr<const ProfileDefaultDef> GameSession::_defaults() const {
    return catalog_ ? ProfileRules::defaults(*catalog_) : nullptr;
}

std::shared_ptr<const EconomyRuleDef> GameSession::_economy() const {
    if (!catalog_) return nullptr;
    const auto rows = catalog_->rows<EconomyRuleDef>();
    return rows.empty() ? nullptr : rows.front();
}

std::shared_ptr<const ConsumableDef> GameSession::_consumable(std::string_view item_id) const {
    if (!catalog_) return nullptr;
    for (const auto& row : catalog_->rows<ConsumableDef>()) {
        if (row->item_id() == item_id) return row;
    }
    return nullptr;
}

std::shared_ptr<const ItemEconomyDef> GameSession::_item_economy(std::string_view item_id) const {
    if (!catalog_) return nullptr;
    for (const auto& row : catalog_->rows<ItemEconomyDef>()) {
        if (row->item_id() == item_id) return row;
    }
    return nullptr;
}

bool GameSession::_deposit(Json& copy, std::string_view item_id, std::int64_t count, std::int64_t* stored) const {
    if (stored) *stored = 0;
    if (!catalog_) return false;
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    ItemList pending = InventoryStore::from_json(copy["pending_loot"]);
    const std::int64_t taken = InventoryStore::add(stash, item_id, count, stash_capacity(), *catalog_);
    const std::int64_t rest = count - taken;
    if (rest > 0 && InventoryStore::add(pending, item_id, rest, InventoryStore::UNLIMITED, *catalog_) < rest) {
        return false;
    }
    copy["stash"] = InventoryStore::to_json(stash);
    copy["pending_loot"] = InventoryStore::to_json(pending);
    if (stored) *stored = taken;
    return true;
}

void GameSession::_release_incompatible_weapon(Json& copy, const PlayerDef& player) const {
    if (!copy.contains("equipment") || !copy["equipment"].is_object()) return;
    Json& weapon = copy["equipment"]["weapon"];
    if (!weapon.is_string() || weapon.get_ref<const std::string&>().empty()) return;
    const auto row = equipment_for(weapon.get_ref<const std::string&>());
    if (!row || !ProfileRules::fits(*row, player)) weapon = "";
}

std::string GameSession::_profession_refusal(const EquipmentDef& row) const {
    const std::string profession = row.profession().is_string() ? row.profession().get<std::string>() : "";
    return Msg::filled(Msg::PROFESSION_ONLY, catalog_ ? catalog_->text("text_profession_" + profession) : profession);
}

bool GameSession::_profile_in_raid() const { return ProfileValue::flag_or(profile_, "active_raid", false); }

bool GameSession::_raid_active() const { return raid.active; }

bool GameSession::raid_available() const { return raid.active && !raid.settling; }

}  // namespace game
