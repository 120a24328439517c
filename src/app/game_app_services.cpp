// Look-ups, actions and screen state for pages and windows.
#include <cstdio>
#include <utility>

#include "app/game_app.h"
#include "features/session/profile_value.h"
#include "features/session/summon_rules.h"

namespace game {

namespace {

// The path of an asset row, or empty.
std::string asset_path(const ConfigCatalog& catalog, std::string_view asset_id) {
    // A missing row gives the same empty path as an empty id, so callers test for one result only.
    if (asset_id.empty()) return {};
    const auto asset = catalog.get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

// A value of another type, such as null, reads as empty; get<std::string>() would throw on it.
std::string json_text(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

}  // namespace

bool GameApp::reduced_motion() const {
    if (!session_) return false;
    return ProfileValue::flag_or(ProfileValue::member(session_->profile(), "settings"), "reduced_motion", false);
}

std::string GameApp::item_name(std::string_view id) const {
    const auto item = id.empty() ? nullptr : catalog_.get_item(id);
    return item ? catalog_.text(item->name_key()) : std::string(EMPTY_SLOT);
}

std::string GameApp::item_icon(std::string_view id) const {
    const auto item = id.empty() ? nullptr : catalog_.get_item(id);
    return item ? asset_path(catalog_, item->icon_asset_id()) : std::string();
}

std::string GameApp::item_description(std::string_view id) const {
    const auto item = id.empty() ? nullptr : catalog_.get_item(id);
    if (!item) return {};
    // Consumables are settled here even without a session, which gives them an empty text.
    // Equipment without a session falls through to the catalog text at the end.
    if (item->category() == "consumable") return session_ ? session_->potion_description(id) : std::string();
    if (const auto equipment = session_ ? session_->equipment_for(id) : nullptr) {
        char line[256];
        if (equipment->slot() == "weapon") {
            const std::string profession = profession_name(json_text(equipment->profession()));
            // snprintf cuts the line to fit the buffer, and the casts match %lld. A damage bonus
            // of 12 ends the text in "+12", after the profession name.
            std::snprintf(line, sizeof line, "专用\n伤害 +%lld", static_cast<long long>(equipment->damage_bonus()));
            return profession + line;
        }
        std::snprintf(line, sizeof line, "全职业通用\n生命 +%lld  ·  减伤 %lld", static_cast<long long>(equipment->hp_bonus()),
                      static_cast<long long>(equipment->damage_reduction()));
        return line;
    }
    return catalog_.text(item->description_key());
}

std::int64_t GameApp::sell_price(std::string_view id, std::int64_t quantity) const {
    if (!session_) return 0;
    const std::optional<SaleQuote> quote = session_->item_sale_quote(id, quantity);
    return quote ? quote->coins : 0;
}

bool GameApp::is_equipped(std::string_view id) const {
    if (!session_ || id.empty()) return false;
    const engine::Json& equipment = ProfileValue::member(session_->profile(), "equipment");
    for (const auto& [slot, value] : equipment.items()) {
        // A slot that holds no string is skipped, since get<std::string>() would throw on it.
        if (value.is_string() && value.get<std::string>() == id) return true;
    }
    return false;
}

std::string GameApp::player_name() const {
    const auto player = session_ ? session_->selected_player() : nullptr;
    return player ? catalog_.text(player->name_key()) : std::string();
}

std::string GameApp::profession_name(std::string_view profession) const {
    // The name is found by a built key: "archer" looks up "text_profession_archer".
    return catalog_.text("text_profession_" + std::string(profession));
}

std::string GameApp::player_portrait(const PlayerDef& player) const {
    return asset_path(catalog_, player.portrait_asset_id());
}

std::shared_ptr<const ShopOfferDef> GameApp::slime_offer(std::string_view player_id) const {
    for (const auto& offer : catalog_.rows<ShopOfferDef>()) {
        // The first matching row in catalog order wins. A player_id that is not a string compares
        // as empty.
        if (offer->category() == "slime" && json_text(offer->player_id()) == player_id) return offer;
    }
    return nullptr;
}

void GameApp::open_shop_slime(const std::string& player_id) {
    // Returning before any assignment keeps the shop state unchanged while a transition runs.
    if (transitioning_) return;
    selected_offer.clear();
    shop_player_id = player_id;
    // A player with a summon exchange goes to the shop's summon category, any other to the slime
    // detail page. The shop fields are set before show_page runs.
    if (SummonRules::exchange_for_player(catalog_, player_id)) {
        shop_category = "summon";
        show_page("shop");
    } else {
        shop_category = "slime";
        show_page("slime_detail");
    }
}

void GameApp::select_player(const std::string& player_id) {
    if (!session_) return;
    // Reads the profile afresh on each call, so the same lambda serves before and after the
    // switch.
    const auto worn_weapon = [this] {
        return ProfileValue::text_or(ProfileValue::member(session_->profile(), "equipment"), "weapon", "");
    };
    // Must be read before select_player, or a weapon removed by the switch could no longer be
    // named.
    const std::string before = worn_weapon();
    if (!session_->select_player(player_id)) {
        // A refused switch leaves open windows and shop filters as they were.
        toast(session_->last_error());
        return;
    }
    clear_overlays();
    shop_profession.clear();
    selected_offer.clear();
    std::string message = "已选择" + player_name() + "出战";
    // The extra clause appears only when a weapon was worn before and the slot is empty now; a
    // weapon that stays or is replaced adds nothing.
    if (!before.empty() && worn_weapon().empty()) message += "，" + item_name(before) + "已卸下";
    action(true, message);
}

std::int64_t GameApp::stash_capacity() const {
    const auto defaults = catalog_.rows<ProfileDefaultDef>();
    // front() on an empty list is undefined, so this test must come first. Only the first default
    // row decides the stash rule.
    if (defaults.empty()) return 0;
    const auto rule = catalog_.get<InventoryRuleDef>(defaults.front()->stash_rule_id());
    return rule ? rule->slot_count() : 0;
}

std::int64_t GameApp::raid_capacity() const { return session_ ? session_->raid_capacity() : 0; }

}  // namespace game
