#pragma once

#include <string>
#include <vector>

#include "features/raid/world/player_weapon.h"
#include "features/raid/world/raid_world.h"
#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "ui/camp_fixture.h"

namespace game::camp_test {

// The shell on a profile with `coins`, for the shop and the slime detail page.
class ShopTest : public CampTest {
protected:
    using DrawMode = BaseButton::DrawMode;

    void start_with_coins(std::int64_t coins) {
        edit_profile([coins](engine::Json& p) { p["coins"] = coins; });
        start_camp();
    }
    void open_shop(const std::string& category) {
        app->shop_category = category;
        app->show_page(PageKind::SHOP, true);
    }
    void open_slime(const std::string& player_id) {
        app->shop_category = "slime";
        app->shop_player_id = player_id;
        app->show_page(PageKind::SLIME_DETAIL, true);
    }
    const ConfigCatalog& catalog() const { return app->catalog(); }
    // From the loadout page into a raid with the deployed slime; the weapon it fights with there,
    // or none without a raid or a weapon.
    const PlayerWeapon* depart_with_weapon() {
        app->show_page(PageKind::LOADOUT, true);
        tap("Depart");
        settle_down();
        tap("ConfirmAccept");
        seconds(0.4);
        if (app->page_kind() != PageKind::RAID || !app->world()) return nullptr;
        return app->world()->player_weapon();
    }

    // The frame file a button shows when idle: "button_selected", "slot", ...
    std::string look(std::string_view name) const {
        auto* button = as<Button>(name);
        if (!button) return "<no " + std::string(name) + ">";
        const std::string& path = button->frame(DrawMode::NORMAL).texture_path();
        const std::size_t slash = path.rfind('/');
        const std::size_t dot = path.rfind('.');
        return path.substr(slash + 1, dot - slash - 1);
    }
    // The names of a control's children, in order.
    std::vector<std::string> children(std::string_view name) const {
        std::vector<std::string> names;
        if (engine::Node* parent = node(name)) {
            for (engine::Node* child : parent->get_children()) names.push_back(child->get_name());
        }
        return names;
    }
    engine::Vector2 position(std::string_view name) const {
        auto* control = as<engine::Control>(name);
        return control ? control->get_position() : engine::Vector2{-1.0, -1.0};
    }
    std::int64_t saved_coins() const { return ProfileValue::whole_or(saved_profile(), "coins", -1); }
    std::int64_t saved_stash(const std::string& item_id) const {
        return GameSession::item_count(ProfileValue::member(saved_profile(), "stash"), item_id);
    }
    std::string item_name(const std::string& id) const { return app->item_name(id); }
    std::string player_name(const std::string& id) const {
        return catalog().text(catalog().get<PlayerDef>(id)->name_key());
    }
};

}  // namespace game::camp_test
