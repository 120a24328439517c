#include "features/session/game_session.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/package_files.h"
#include "engine/core/random_bytes.h"
#include "features/session/bestiary_rules.h"
#include "features/session/death_loot.h"
#include "features/session/growth_rules.h"
#include "features/session/inventory_store.h"
#include "engine/core/numbers.h"
#include "features/session/potion_rules.h"
#include "features/session/profile_value.h"
#include "features/session/sale_rules.h"
#include "features/session/settings_rules.h"
#include "features/session/shop_rules.h"
#include "features/session/sign_in_rules.h"
#include "features/session/stat_rules.h"
// Camp rewards
#include <cmath>

#include "features/session/ad_rules.h"
#include "features/session/collection_rules.h"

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
    _potion_statuses.clear();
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
    return SignInRules::day_of(utc_clock ? utc_clock() : engine::Clock::utc_seconds(), offset);
}

bool GameSession::_raid_available() const {
    return raid.active && !raid.settling;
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
    if (raid.quick_potion_id.empty()) return;
    const bool usable =
        _raid_available() && raid.hp > 0 && InventoryStore::count_of(raid.inventory, raid.quick_potion_id) > 0;
    if (!usable) raid.quick_potion_id.clear();
}

bool GameSession::_profile_in_raid() const { return ProfileValue::flag_or(profile_, "active_raid", false); }

