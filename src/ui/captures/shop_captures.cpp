/*
 * Builds the pictures of the shop's tabs and of the slime detail page. Both helpers write their
 * choice into the shell's public shop fields first and show the page after, so that the page is
 * shown with that choice already in place.
 */
#include "ui/captures/shop_captures.h"

#include <string>

#include "shell/game_shell.h"

namespace game {

namespace {

void shop_tab(GameShell& app, const char* category) {
    app.shop_category = category;
    // An offer selected earlier may belong to another tab, so the choice is dropped with the
    // change of category.
    app.selected_offer.clear();
    app.show_page(PageKind::SHOP, true);
}

void slime_detail(GameShell& app, const std::string& player_id) {
    app.shop_category = "slime";
    app.shop_player_id = player_id;
    app.show_page(PageKind::SLIME_DETAIL, true);
}

}  // namespace

std::vector<CaptureKind> ShopCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"shop_equipment", [](GameShell& a) { shop_tab(a, "weapon"); }});
    kinds.push_back({"shop_potion", [](GameShell& a) { shop_tab(a, "consumable"); }});
    kinds.push_back({"shop_skin", [](GameShell& a) { shop_tab(a, "skin"); }});
    kinds.push_back({"shop_slimes", [](GameShell& a) { shop_tab(a, "slime"); }});
    kinds.push_back({"slime_detail_owned", [](GameShell& a) {
        // Without a session or a selected player the page is shown with an empty player id.
        const auto player = a.session() ? a.session()->selected_player() : nullptr;
        slime_detail(a, player ? player->id() : std::string());
    }});
    kinds.push_back({"slime_detail_buyable", [](GameShell& a) { slime_detail(a, "player_riftwind"); }});
    // The summoned slime: the shop sells it for no coins.
    kinds.push_back({"slime_detail_closed", [](GameShell& a) { slime_detail(a, "player_leiming"); }});
    return kinds;
}

}  // namespace game
