#include "features/session/game_session.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "engine/core/package_files.h"
#include "engine/core/random_bytes.h"
#include "features/session/bestiary_rules.h"
#include "features/session/growth_rules.h"
#include "features/session/inventory_store.h"
#include "engine/core/numbers.h"
#include "features/session/profile_value.h"
#include "features/session/sale_rules.h"
#include "features/session/settings_rules.h"
#include "features/session/shop_rules.h"
#include "features/session/sign_in_rules.h"
#include "features/session/stat_rules.h"

namespace game {

namespace {

using engine::Json;

constexpr const char* NO_ECONOMY_RULE = "缺少经济规则配置";
constexpr const char* NO_PROFILE_DEFAULT = "缺少档案默认配置";
constexpr const char* BESTIARY_INVALID = "图鉴数据无效，未保存";
constexpr const char* PROFILE_INVALID = "档案数据无效，未保存";

constexpr const char* CANNOT_SELECT_PLAYER = "当前无法选择这只史莱姆";
constexpr const char* CANNOT_UPGRADE = "当前不能升级";
constexpr const char* NODE_UNLOCKED = "已解锁该节点";
constexpr const char* PREREQUISITE_LOCKED = "尚未满足前置条件";
constexpr const char* GROWTH_SHORT = "成长点不足";

constexpr const char* CANNOT_SORT_STASH = "对局中不能整理仓库";
constexpr const char* CANNOT_LOCK = "当前不能修改物品锁定";
constexpr const char* CANNOT_CHANGE_LOADOUT = "当前不能修改携带清单";
constexpr const char* LOADOUT_SHORT = "仓库数量不足，已装备物品会自动携带";
constexpr const char* LOADOUT_OVER_BAG = "超出局内背包容量";
constexpr const char* NOT_EQUIPPABLE = "此物品不可装备";
constexpr const char* PROFESSION_ONLY = "仅%s可装备此武器";
constexpr const char* NOTHING_TO_EQUIP = "没有可装备的库存，请先从携带清单移除一件";

constexpr const char* SELL_RESERVED = "可出售数量不足，装备和战备预留物品已保留";
constexpr const char* NOT_SELLABLE = "此物品不可出售";
constexpr const char* COUNT_SHORT = "数量不足";
constexpr const char* RARITY_SALE_STALE = "可出售物品已变化，请重新选择品质";
constexpr const char* STASH_SHORT = "仓库数量不足";
constexpr const char* COIN_CEILING = "金币已达保存上限";
constexpr const char* OFFER_UNAVAILABLE = "当前商品不可购买";
constexpr const char* PLAYER_ONCE = "角色只能购买一次";
constexpr const char* PLAYER_OWNED = "已拥有这只史莱姆";
constexpr const char* QUANTITY_TOO_LARGE = "购买数量过大";
constexpr const char* COINS_SHORT = "金币不足";
constexpr const char* STASH_FULL = "仓库空间不足，请先整理";
constexpr const char* CANNOT_EXCHANGE = "当前不能兑换";
constexpr const char* GEMS_SHORT = "钻石不足";

constexpr const char* UNKNOWN_SETTING = "未知设置";
constexpr const char* MAP_UNAVAILABLE = "地图不可用";
constexpr const char* MAP_LOCKED_IN_RAID = "对局中不能更换出发地图";
constexpr const char* TOWER_FLOOR_INVALID = "无效的到达层数";
constexpr const char* RIFT_FLOOR_INVALID = "裂隙试炼层数无效";

// Used where no rift rule is bound.
constexpr std::int64_t RIFT_BASE_DAMAGE = 20;

// The "%s" of a message filled with one text.
std::string filled(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    const auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

const Json& member_or_empty(const Json& object, const char* key) {
    static const Json empty = Json::object();
    if (!object.is_object()) return empty;
    const auto it = object.find(key);
    return it == object.end() ? empty : *it;
}

// Neither generator follows a raid's seed text; fresh entropy, or the clock when none is at hand.
std::uint32_t fresh_seed() {
    std::uint32_t seed = 0;
    if (engine::RandomBytes::fill(reinterpret_cast<std::uint8_t*>(&seed), sizeof seed)) return seed;
    return static_cast<std::uint32_t>(engine::Clock::monotonic_microseconds());
}

Json empty_raid() {
    return {{"active", false}, {"inventory", Json::array()}, {"hp", 0},      {"max_hp", 0},
            {"kills", 0},      {"elapsed", 0.0},             {"result", Json::object()}};
}

}  // namespace

GameSession::GameSession(std::shared_ptr<SaveFileSystem> files)
    : raid(empty_raid()),
      utc_clock(&engine::Clock::utc_seconds),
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

GameSession::~GameSession() = default;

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
    catalog_ = &config;
    profile_ = Json::object();
    _saved_profile = Json();
    rift_cards_->clear();
    rift_shield = 0;
    rift_shield_remaining = 0.0;
    _equipment_by_item = ProfileRules::equipment_index(config);

