/*
 * Registers named screenshot setups with the app, each of which brings the game to one screen. The
 * steps inside a setup happen when its function is called, not while install runs. Setups go
 * through the app's own calls: they show a page, open a window or start a raid, and some then
 * press a button of the window just opened. The two result setups fill in a RaidResult by hand
 * instead of playing a raid.
 */
#include "ui/camp_captures.h"

#include <string>

#include "app/game_app.h"
#include "ui/kit/base_button.h"

namespace game {

namespace {

constexpr const char* CARRIED = "item_heal_small";

// Presses a button of the top window as a tap would.
void press(GameApp& app, const std::string& name) {
    // The search starts at the active root, so a window has to be open before its button is
    // pressed. With no root, no child of that name or a child that is not a BaseButton, nothing
    // happens.
    engine::Control* root = app.active_root();
    if (!root) return;
    if (auto* button = dynamic_cast<BaseButton*>(root->find_child(name, true))) button->pressed.emit();
}

void over(GameApp& app, const std::string& page, const std::string& window) {
    // The page goes first, so that the window opens over it.
    app.show_page(page, true);
    app.open_window(window);
}

void raid_on_test_map(GameApp& app) {
    // The loadout must be set before the raid starts; without a session this step is skipped and
    // the raid is still requested.
    if (GameSession* session = app.session()) session->set_loadout(CARRIED, 2);
    app.start_raid("map_test");
}

void show_result(GameApp& app, RaidResult result) {
    // Stored before the page is shown, so a page that reads it while opening finds this result.
    app.last_result = std::move(result);
    app.show_page("result", true);
}

}  // namespace

void CampCaptures::install(GameApp& app) {
    app.register_capture("map_select", [](GameApp& a) { over(a, "loadout", "map_select"); });
    app.register_capture("slime_select", [](GameApp& a) { over(a, "lobby", "slime_select"); });
    app.register_capture("slime_preview", [](GameApp& a) {
        over(a, "lobby", "slime_select");
        // Without a session or a selected player no card is pressed and the picture stays that of
        // slime_select.
        const auto player = a.session() ? a.session()->selected_player() : nullptr;
        if (player) press(a, "SlimeCard_" + player->id());
    });
    // The id "leiming", for example, registers slime_preview_leiming and presses
    // SlimeCard_player_leiming. The lambda copies only the pointer, which stays valid because it
    // points to a string literal.
    for (const char* id : {"riftwind", "leiming", "liaoxing"}) {
        app.register_capture(std::string("slime_preview_") + id, [id](GameApp& a) {
            over(a, "lobby", "slime_select");
            press(a, std::string("SlimeCard_player_") + id);
        });
    }
    app.register_capture("picker_weapon", [](GameApp& a) {
        a.show_page("loadout", true);
        a.open_picker("equip", "weapon");
    });
    app.register_capture("picker_armor", [](GameApp& a) {
        a.show_page("loadout", true);
        a.open_picker("equip", "armor");
    });
    app.register_capture("picker_loadout", [](GameApp& a) {
        a.show_page("loadout", true);
        a.open_picker("loadout", "");
    });
    app.register_capture("quantity", [](GameApp& a) {
        a.show_page("loadout", true);
        a.edit_loadout(CARRIED);
    });
    app.register_capture("confirm", [](GameApp& a) {
        a.show_page("loadout", true);
        a.request_departure();
    });
    app.register_capture("tower_next", [](GameApp& a) {
        a.show_page("lobby", true);
        a.confirm_action(std::string(GameApp::TOWER_NEXT_TITLE), std::string(GameApp::TOWER_NEXT_MESSAGE), {});
    });
    app.register_capture("not_available", [](GameApp& a) { over(a, "lobby", "exchange"); });
    app.register_capture("settings_raid", raid_on_test_map, [](GameApp& a) { a.open_window("settings"); });
    app.register_capture("abandon", raid_on_test_map, [](GameApp& a) {
        a.open_window("settings");
        press(a, "AbandonRaid");
    });
    // Results of their own, so the profile is not touched.
    app.register_capture("result_death", [](GameApp& a) {
        RaidResult r;
        r.reason = "生命耗尽";
        r.map_id = "map_tower";
        r.tower_floor = 7;
        r.tower_cleared = 6;
        r.death_retention = true;
        r.death_keep_bp = 2000;
        r.items = {{"item_sword_wood", 1}, {"item_heal_small", 2}, {"item_gel", 5}};
        r.lost_items = {{"item_armor_cloth", 1}, {"item_wolf_fang", 3}};
        r.kills = 23;
        r.elapsed = 612.4;
        show_result(a, std::move(r));
    });
    app.register_capture("result_lost", [](GameApp& a) {
        RaidResult r;
        r.reason = "对局超时";
        r.map_id = "map_forest";
        r.lost_items = {{"item_sword_wood", 1}, {"item_armor_cloth", 1}, {"item_heal_small", 2},
                        {"item_moss_fiber", 4}, {"item_gel", 7}, {"item_trophy_moss", 1}};
        r.kills = 9;
        r.elapsed = 720.0;
        show_result(a, std::move(r));
    });
}

}  // namespace game