bool GameSession::_raid_active() const { return raid.active; }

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
    const Json raid_worn = {{"weapon", raid.equipment.weapon}, {"armor", raid.equipment.armor}};
    const Json& worn = in_raid ? raid_worn : member_or_empty(profile_, "equipment");
    PlayerStats stats =
        StatRules::camp_stats(*catalog_, *player, _equipment_by_item, worn, member_or_empty(profile_, "upgrades"));
    if (in_raid) {
        stats.max_hp = engine::Numbers::round_half_away(static_cast<double>(stats.max_hp) *
                                                        (1.0 + rift_cards_->value("health")));
        stats.move_speed *= 1.0 + rift_cards_->value("speed");
        stats = _potion_statuses.apply_stats(stats);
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
    return (1.0 + rift_cards_->value("power")) * _potion_statuses.attack_multiplier();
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
    const std::int64_t bonus = raid.stats.damage_bonus;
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
    if (!catalog_ || !catalog_->get_item(item_id) || raid.settling) {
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
    if (!_raid_active() || raid.map_id != map_id ||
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

// ---- Camp rewards: summons, bestiary, collection room, seven-day sign-in, rewarded ads ----

namespace {

constexpr const char* CANNOT_SUMMON = "当前无法召唤";
constexpr const char* SUMMON_COINS_SHORT = "金币不足，召唤需要 %d 金币";
constexpr const char* SUMMON_REWARDS_INVALID = "召唤奖励配置无效";
constexpr const char* SUMMON_REWARD_UNKNOWN = "未知的召唤奖励";
constexpr const char* CANNOT_REDEEM = "当前无法兑换";
constexpr const char* STONES_SHORT = "兑换石不足";

constexpr const char* BESTIARY_CLAIM_IN_RAID = "请在大厅领取图鉴奖励";
constexpr const char* BESTIARY_REWARD_MISSING = "图鉴奖励不存在";
constexpr const char* BESTIARY_REWARD_CLAIMED = "该阶段奖励已经领取";
constexpr const char* BESTIARY_KILLS_SHORT = "击杀数量尚未达标";

constexpr const char* DISPLAY_IN_RAID = "请在大厅陈列收藏品";
constexpr const char* WITHDRAW_IN_RAID = "请在大厅取回收藏品";
constexpr const char* COLLECTION_CLAIM_IN_RAID = "请在大厅领取收藏收益";
constexpr const char* COLLECTIBLE_MISSING = "收藏品不存在";
constexpr const char* COLLECTION_INVALID = "收藏室数据无效";
constexpr const char* DISPLAYED_ONCE = "每种收藏品只能陈列一件";
constexpr const char* NOTHING_TO_DISPLAY = "仓库中没有可陈列的收藏品，战备预留已保留";
constexpr const char* COLLECTIBLE_SHORT = "收藏品库存不足";
constexpr const char* NOT_DISPLAYED = "该收藏品尚未陈列";
constexpr const char* INCOME_BELOW_ONE = "收益尚不足1金币";

constexpr const char* SIGN_IN_IN_RAID = "请在大厅签到";
constexpr const char* AD_PENDING = "请先完成当前广告或奖励领取";
constexpr const char* SIGN_IN_BLOCKED = "设备日期早于签到记录，请检查时间";
constexpr const char* SIGNED_IN_TODAY = "今日已领取";
constexpr const char* SIGN_IN_REWARD_MISSING = "签到奖励配置不存在";
constexpr const char* MAKEUP_NOT_ALLOWED = "只能补签本轮已经错过的日期";
constexpr const char* MAKEUP_CYCLE_MISMATCH = "补签周期记录异常";
constexpr const char* MAKEUP_ALREADY_CLAIMED = "此日期已经签到";

constexpr const char* AD_LIMIT_REACHED = "今日观看次数已用完";
constexpr const char* AD_UNAVAILABLE = "广告暂不可用，请稍后再试";
constexpr const char* AD_TICKET_STALE = "广告奖励凭据已失效";
constexpr const char* AD_ALREADY_GRANTED = "此广告奖励已领取";

// Balances stay within what a profile keeps exactly (the profile check refuses more).
constexpr const char* GEM_CEILING = "钻石已达保存上限";
constexpr const char* STONE_CEILING = "兑换石已达保存上限";

std::string with_number(std::string_view pattern, std::int64_t value) {
    std::string out(pattern);
    const auto at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(value));
    return out;
}

// copy[key] += amount, refused (copy untouched) when the balance would leave 0..2^53-1.
bool credit(Json& copy, const char* key, std::int64_t amount) {
    std::int64_t total = 0;
    if (!engine::Numbers::checked_add(ProfileValue::whole_or(copy, key, 0), amount, total) || total < 0 ||
        total > ProfileValue::MAX_EXACT) {
        return false;
    }
    copy[key] = total;
    return true;
}

bool displays(const Json& profile, std::string_view entry_id) {
    const auto ids = CollectionRules::displayed(member_or_empty(profile, "collection"));
    return std::find(ids.begin(), ids.end(), entry_id) != ids.end();
}

}  // namespace

std::int64_t GameSession::_utc_now() const { return utc_clock ? utc_clock() : engine::Clock::utc_seconds(); }

// -- Summons --

SummonRules::Rewards GameSession::summon_batch(std::string_view pool_id, std::int64_t draw_count) {
    const auto pool = catalog_ ? catalog_->get<SummonPoolDef>(pool_id) : nullptr;
    if (_profile_in_raid() || !pool || (draw_count != 1 && draw_count != 10)) {
        _fail(CANNOT_SUMMON);
        return {};
    }
    std::int64_t cost = 0;
    if (!engine::Numbers::checked_mul(pool->coin_cost(), draw_count, cost))
        cost = std::numeric_limits<std::int64_t>::max();
    const std::int64_t coins = ProfileValue::whole_or(profile_, "coins", 0);
    if (coins < cost) {
        _fail(with_number(SUMMON_COINS_SHORT, cost));
        return {};
    }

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
        const auto row = SummonRules::choose(entries, misses + 1 >= pool->pity_limit(), _summon_rng);
        if (!row) return refuse(SUMMON_REWARDS_INVALID);
        const std::string& kind = row->reward_kind();
        if (kind == "stone") {
            if (!credit(copy, "summon_stones", row->count())) return refuse(STONE_CEILING);
            copy["summon_misses"].erase(pool_key);
        } else if (kind == "coins") {
            if (!credit(copy, "coins", row->count())) return refuse(COIN_CEILING);
        } else if (kind == "item") {
            if (!row->item_id().is_string() ||
                !catalog_->get_item(row->item_id().get_ref<const std::string&>())) {
                return refuse(SUMMON_REWARDS_INVALID);
            }
            _deposit(copy, row->item_id().get_ref<const std::string&>(), row->count());
        } else {
            return refuse(SUMMON_REWARD_UNKNOWN);
        }
        if (kind != "stone") copy["summon_misses"][pool_key] = misses + 1;
        drawn.push_back(row);
    }
    if (!_commit(std::move(copy))) {
        _summon_rng = before;
        return {};
    }
    return drawn;
}

std::shared_ptr<const SummonRewardDef> GameSession::summon(std::string_view pool_id) {
    const auto drawn = summon_batch(pool_id, 1);
    return drawn.empty() ? nullptr : drawn.front();
}

std::int64_t GameSession::summon_remaining(const SummonPoolDef& pool) const {
    return pool.pity_limit() -
           ProfileValue::whole_or(member_or_empty(profile_, "summon_misses"), pool.id(), 0);
}

bool GameSession::redeem_summon(std::string_view offer_id) {
    const auto offer = catalog_ ? catalog_->get<SummonExchangeDef>(offer_id) : nullptr;
    if (_profile_in_raid() || !offer) return _fail(CANNOT_REDEEM);
    if (owns_player(offer->player_id())) return _fail(PLAYER_OWNED);
    const std::int64_t stones = ProfileValue::whole_or(profile_, "summon_stones", 0);
    if (stones < offer->stone_cost()) return _fail(STONES_SHORT);
    Json copy = profile_;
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
    if (previous < BestiaryRules::MAX_COUNT) ++_bestiary_pending[std::string(monster_id)];
    if (previous == 0) bestiary_discovered.emit(std::string(monster_id));
}

void GameSession::tick_bestiary(double delta) {
    if (_bestiary_pending.empty()) {
        _bestiary_elapsed = 0.0;
        return;
    }
    if (std::isfinite(delta) && delta > 0.0) _bestiary_elapsed += delta;
    if (!engine::Numbers::time_reached(_bestiary_elapsed, BESTIARY_SAVE_SECONDS)) return;
    _bestiary_elapsed = 0.0;
    flush_bestiary();
}

bool GameSession::flush_bestiary() {
    if (_bestiary_pending.empty()) return true;
    if (_commit(profile_, false)) return true;
    bestiary_save_failed.emit(last_error_);
    return false;
}

bool GameSession::claim_bestiary_reward(std::string_view reward_id) {
    if (_profile_in_raid() || _raid_active()) return _fail(BESTIARY_CLAIM_IN_RAID);
    const auto reward = catalog_ ? catalog_->get<BestiaryRewardDef>(reward_id) : nullptr;
    if (!reward) return _fail(BESTIARY_REWARD_MISSING);
    if (BestiaryRules::claimed(profile_, reward_id)) return _fail(BESTIARY_REWARD_CLAIMED);
    // Only saved kills count; every commit saves the pending ones.
    if (!BestiaryRules::claimable(profile_, *catalog_, *reward)) return _fail(BESTIARY_KILLS_SHORT);
    Json copy = profile_;
    if (!credit(copy, "coins", reward->coins())) return _fail(COIN_CEILING);
    if (!copy.contains("bestiary_claimed")) copy["bestiary_claimed"] = Json::array();
    copy["bestiary_claimed"].push_back(std::string(reward_id));
    if (!_commit(std::move(copy))) return false;
    reward_claimed.emit();
    return true;
}

// -- Collection room --

CollectionView GameSession::collection_view() const {
    return catalog_ ? CollectionRules::view(profile_, *catalog_, _utc_now()) : CollectionView();
}

bool GameSession::display_collection(std::string_view entry_id) {
    if (_profile_in_raid() || _raid_active()) return _fail(DISPLAY_IN_RAID);
    const auto entry = catalog_ ? catalog_->get<CollectionEntryDef>(entry_id) : nullptr;
    if (!entry) return _fail(COLLECTIBLE_MISSING);
    if (!CollectionRules::rule(*catalog_) || !CollectionRules::valid(profile_, *catalog_)) {
        return _fail(COLLECTION_INVALID);
    }
    if (displays(profile_, entry_id)) return _fail(DISPLAYED_ONCE);
    if (sellable_count(entry->item_id()) < 1) return _fail(NOTHING_TO_DISPLAY);

    Json copy = profile_;
    // The time so far is credited at the old total.
    CollectionRules::accrue(copy, *catalog_, _utc_now());
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    if (!InventoryStore::remove(stash, entry->item_id(), 1)) return _fail(COLLECTIBLE_SHORT);
    copy["stash"] = InventoryStore::to_json(stash);
    copy["collection"]["displayed"].push_back(std::string(entry_id));
    return _commit(std::move(copy));
}

bool GameSession::withdraw_collection(std::string_view entry_id) {
    if (_profile_in_raid() || _raid_active()) return _fail(WITHDRAW_IN_RAID);
    const auto entry = catalog_ ? catalog_->get<CollectionEntryDef>(entry_id) : nullptr;
    if (!entry) return _fail(COLLECTIBLE_MISSING);
    if (!CollectionRules::rule(*catalog_) || !CollectionRules::valid(profile_, *catalog_)) {
        return _fail(COLLECTION_INVALID);
    }
    if (!displays(profile_, entry_id)) return _fail(NOT_DISPLAYED);

    Json copy = profile_;
    CollectionRules::accrue(copy, *catalog_, _utc_now());
    Json kept = Json::array();
    for (const auto& id : CollectionRules::displayed(copy["collection"])) {
        if (id != entry_id) kept.push_back(id);
    }
    copy["collection"]["displayed"] = std::move(kept);
    _deposit(copy, entry->item_id(), 1);
    return _commit(std::move(copy));
}

bool GameSession::claim_collection_income() {
    if (_profile_in_raid() || _raid_active()) return _fail(COLLECTION_CLAIM_IN_RAID);
    const std::int64_t denominator = catalog_ ? CollectionRules::denominator(*catalog_) : 0;
    if (denominator <= 0 || !CollectionRules::valid(profile_, *catalog_)) return _fail(COLLECTION_INVALID);

    Json copy = profile_;
    CollectionRules::accrue(copy, *catalog_, _utc_now());
    Json& ledger = copy["collection"];
    const std::int64_t units = ProfileValue::whole_or(ledger, "income_units", 0);
    const std::int64_t coins = units / denominator;
    // Nothing is saved, so the next accrual covers the same interval again.
    if (coins == 0) return _fail(INCOME_BELOW_ONE);
    if (!credit(copy, "coins", coins)) return _fail(COIN_CEILING);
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
    if (_profile_in_raid()) return _fail(SIGN_IN_IN_RAID);
    if (ad_request_pending()) return _fail(AD_PENDING);
    const SignInView view = sign_in_view();
    if (view.blocked) return _fail(SIGN_IN_BLOCKED);
    if (view.statuses[static_cast<std::size_t>(view.day - 1)] != "today") return _fail(SIGNED_IN_TODAY);
    const auto reward = sign_in_reward(view.day);
    if (!reward) return _fail(SIGN_IN_REWARD_MISSING);

    Json copy = profile_;
    Json state = view.state;
    // The first claim starts cycle 0 on today, as its day 1.
    if (!view.started) state["origin"] = view.today;
    state["claims"][std::to_string(view.day)] = "normal";
    copy["sign_in"] = std::move(state);
    copy["daily_claim"] = SignInRules::date_string(view.today);
    if (!credit(copy, "coins", reward->coins)) return _fail(COIN_CEILING);
    if (!credit(copy, "gems", reward->gems)) return _fail(GEM_CEILING);
    if (!_commit(std::move(copy))) return false;
    reward_claimed.emit();
    return true;
}

bool GameSession::_grant_makeup(Json& copy, const Json& target, std::string_view grant_day) {
    std::int64_t granted = 0;
    const std::int64_t today = sign_in_today();
    if (!SignInRules::day_number(grant_day, granted)) granted = today;
    Json state = SignInRules::state(copy, std::max(today, granted));
    const std::int64_t target_cycle = ProfileValue::whole_or(target, "cycle", 0);
    const std::int64_t cycle = ProfileValue::whole_or(state, "cycle", 0);
    if (ProfileValue::whole_or(state, "origin", -1) != ProfileValue::whole_or(target, "origin", -1) ||
        cycle < target_cycle) {
        return _fail(MAKEUP_CYCLE_MISMATCH);
    }
    if (cycle == target_cycle) {
        const std::string day = std::to_string(ProfileValue::whole_or(target, "day", 0));
        if (state["claims"].contains(day)) return _fail(MAKEUP_ALREADY_CLAIMED);
        state["claims"][day] = "makeup";
    }
    // A later cycle has begun meanwhile: nothing to mark, but the view was watched and is paid.
    copy["sign_in"] = std::move(state);
    const Json& reward = member_or_empty(target, "reward");
    if (!credit(copy, "coins", ProfileValue::whole_or(reward, "coins", 0))) return _fail(COIN_CEILING);
    if (!credit(copy, "gems", ProfileValue::whole_or(reward, "gems", 0))) return _fail(GEM_CEILING);
    return true;
}

// -- Rewarded ads --

std::string GameSession::ad_day(const RewardedAdDef& placement) const {
    return AdRules::day(placement, _utc_now());
}

std::int64_t GameSession::ad_remaining(std::string_view placement_id) const {
    const auto placement = catalog_ ? catalog_->get<RewardedAdDef>(placement_id) : nullptr;
    return placement ? AdRules::remaining(profile_, *placement, ad_day(*placement)) : 0;
}

bool GameSession::ad_request_pending() const { return !_ad_request.is_null(); }

void GameSession::_end_ad_request() { _ad_request = Json(); }

std::string GameSession::begin_rewarded_ad(std::string_view placement_id, std::int64_t target_day) {
    if (_profile_in_raid() || ad_request_pending()) {
        _fail(AD_PENDING);
        return {};
    }
    const auto placement = catalog_ ? catalog_->get<RewardedAdDef>(placement_id) : nullptr;
    if (!placement || ad_remaining(placement_id) <= 0) {
        _fail(AD_LIMIT_REACHED);
        return {};
    }
    Json target = Json::object();
    if (placement->reward_kind() == "sign_in_makeup") {
        const auto rule = catalog_->get<SignInRuleDef>("sign_in_default");
        const SignInView view = sign_in_view();
        if (!rule || rule->makeup_ad_id() != placement_id || view.blocked || target_day < 1 ||
            target_day >= view.day || view.statuses[static_cast<std::size_t>(target_day - 1)] != "missed") {
            _fail(MAKEUP_NOT_ALLOWED);
            return {};
        }
        const auto reward = sign_in_reward(target_day);
        if (!reward) {
            _fail(SIGN_IN_REWARD_MISSING);
            return {};
        }
        target = {{"origin", view.state["origin"]},
                  {"cycle", view.state["cycle"]},
                  {"day", target_day},
                  {"reward", {{"coins", reward->coins}, {"gems", reward->gems}}}};
    }
    const std::string ticket = random_hex ? random_hex(AdRules::TICKET_BYTES) : std::string();
    if (!AdRules::well_formed_ticket(ticket)) {
        _fail(AD_UNAVAILABLE);
        return {};
    }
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

void GameSession::cancel_rewarded_ad(std::string_view ticket) {
    if (ad_request_pending() && ProfileValue::text_or(_ad_request, "id", "") == ticket &&
        !ProfileValue::flag_or(_ad_request, "verified", false)) {
        _end_ad_request();
    }
}

bool GameSession::complete_rewarded_ad(std::string_view ticket) {
    if (ticket.empty() || !ad_request_pending() || ProfileValue::text_or(_ad_request, "id", "") != ticket) {
        return _fail(AD_TICKET_STALE);
    }
    const auto placement = catalog_->get<RewardedAdDef>(ProfileValue::text_or(_ad_request, "placement", ""));
    // A refusal that a retry cannot mend ends the request, so it never blocks raids or claims.
    const auto end_with = [&](std::string message) {
        _end_ad_request();
        return _fail(std::move(message));
    };
    if (!placement) return end_with(AD_TICKET_STALE);
    if (!ProfileValue::flag_or(_ad_request, "verified", false)) {
        // From here on the reward is owed, and counts for this day even when a retry comes later.
        _ad_request["grant_day"] = ad_day(*placement);
        _ad_request["verified"] = true;
    }
    const std::string grant_day = ProfileValue::text_or(_ad_request, "grant_day", "");
    const std::string ticket_text(ticket);

    Json copy = profile_;
    if (!copy.contains("ad_history") || !copy["ad_history"].is_object()) copy["ad_history"] = Json::object();
    Json entry = AdRules::entry_for(copy, *placement, grant_day);
    const Json& claims = entry["claims"];
    if (std::find(claims.begin(), claims.end(), Json(ticket_text)) != claims.end())
        return end_with(AD_ALREADY_GRANTED);
    const std::int64_t count = ProfileValue::whole_or(entry, "count", 0);
    if (count >= placement->daily_limit()) return end_with(AD_LIMIT_REACHED);
    entry["count"] = count + 1;
    entry["claims"].push_back(ticket_text);
    copy["ad_history"][placement->id()] = std::move(entry);

    if (ProfileValue::text_or(_ad_request, "reward_kind", "") == "sign_in_makeup") {
        if (!_grant_makeup(copy, member_or_empty(_ad_request, "target"), grant_day))
            return end_with(last_error_);
    } else if (!credit(copy, "gems", ProfileValue::whole_or(_ad_request, "gem_reward", 0))) {
        return end_with(GEM_CEILING);
    }
    if (!_commit(std::move(copy))) {
        // Only a failed write is worth retrying; a refused candidate would be refused again.
        if (last_error_ == PROFILE_INVALID || last_error_ == BESTIARY_INVALID) return end_with(last_error_);
        return false;
    }
    _end_ad_request();
    reward_claimed.emit();
    return true;
}

// ---- Raid bookkeeping and settlement ----

namespace raid_text {

constexpr const char* AD_PENDING = "请先完成当前广告或奖励领取";
constexpr const char* NOT_SETTLED = "当前对局尚未结算";
constexpr const char* PENDING_LOOT_WAITS = "请先腾出仓库并领取待领取物品";
constexpr const char* NO_MAP = "地图配置不存在";
constexpr const char* WRONG_WEAPON = "请先更换符合出战职业的武器";
constexpr const char* FEE_SHORT = "金币不足，本次远征需要 %d 金币";
constexpr const char* CARRY_OVER_BAG = "携带物品超出背包容量";
constexpr const char* LOADOUT_MISMATCH = "战备清单与库存不一致";
constexpr const char* CANNOT_CANCEL = "只能取消尚未开始的对局";
constexpr const char* BAG_FULL = "背包已满";
constexpr const char* CANNOT_DISCARD = "当前不能丢弃";
constexpr const char* DISCARD_SHORT = "数量不足或物品正在装备中";
constexpr const char* ITEM_IN_USE = "物品正在使用中";
constexpr const char* COUNT_SHORT = "数量不足";
constexpr const char* ALREADY_SETTLED = "该对局已经结算";
constexpr const char* CLAIM_IN_CAMP = "请在大厅领取";
constexpr const char* NO_STASH_ROOM = "仓库没有足够空位";
constexpr const char* CANNOT_SORT_BAG = "当前不能整理背包";
constexpr const char* CANNOT_CHANGE_GEAR = "当前无法换装";
constexpr const char* NOT_EQUIPPABLE = "此物品不可装备";
constexpr const char* PROFESSION_ONLY = "仅%s可装备此武器";
constexpr const char* SAME_GEAR = "已穿戴同款装备";
constexpr const char* GEAR_NOT_IN_BAG = "背包中没有这件装备";
// The swap would leave the bag with more stacks than its slots.
constexpr const char* NO_ROOM_FOR_SWAP = "背包已满，无法换下当前装备";
constexpr const char* CANNOT_USE = "当前无法使用物品";
constexpr const char* NOT_USABLE = "该物品不可使用或数量不足";
constexpr const char* LIFE_FULL = "生命已满";
constexpr const char* HIGHER_TIER_ACTIVE = "已有更高档同类药剂生效";
constexpr const char* BUSY = "物品使用中或冷却中";
constexpr const char* CANNOT_PICK_POTION = "当前无法选择药水";
constexpr const char* POTION_GONE = "背包中已没有这款药水";
constexpr const char* NO_QUICK_POTION = "请先选择快捷药水";

constexpr std::string_view RIFT_MAP = "map_rift";
constexpr std::string_view CONSUMABLE_RULE = "consumable_default";
constexpr double STEP_EPSILON = 0.0000001;

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (engine::Numbers::checked_add(a, b, out)) return out;
    return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
    if (b == std::numeric_limits<std::int64_t>::min()) return a < 0 ? a - b : std::numeric_limits<std::int64_t>::max();
    return saturating_add(a, -b);
}

// Shortest decimal text of a number, the fraction kept.
std::string decimal(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string with_number(std::string_view pattern, std::int64_t value) {
    std::string out(pattern);
    const auto at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(value));
    return out;
}

std::string with_text(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    const auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace raid_text

std::int64_t GameSession::raid_entry_cost(std::string_view map_id) const {
    const auto map = catalog_ ? catalog_->get<MapDef>(map_id) : nullptr;
    const auto rule = map ? catalog_->get<RaidRuleDef>(map->raid_rule_id()) : nullptr;
    return rule ? rule->entry_coin_cost() : 0;
}

bool GameSession::begin_raid(std::string_view map_id) {
    if (ad_request_pending()) return _fail(raid_text::AD_PENDING);
    if (_profile_in_raid() || raid.active || _settlement) return _fail(raid_text::NOT_SETTLED);
    if (!catalog_ || !member_or_empty(profile_, "pending_loot").empty()) return _fail(raid_text::PENDING_LOOT_WAITS);
    if (!catalog_->get<MapDef>(map_id)) return _fail(raid_text::NO_MAP);
    const auto player = selected_player();
    if (!player) return _fail(raid_text::NO_MAP);
    // A copy: the commit below replaces the live profile.
    const Json worn = member_or_empty(profile_, "equipment");
    const std::string weapon = ProfileValue::text_or(worn, "weapon", "");
    if (!weapon.empty()) {
        const auto row = equipment_for(weapon);
        if (!row || !ProfileRules::fits(*row, *player)) return _fail(raid_text::WRONG_WEAPON);
    }
    const std::int64_t fee = raid_entry_cost(map_id);
    const std::int64_t coins = ProfileValue::whole_or(profile_, "coins", 0);
    if (coins < fee) return _fail(raid_text::with_number(raid_text::FEE_SHORT, fee));

    Json copy = profile_;
    copy["coins"] = coins - fee;
    copy["active_entry_fee"] = fee;
    ItemList carried = InventoryStore::normalized(InventoryStore::from_json(copy["loadout"]), *catalog_);
    for (std::string_view slot : ProfileRules::SLOTS) {
        const std::string id = ProfileValue::text_or(worn, slot, "");
        if (!id.empty()) InventoryStore::add(carried, id, 1, InventoryStore::UNLIMITED, *catalog_);
    }
    const std::int64_t capacity = _capacity(*player, member_or_empty(profile_, "upgrades"));
    if (inventory_slots(copy["loadout"]) > capacity) return _fail(raid_text::CARRY_OVER_BAG);
    ItemList stash = InventoryStore::from_json(copy["stash"]);
    for (const ItemStack& stack : carried) {
        if (!InventoryStore::remove(stash, stack.item_id, stack.count)) return _fail(raid_text::LOADOUT_MISMATCH);
    }
    copy["stash"] = InventoryStore::to_json(stash);
    copy["active_raid"] = true;
    copy["active_items"] = InventoryStore::to_json(carried);
    copy["active_equipment"] = worn;
    copy["loadout"] = Json::array();
    const double seconds = precise_clock ? precise_clock() : engine::Clock::utc_seconds_precise();
    const std::int64_t micros = monotonic_clock ? monotonic_clock() : engine::Clock::monotonic_microseconds();
    const std::string raid_id = raid_text::decimal(seconds) + "_" + std::to_string(micros);
    copy["raid_id"] = raid_id;
    if (!_commit(std::move(copy), false)) return false;

    _potion_statuses.clear();
    rift_cards_->clear();
    rift_shield = 0;
    rift_shield_remaining = 0.0;
    // Taken while no raid is active: equipment and growth only, no card or potion yet.
    const PlayerStats stats = player_stats().value_or(PlayerStats{});
    if (map_id == raid_text::RIFT_MAP) rift_cards_->setup(*catalog_, raid_id);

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
    raid = std::move(next);

    _bestiary_seen.clear();
    _bestiary_elapsed = 0.0;
    changed.emit();
    return true;
}

bool GameSession::cancel_preparing() {
    if (!catalog_ || !_profile_in_raid() || !raid.active || raid.elapsed > 0.0 || raid.settling || _settlement) {
        return _fail(raid_text::CANNOT_CANCEL);
    }
    Json copy = profile_;
    copy["coins"] = raid_text::saturating_add(ProfileValue::whole_or(copy, "coins", 0),
                                   ProfileValue::whole_or(copy, "active_entry_fee", 0));
    copy["active_entry_fee"] = 0;
    for (const ItemStack& stack : InventoryStore::from_json(copy["active_items"])) {
        _deposit(copy, stack.item_id, stack.count);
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

std::int64_t GameSession::add_loot(std::string_view item_id, std::int64_t count) {
    if (!catalog_ || !_raid_available() || count <= 0) return 0;
    // Worn pieces ride along without taking bag slots.
    const auto worn_only = static_cast<std::int64_t>(raid.inventory.size()) - bag_slots();
    const std::int64_t accepted =
        InventoryStore::add(raid.inventory, item_id, count, raid_text::saturating_add(raid.capacity, worn_only), *catalog_);
    if (accepted > 0) {
        changed.emit();
    } else {
        last_error_ = raid_text::BAG_FULL;
    }
    return accepted;
}

bool GameSession::discard(std::string_view item_id, std::int64_t count) {
    if (!_raid_available() || count <= 0) return _fail(raid_text::CANNOT_DISCARD);
    const std::int64_t worn = raid.equipment.wears(item_id) ? 1 : 0;
    if (InventoryStore::count_of(raid.inventory, item_id) - worn < count) return _fail(raid_text::DISCARD_SHORT);
    if (raid.item_in_use == item_id) return _fail(raid_text::ITEM_IN_USE);
    if (!InventoryStore::remove(raid.inventory, item_id, count)) return _fail(raid_text::COUNT_SHORT);
    changed.emit();
    return true;
}

void GameSession::damage_player(std::int64_t amount) {
    if (!_raid_available() || amount <= 0) return;
    std::int64_t damage = std::max<std::int64_t>(0, raid_text::saturating_sub(amount, raid.stats.damage_reduction));
    if (raid.map_id == raid_text::RIFT_MAP) {
        damage = std::max<std::int64_t>(
            0, engine::Numbers::round_half_away(static_cast<double>(damage) * (1.0 - rift_cards_->value("guard"))));
        if (damage > 0 && rift_shield > 0 && rift_shield_remaining > 0.0) {
            const std::int64_t absorbed = std::min(rift_shield, damage);
            rift_shield -= absorbed;
            damage -= absorbed;
            if (damage == 0) ++raid.damage_events;
        }
    }
    if (damage > 0 && raid.hp > 0) {
        raid.hp = std::max<std::int64_t>(0, raid.hp - damage);
        ++raid.damage_events;
        if (raid.hp == 0) _clear_potions();
    }
    changed.emit();
}

void GameSession::record_kill(std::string_view monster_id, std::string_view instance_id) {
    if (!catalog_ || !_raid_available()) return;
    if (!monster_id.empty() && !catalog_->get_monster(monster_id)) return;
    if (!instance_id.empty()) {
        if (_bestiary_seen.count(instance_id)) return;
        _bestiary_seen.emplace(instance_id);
    }
    ++raid.kills;
    if (!monster_id.empty()) _bestiary_record_kill(monster_id);
    changed.emit();
}

void GameSession::tick(double delta) {
    if (!_raid_available() || !std::isfinite(delta) || delta <= 0.0) return;
    if (raid.hp <= 0) {
        _clear_potions();
        return;
    }
    double left = delta;
    while (left > raid_text::STEP_EPSILON) {
        // A use that ends inside the step takes effect at its own instant.
        const bool using_potion = raid.use_remaining > 0.0;
        const double step = using_potion ? std::min(left, raid.use_remaining) : left;
        _advance_statuses(step);
        raid.cooldown_remaining = std::max(0.0, raid.cooldown_remaining - step);
        // Rounding of the step lengths must not hold the cooldown a frame longer.
        if (raid.cooldown_remaining <= raid_text::STEP_EPSILON) raid.cooldown_remaining = 0.0;
        left = std::max(0.0, left - step);
        if (using_potion) {
            raid.use_remaining = std::max(0.0, raid.use_remaining - step);
            if (raid.use_remaining <= raid_text::STEP_EPSILON) {
                raid.use_remaining = 0.0;
                _finish_use();
            }
        }
    }
}

void GameSession::_advance_statuses(double seconds) {
    double left = seconds;
    while (left > raid_text::STEP_EPSILON && !_potion_statuses.empty()) {
        const double sub = std::min(left, _potion_statuses.next_event_seconds());
        const auto advanced = _potion_statuses.advance(sub);
        const bool healed = advanced.healed > 0 && raid.hp > 0;
        if (healed) raid.hp = std::min(raid.max_hp, raid_text::saturating_add(raid.hp, advanced.healed));
        if (advanced.expired) _refresh_raid_stats();
        left -= sub;
        if (healed || advanced.expired) changed.emit();
    }
}

void GameSession::_refresh_raid_stats() {
    if (!raid.active) return;
    if (const auto stats = player_stats()) raid.stats = *stats;
    raid.max_hp = raid.stats.max_hp;
    raid.hp = std::min(raid.hp, raid.max_hp);
}

void GameSession::_clear_potions() {
    _potion_statuses.clear();
    _refresh_raid_stats();
    raid.item_in_use.clear();
    raid.use_remaining = 0.0;
    raid.cooldown_remaining = 0.0;
}

std::int64_t GameSession::heal_amount(const ConsumableDef& potion) const {
    if (!catalog_) return 0;
    const std::int64_t bonus = growth_bonus("heal_bonus");
    if (const auto status = PotionRules::status_of(*catalog_, potion)) {
        return status->kind() == "regen" ? rift_heal(raid_text::saturating_add(status->amount(), bonus)) : 0;
    }
    const auto effect = PotionRules::effect_of(*catalog_, potion);
    return effect ? rift_heal(raid_text::saturating_add(effect->amount(), bonus)) : 0;
}

std::string GameSession::potion_family(std::string_view item_id) const {
    const auto potion = _consumable(item_id);
    return potion ? PotionRules::family(*catalog_, *potion) : std::string();
}

std::string GameSession::potion_description(std::string_view item_id) const {
    const auto potion = _consumable(item_id);
    if (!potion) return {};
    return PotionRules::description(*catalog_, *potion, heal_amount(*potion), use_seconds(*potion));
}

double GameSession::use_seconds(const ConsumableDef& potion) const {
    return PotionRules::use_seconds(potion, growth_bonus("use_reduction"));
}

double GameSession::search_seconds(const LootContainerDef& container) const {
    return static_cast<double>(container.search_time_ms()) *
           static_cast<double>(100 - growth_bonus("search_reduction")) / 100000.0;
}

std::vector<StatusEntry> GameSession::active_statuses() const {
    if (!_raid_available() || raid.hp <= 0) return {};
    return _potion_statuses.snapshots();
}

std::string GameSession::_potion_use_error(const ConsumableDef& potion) const {
    const auto status = PotionRules::status_of(*catalog_, potion);
    if ((!status || status->kind() == "regen") && raid.hp >= raid.max_hp) return raid_text::LIFE_FULL;
    if (status && !_potion_statuses.can_apply(*status)) return raid_text::HIGHER_TIER_ACTIVE;
    return {};
}

bool GameSession::use_item(std::string_view item_id) {
    if (!catalog_ || !_raid_available() || raid.hp <= 0) return _fail(raid_text::CANNOT_USE);
    const auto potion = _consumable(item_id);
    if (!potion || InventoryStore::count_of(raid.inventory, item_id) < 1) return _fail(raid_text::NOT_USABLE);
    if (std::string error = _potion_use_error(*potion); !error.empty()) return _fail(std::move(error));
    if (raid.use_remaining > 0.0 || raid.cooldown_remaining > 0.0) return _fail(raid_text::BUSY);
    raid.item_in_use = std::string(item_id);
    raid.use_duration = use_seconds(*potion);
    raid.use_remaining = std::max(0.0, *raid.use_duration);
    if (raid.use_remaining <= 0.0) {
        _finish_use();  // announces the change itself
    } else {
        changed.emit();
    }
    return true;
}

void GameSession::_finish_use() {
    const std::string item_id = raid.item_in_use;
    const auto potion = _consumable(item_id);
    bool took_effect = false;
    if (catalog_ && potion && _raid_available() && raid.hp > 0 && _potion_use_error(*potion).empty() &&
        InventoryStore::remove(raid.inventory, item_id, 1)) {
        took_effect = true;
        if (const auto status = PotionRules::status_of(*catalog_, *potion)) {
            // A regeneration course carries the whole heal amount, rift factor included.
            const std::int64_t bonus = status->kind() == "regen" ? heal_amount(*potion) - status->amount()
                                                                 : growth_bonus("heal_bonus");
            _potion_statuses.apply(*status, bonus);
            _refresh_raid_stats();
        } else {
            raid.hp = std::min(raid.max_hp, raid_text::saturating_add(raid.hp, heal_amount(*potion)));
        }
        const auto rule = catalog_->get<ConsumableRuleDef>(raid_text::CONSUMABLE_RULE);
        raid.cooldown_remaining = static_cast<double>(rule ? rule->cooldown_ms() : potion->cooldown_ms()) / 1000.0;
    }
    raid.item_in_use.clear();
    changed.emit();
    if (took_effect) potion_used.emit(item_id);
}

std::string GameSession::quick_potion_id() {
    _forget_unusable_quick_potion();
    return raid.quick_potion_id;
}

bool GameSession::set_quick_potion(std::string_view item_id) {
    if (!_raid_available() || raid.hp <= 0) return _fail(raid_text::CANNOT_PICK_POTION);
    if (!item_id.empty() && (!_consumable(item_id) || InventoryStore::count_of(raid.inventory, item_id) < 1)) {
        return _fail(raid_text::POTION_GONE);
    }
    raid.quick_potion_id = std::string(item_id);
    changed.emit();
    return true;
}

bool GameSession::use_quick_potion() {
    const std::string potion = quick_potion_id();
    if (potion.empty()) return _fail(raid_text::NO_QUICK_POTION);
    return use_item(potion);
}

bool GameSession::sort_bag() {
    if (!catalog_ || !_raid_available()) return _fail(raid_text::CANNOT_SORT_BAG);
    raid.inventory = InventoryStore::by_rarity(raid.inventory, *catalog_);
    changed.emit();
    return true;
}

bool GameSession::equip_from_bag(std::string_view item_id) {
    if (!catalog_ || !_raid_available() || raid.hp <= 0) return _fail(raid_text::CANNOT_CHANGE_GEAR);
    const auto row = equipment_for(item_id);
    if (!row) return _fail(raid_text::NOT_EQUIPPABLE);
    const auto player = selected_player();
    if (!player || !ProfileRules::fits(*row, *player)) {
        const std::string profession = row->profession().is_string() ? row->profession().get<std::string>() : "";
        return _fail(raid_text::with_text(raid_text::PROFESSION_ONLY, catalog_->text("text_profession_" + profession)));
    }
    std::string* slot = raid.equipment.slot(row->slot());
    if (!slot) return _fail(raid_text::NOT_EQUIPPABLE);
    if (*slot == item_id) return _fail(raid_text::SAME_GEAR);
    if (InventoryStore::count_of(raid.inventory, item_id) < 1) return _fail(raid_text::GEAR_NOT_IN_BAG);
    // The piece taken off becomes a bag item; it may not push the bag past its slots.
    const std::int64_t before = bag_slots();
    const std::string previous = *slot;
    *slot = std::string(item_id);
    const std::int64_t after = bag_slots();
    if (after > raid.capacity && after > before) {
        *slot = previous;
        return _fail(raid_text::NO_ROOM_FOR_SWAP);
    }
    _refresh_raid_stats();
    changed.emit();
    return true;
}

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
        result.items = DeathLoot::select(raid.inventory, *catalog_, result.death_keep_bp, _death_rng);
        for (const ItemStack& kept : result.items) InventoryStore::remove(result.lost_items, kept.item_id, kept.count);
    }
    result.kills = raid.kills;
    result.elapsed = raid.elapsed;
    result.raid_id = raid.raid_id;
    const auto economy = _economy();
    result.growth = success && economy ? economy->extraction_growth() : 0;
    result.map_id = raid.map_id;
    if (raid.map_id == raid_text::RIFT_MAP) {
        result.rift_floor = raid.tower_floor.value_or(1);
        result.rift_cleared = raid.tower_cleared.value_or(0);
        std::map<std::string, std::int64_t> cards;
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

bool GameSession::settle(bool success, std::string_view reason) {
    if (!catalog_ || !raid.active || !_profile_in_raid() ||
        ProfileValue::text_or(profile_, "last_settlement_id", "") == raid.raid_id) {
        return _fail(raid_text::ALREADY_SETTLED);
    }
    if (!_settlement) {
        _settlement = _build_settlement(success, reason);
        raid.settling = true;
        _clear_potions();
    }
    const RaidResult& result = *_settlement;

    Json copy = profile_;
    if (result.success) {
        Json equipment = {{"weapon", raid.equipment.weapon}, {"armor", raid.equipment.armor}};
        ItemList rest = result.items;
        // Worn pieces go first, so a nearly full stash keeps room for them.
        for (std::string_view slot : ProfileRules::SLOTS) {
            const std::string id = *raid.equipment.slot(slot);
            if (id.empty()) continue;
            if (InventoryStore::count_of(result.items, id) >= 1) {
                _deposit(copy, id, 1);
                InventoryStore::remove(rest, id, 1);
            } else {
                equipment[std::string(slot)] = "";
            }
        }
        copy["equipment"] = std::move(equipment);
        for (const ItemStack& stack : rest) _deposit(copy, stack.item_id, stack.count);
        copy["growth"] = std::min(ProfileValue::MAX_EXACT,
                                  raid_text::saturating_add(ProfileValue::whole_or(copy, "growth", 0), result.growth));
    } else {
        copy["equipment"] = {{"weapon", ""}, {"armor", ""}};
        for (const ItemStack& stack : result.items) _deposit(copy, stack.item_id, stack.count);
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
    raid.result = std::move(*_settlement);
    _settlement.reset();
    rift_cards_->clear();
    rift_shield = 0;
    rift_shield_remaining = 0.0;
    changed.emit();
    const RaidResult announced = *raid.result;
    settled.emit(announced);
    return true;
}

bool GameSession::claim_pending() {
    if (!catalog_ || _profile_in_raid()) return _fail(raid_text::CLAIM_IN_CAMP);
    Json copy = profile_;
    const ItemList pending = InventoryStore::from_json(copy["pending_loot"]);
    copy["pending_loot"] = Json::array();
    std::int64_t moved = 0;
    for (const ItemStack& stack : pending) moved += _deposit(copy, stack.item_id, stack.count);
    // Success means something reached the stash, not merely that the waiting stacks re-merged.
    if (moved == 0) return _fail(raid_text::NO_STASH_ROOM);
    if (!_commit(std::move(copy))) return false;
    reward_claimed.emit();
    return true;
}

}  // namespace game