    save_path_ = path;
    repository_ = std::make_unique<SaveRepository>(
        path, [this](const Json& record) { return _valid_profile(record, false); }, files_);

    if (!_economy()) return _fail(NO_ECONOMY_RULE);
    // The pack's content rules promise this row; without it no profile can be judged or made.
    const auto defaults = _defaults();
    if (!defaults || !config.get<PlayerDef>(defaults->player_id())) return _fail(NO_PROFILE_DEFAULT);

    return repository_->exists() ? _load_existing() : _create_profile();
}

bool GameSession::_load_existing() {
    Json loaded;
    if (!repository_->load_best([this](const Json& record) { return _valid_profile(record, true); }, loaded)) {
        return _fail(repository_->last_error());
    }
    profile_ = loaded;
    _saved_profile = loaded;

    Json repaired = loaded;
    GrowthRules::migrate(repaired);
    if (!loaded.contains("sign_in") && !ProfileValue::text_or(loaded, "daily_claim", "").empty()) {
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
    for (const auto& row : catalog_->rows<StartingItemDef>()) _deposit(fresh, row->item_id(), row->count());

    // Each slot takes the first equipment row, in table order, that the stash holds and that fits.
    const auto starter = catalog_->get<PlayerDef>(player);
    const ItemList stash = InventoryStore::from_json(fresh["stash"]);
    for (const auto& row : catalog_->rows<EquipmentDef>()) {
        Json& slot = fresh["equipment"][row->slot()];
        if (slot != "" || InventoryStore::count_of(stash, row->item_id()) < 1) continue;
        if (ProfileRules::fits(*row, *starter)) slot = row->item_id();
    }
    return _commit(std::move(fresh), true);
}

bool GameSession::_commit(Json candidate, bool notify) {
    if (!catalog_ || !repository_) return _fail(PROFILE_INVALID);
    if (!BestiaryRules::valid(candidate, *catalog_)) return _fail(BESTIARY_INVALID);

    const auto merged = _bestiary_pending;
    if (!merged.empty()) {
        Json counts = candidate.contains("bestiary_counts") ? candidate["bestiary_counts"] : Json::object();
        for (const auto& [monster_id, pending] : merged) {
            const std::int64_t saved = ProfileValue::whole_or(counts, monster_id, 0);
            counts[monster_id] = std::min(BestiaryRules::MAX_COUNT, saved + pending);
        }
        candidate["bestiary_counts"] = std::move(counts);
    }
    candidate["revision"] = ProfileValue::whole_or(_saved_profile, "revision", 0) + 1;
    candidate["config_version"] = catalog_->config_version();

    if (!_valid_profile(candidate, false)) return _fail(PROFILE_INVALID);
    if (!repository_->write(candidate)) return _fail(repository_->last_error());

    profile_ = std::move(candidate);
    _saved_profile = profile_;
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
    if (_commit(profile_, true)) return true;
    if (!_saved_profile.is_null()) profile_ = _saved_profile;
    return false;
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
    if (ProfileValue::flag_or(raid, "active", false)) return ProfileValue::whole_or(raid, "capacity", 0);
    const auto player = selected_player();
    const auto upgrades = profile_.find("upgrades");
    return player ? _capacity(*player, upgrades == profile_.end() ? Json::object() : *upgrades) : 0;
}

std::int64_t GameSession::sign_in_today() const {
    std::int64_t offset = 0;
    if (catalog_) {
        if (const auto rule = catalog_->get<SignInRuleDef>("sign_in_default")) offset = rule->reset_utc_offset_minutes();
    }
    return SignInRules::day_of(utc_clock ? utc_clock() : engine::Clock::utc_seconds(), offset);
}

bool GameSession::_raid_available() const {
    return ProfileValue::flag_or(raid, "active", false) && !ProfileValue::flag_or(raid, "settling", false);
}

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

std::int64_t GameSession::_deposit(Json& copy, std::string_view item_id, std::int64_t count) const {
    if (!catalog_) return 0;
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    ItemList pending = InventoryStore::from_json(copy["pending_loot"]);
    const std::int64_t stored = InventoryStore::add(stash, item_id, count, stash_capacity(), *catalog_);
    InventoryStore::add(pending, item_id, count - stored, InventoryStore::UNLIMITED, *catalog_);
    copy["stash"] = InventoryStore::to_json(stash);
    copy["pending_loot"] = InventoryStore::to_json(pending);
    return stored;
}

void GameSession::_release_incompatible_weapon(Json& copy, const PlayerDef& player) const {
    if (!copy.contains("equipment") || !copy["equipment"].is_object()) return;
    Json& weapon = copy["equipment"]["weapon"];
    if (!weapon.is_string() || weapon.get_ref<const std::string&>().empty()) return;
    const auto row = equipment_for(weapon.get_ref<const std::string&>());
    if (!row || !ProfileRules::fits(*row, player)) weapon = "";
}

void GameSession::_forget_unusable_quick_potion() {
    const std::string potion = ProfileValue::text_or(raid, "quick_potion_id", "");
    if (potion.empty()) return;
    const bool usable = _raid_available() && ProfileValue::whole_or(raid, "hp", 0) > 0 &&
                        InventoryStore::count_of(InventoryStore::from_json(raid.value("inventory", Json::array())),
                                                 potion) > 0;
    if (!usable) raid["quick_potion_id"] = "";
}

bool GameSession::_profile_in_raid() const { return ProfileValue::flag_or(profile_, "active_raid", false); }

bool GameSession::_raid_active() const { return ProfileValue::flag_or(raid, "active", false); }

// ---- Roster, stats and growth tree ----

bool GameSession::select_player(std::string_view player_id) {
    if (!catalog_ || _profile_in_raid() || !owns_player(player_id)) return _fail(CANNOT_SELECT_PLAYER);
    const auto player = catalog_->get<PlayerDef>(player_id);
    if (!player) return _fail(CANNOT_SELECT_PLAYER);
    if (ProfileRules::selected_player_id(profile_, *catalog_) == player_id) {
        last_error_.clear();
        return true;
    }
    Json copy = profile_;
    copy["selected_player_id"] = std::string(player_id);
    _release_incompatible_weapon(copy, *player);
    return _commit(std::move(copy));
}

bool GameSession::can_equip_item(std::string_view item_id) const {
    const auto row = equipment_for(item_id);
    const auto player = selected_player();
    return row && player && ProfileRules::fits(*row, *player);
}

std::optional<PlayerStats> GameSession::player_stats(std::string_view player_id) const {
    if (!catalog_) return std::nullopt;
    const auto player = player_id.empty() ? selected_player() : catalog_->get<PlayerDef>(player_id);
    if (!player) return std::nullopt;
    const bool in_raid = _raid_active();
    const Json& worn = member_or_empty(in_raid ? raid : profile_, "equipment");
    PlayerStats stats =
        StatRules::camp_stats(*catalog_, *player, _equipment_by_item, worn, member_or_empty(profile_, "upgrades"));
    if (in_raid) {
        stats.max_hp = engine::Numbers::round_half_away(static_cast<double>(stats.max_hp) *
                                                        (1.0 + rift_cards_->value("health")));
        stats.move_speed *= 1.0 + rift_cards_->value("speed");
    }
    return stats;
}

std::int64_t GameSession::player_skill_damage(const SkillDef& skill, std::int64_t damage_bonus) const {
    const auto effect = catalog_ ? catalog_->get_effect(skill.effect_id()) : nullptr;
    std::int64_t raw = 0;
    if (!engine::Numbers::checked_add(effect ? effect->amount() : 0, damage_bonus, raw)) {
        raw = damage_bonus < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    if (!_raid_active()) return raw;
    return engine::Numbers::round_half_away(static_cast<double>(raw) * rift_damage_multiplier());
}

double GameSession::rift_damage_multiplier() const {
    if (!_raid_active()) return 1.0;
    return 1.0 + rift_cards_->value("power");
}

double GameSession::rift_radius_multiplier() const {
    if (!_raid_active()) return 1.0;
    return 1.0 + rift_cards_->value("area");
}

double GameSession::rift_cooldown(double seconds, bool basic) const {
    if (!_raid_active()) return seconds;
    return seconds * (1.0 - rift_cards_->value(basic ? "haste" : "cooldown"));
}

std::int64_t GameSession::rift_auto_damage(std::int64_t value_bp) const {
    const auto rule = rift_cards_->rule();
    const std::int64_t base = rule ? rule->base_damage() : RIFT_BASE_DAMAGE;
    const std::int64_t bonus = ProfileValue::whole_or(member_or_empty(raid, "stats"), "damage_bonus", 0);
    const double scaled = (static_cast<double>(base) + static_cast<double>(bonus)) * static_cast<double>(value_bp) /
                          static_cast<double>(engine::Numbers::BASIS_POINTS) * rift_damage_multiplier();
    return std::max<std::int64_t>(1, engine::Numbers::round_half_away(scaled));
}

std::int64_t GameSession::rift_heal(std::int64_t amount) const {
    if (!_raid_active()) return amount;
    return engine::Numbers::round_half_away(static_cast<double>(amount) * (1.0 + rift_cards_->value("healing")));
}

std::int64_t GameSession::growth_bonus(std::string_view stat) const {
    return catalog_ ? GrowthRules::bonus(*catalog_, member_or_empty(profile_, "upgrades"), stat) : 0;
}

bool GameSession::upgrade(std::string_view upgrade_id) {
    const auto row = catalog_ ? catalog_->get<UpgradeDef>(upgrade_id) : nullptr;
    if (!row || _profile_in_raid()) return _fail(CANNOT_UPGRADE);
    const Json& upgrades = member_or_empty(profile_, "upgrades");
    if (GrowthRules::unlocked(upgrades, upgrade_id)) return _fail(NODE_UNLOCKED);
    if (!GrowthRules::is_open(*catalog_, upgrades, upgrade_id)) return _fail(PREREQUISITE_LOCKED);
    const std::int64_t growth = ProfileValue::whole_or(profile_, "growth", 0);
    if (growth < row->cost()) return _fail(GROWTH_SHORT);
    Json copy = profile_;
    copy["growth"] = growth - row->cost();
    copy["upgrades"][std::string(upgrade_id)] = true;
    return _commit(std::move(copy));
}

// ---- The stash in the camp ----

std::int64_t GameSession::item_count(const Json& list, std::string_view item_id) {
    return InventoryStore::count_of(InventoryStore::from_json(list), item_id);
}

std::int64_t GameSession::inventory_slots(const Json& list) {
    return list.is_array() ? static_cast<std::int64_t>(list.size()) : 0;
}

bool GameSession::sort_stash() {
    if (!catalog_ || _profile_in_raid()) return _fail(CANNOT_SORT_STASH);
    Json copy = profile_;
    const ItemList sorted = InventoryStore::normalized(InventoryStore::from_json(copy["stash"]), *catalog_);
    copy["stash"] = InventoryStore::to_json(sorted);
    return _commit(std::move(copy));
}

bool GameSession::is_item_locked(std::string_view item_id) const {
    return ProfileValue::flag_or(member_or_empty(profile_, "locked_items"), item_id, false);
}

bool GameSession::set_item_locked(std::string_view item_id, bool locked) {
    if (!catalog_ || !catalog_->get_item(item_id) || ProfileValue::flag_or(raid, "settling", false)) {
        return _fail(CANNOT_LOCK);
    }
    Json copy = profile_;
    if (locked) {
        if (!copy.contains("locked_items") || !copy["locked_items"].is_object()) copy["locked_items"] = Json::object();
        copy["locked_items"][std::string(item_id)] = true;
    } else if (copy.contains("locked_items") && copy["locked_items"].is_object()) {
        copy["locked_items"].erase(std::string(item_id));
    }
    return _commit(std::move(copy));
}

std::int64_t GameSession::sellable_count(std::string_view item_id) const {
    return SaleRules::sellable_count(profile_, item_id);
}

bool GameSession::set_loadout(std::string_view item_id, std::int64_t count) {
    if (!catalog_ || _profile_in_raid() || count < 0 || !catalog_->get_item(item_id)) {
        return _fail(CANNOT_CHANGE_LOADOUT);
    }
    const Json& worn = member_or_empty(profile_, "equipment");
    const bool equipped = ProfileValue::text_or(worn, "weapon", "") == item_id ||
                          ProfileValue::text_or(worn, "armor", "") == item_id;
    // Worn pieces travel besides the loadout, so they cannot be planned twice.
    const std::int64_t stash = item_count(member_or_empty(profile_, "stash"), item_id);
    if (stash < count || (equipped && stash - count < 1)) return _fail(LOADOUT_SHORT);

    Json copy = profile_;
    ItemList loadout = InventoryStore::from_json(copy["loadout"]);
    InventoryStore::remove(loadout, item_id, InventoryStore::count_of(loadout, item_id));
    if (count > 0) InventoryStore::add(loadout, item_id, count, InventoryStore::UNLIMITED, *catalog_);
    if (static_cast<std::int64_t>(loadout.size()) > raid_capacity()) return _fail(LOADOUT_OVER_BAG);
    copy["loadout"] = InventoryStore::to_json(loadout);
    return _commit(std::move(copy));
}

bool GameSession::equip(std::string_view item_id) {
    const auto row = equipment_for(item_id);
    if (!catalog_ || !row || _profile_in_raid()) return _fail(NOT_EQUIPPABLE);
    const auto player = selected_player();
    if (!player || !ProfileRules::fits(*row, *player)) {
        const std::string profession = row->profession().is_string() ? row->profession().get<std::string>() : "";
        return _fail(filled(PROFESSION_ONLY, catalog_->text("text_profession_" + profession)));
    }
    const std::int64_t planned = item_count(member_or_empty(profile_, "loadout"), item_id);
    if (item_count(member_or_empty(profile_, "stash"), item_id) <= planned) return _fail(NOTHING_TO_EQUIP);
    Json copy = profile_;
    copy["equipment"][row->slot()] = std::string(item_id);
    return _commit(std::move(copy));
}

// ---- Shop, sales and the gem exchange ----

bool GameSession::buy(std::string_view offer_id, std::int64_t quantity) {
    const auto offer = catalog_ ? catalog_->get<ShopOfferDef>(offer_id) : nullptr;
    if (!offer || !ShopRules::well_formed(*offer) || _profile_in_raid() || quantity < 1 ||
        quantity > ShopRules::MAX_QUANTITY) {
        return _fail(OFFER_UNAVAILABLE);
    }
    const bool unlock = offer->category() == "slime";
    if (unlock && quantity != 1) return _fail(PLAYER_ONCE);
    if (unlock && owns_player(offer->player_id().get_ref<const std::string&>())) return _fail(PLAYER_OWNED);
    std::int64_t cost = 0;
    std::int64_t count = 0;
    if (!ShopRules::totals(*offer, quantity, cost, count) || count > ShopRules::MAX_COUNT) {
        return _fail(QUANTITY_TOO_LARGE);
    }
    const std::int64_t coins = ProfileValue::whole_or(profile_, "coins", 0);
    if (coins < cost) return _fail(COINS_SHORT);

    Json copy = profile_;
    if (unlock) {
        ShopRules::unlock_player(copy, offer->player_id().get<std::string>(),
                                 ProfileRules::selected_player_id(profile_, *catalog_),
                                 ProfileRules::default_player_id(*catalog_));
    } else {
        // All or nothing: a stash that cannot take every unit sells none.
        ItemList stash = InventoryStore::from_json(copy["stash"]);
        const std::string& item_id = offer->item_id().get_ref<const std::string&>();
        if (InventoryStore::add(stash, item_id, count, stash_capacity(), *catalog_) < count) return _fail(STASH_FULL);
        copy["stash"] = InventoryStore::to_json(stash);
    }
    copy["coins"] = coins - cost;
    if (!_commit(std::move(copy))) return false;
    purchase_completed.emit();
    return true;
}

bool GameSession::_sale_value(std::int64_t base_coins, SaleQuote& quote) const {
    const std::int64_t carried = ProfileValue::whole_or(profile_, "sale_remainder", 0);
    return SaleRules::price(base_coins, growth_bonus("sale_percent"), carried, quote);
}

bool GameSession::_credit_sale(Json& copy, const SaleQuote& quote) const {
    std::int64_t coins = 0;
    if (!engine::Numbers::checked_add(ProfileValue::whole_or(copy, "coins", 0), quote.coins, coins) ||
        coins > ProfileValue::MAX_EXACT) {
        return false;
    }
    copy["coins"] = coins;
    copy["sale_remainder"] = quote.remainder;
    return true;
}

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
    if (!catalog_ || _profile_in_raid() || count < 1 || count > sellable_count(item_id)) return _fail(SELL_RESERVED);
    if (!_item_economy(item_id)) return _fail(NOT_SELLABLE);
    const auto quote = item_sale_quote(item_id, count);
    if (!quote) return _fail(COIN_CEILING);
    Json copy = profile_;
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    if (!InventoryStore::remove(stash, item_id, count)) return _fail(COUNT_SHORT);
    copy["stash"] = InventoryStore::to_json(stash);
    if (!_credit_sale(copy, *quote)) return _fail(COIN_CEILING);
    return _commit(std::move(copy));
}

bool GameSession::_rarity_quote(std::string_view rarity_id, SaleQuote& quote) const {
    quote = SaleQuote();
    if (!catalog_) return true;
    std::int64_t base = 0;
    for (const auto& row : catalog_->rows<ItemEconomyDef>()) {
        const auto item = catalog_->get_item(row->item_id());
        if (!item || item->rarity_id() != rarity_id || !SaleRules::sold_in_bulk(item->category()) ||
            is_item_locked(item->id()) || quote.items.count(item->id())) {
            continue;
        }
        const std::int64_t sellable = sellable_count(item->id());
        if (sellable < 1) continue;
        std::int64_t price = 0;
        if (!engine::Numbers::checked_mul(sellable, row->sell_price(), price) ||
            !engine::Numbers::checked_add(base, price, base) ||
            !engine::Numbers::checked_add(quote.count, sellable, quote.count)) {
            quote = SaleQuote();
            return false;
        }
        quote.items[item->id()] = sellable;
    }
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
    if (!catalog_ || _profile_in_raid()) return _fail(RARITY_SALE_STALE);
    SaleQuote fresh;
    if (!_rarity_quote(rarity_id, fresh)) return _fail(COIN_CEILING);
    if (fresh.count < 1 || !(fresh == preview)) return _fail(RARITY_SALE_STALE);
    Json copy = profile_;
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    for (const auto& [item_id, count] : fresh.items) {
        if (!InventoryStore::remove(stash, item_id, count)) return _fail(STASH_SHORT);
    }
    copy["stash"] = InventoryStore::to_json(stash);
    if (!_credit_sale(copy, fresh)) return _fail(COIN_CEILING);
    return _commit(std::move(copy));
}

bool GameSession::exchange_coins(std::int64_t amount) {
    const auto rule = catalog_ ? catalog_->get<CurrencyExchangeDef>(ShopRules::EXCHANGE_ID) : nullptr;
    if (!rule || _profile_in_raid() || amount < 1) return _fail(CANNOT_EXCHANGE);
    const std::int64_t gems = ProfileValue::whole_or(profile_, "gems", 0);
    if (amount > gems / rule->gem_cost()) return _fail(GEMS_SHORT);
    std::int64_t reward = 0;
    std::int64_t coins = 0;
    if (!engine::Numbers::checked_mul(amount, rule->coin_reward(), reward) ||
        !engine::Numbers::checked_add(ProfileValue::whole_or(profile_, "coins", 0), reward, coins) ||
        coins > ProfileValue::MAX_EXACT) {
        return _fail(COIN_CEILING);
    }
    Json copy = profile_;
    copy["gems"] = gems - amount * rule->gem_cost();  // at most `gems`, so it cannot overflow
    copy["coins"] = coins;
    return _commit(std::move(copy));
}

// ---- Settings, the departure map and the floor records ----

bool GameSession::set_setting(std::string_view key, const Json& value) {
    if (!SettingsRules::known_key(key)) return _fail(UNKNOWN_SETTING);
    Json copy = profile_;
    // The profile check judges the value's type and range.
    copy["settings"][std::string(key)] = value;
    return _commit(std::move(copy));
}

std::string GameSession::selected_map() const {
    return ProfileValue::text_or(profile_, "selected_map_id", SettingsRules::DEFAULT_MAP);
}

bool GameSession::select_map(std::string_view map_id) {
    if (!catalog_ || !SettingsRules::selectable_map(*catalog_, map_id)) return _fail(MAP_UNAVAILABLE);
    if (_profile_in_raid()) return _fail(MAP_LOCKED_IN_RAID);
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
    return _record_floor("map_tower", "highest_tower_floor", floor_number, TOWER_FLOOR_INVALID, false);
}

bool GameSession::record_rift_floor(std::int64_t floor_number) {
    return _record_floor("map_rift", "highest_rift_floor", floor_number, RIFT_FLOOR_INVALID, true);
}

bool GameSession::_record_floor(std::string_view map_id, std::string_view key, std::int64_t floor_number,
                                const char* refusal, bool notify) {
    if (!_raid_active() || ProfileValue::text_or(raid, "map_id", "") != map_id ||
        floor_number < 1 || floor_number > ProfileRules::FLOOR_CAP) {
        return _fail(refusal);
    }
    if (floor_number <= ProfileValue::whole_or(profile_, key, 0)) {
        last_error_.clear();
        return true;
    }
    Json copy = profile_;
    copy[std::string(key)] = floor_number;
    return _commit(std::move(copy), notify);
}

}  // namespace game
