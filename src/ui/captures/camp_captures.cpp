/*
 * Builds the list of camp screenshot kinds, each pairing a name with one or two functions that
 * drive the shell to the wanted screen. Building the list touches no shell; pages, windows and
 * raids come up once a function is called with one. Shared steps sit in the helpers before kinds,
 * and button presses go through CaptureSteps, which looks only in the screen that takes input at
 * that moment. That is why a window is always opened before a press.
 */
#include "ui/captures/camp_captures.h"

#include <string>

#include "shell/game_shell.h"
#include "ui/captures/capture_steps.h"

namespace game {

namespace {

// Both the raid on the test map and the "quantity" kind use this item.
constexpr const char* CARRIED = "item_heal_small";

void over(GameShell& app, PageKind page, WindowKind window) {
    app.show_page(page, true);
    app.open_window(window);
}

void raid_on_test_map(GameShell& app) {
    // Two of the item are put in the loadout ahead of start_raid, since a raid already begun would
    // be too late for them; a missing session leaves the loadout alone.
    if (GameSession* session = app.session()) session->set_loadout(CARRIED, 2);
    app.start_raid("map_test");
}

void show_result(GameShell& app, RaidResult result) {
    // The result is moved into the shell first, and the page follows; in the other order the page
    // could open on an older result.
    app.last_result = std::move(result);
    app.show_page(PageKind::RESULT, true);
}

}  // namespace

std::vector<CaptureKind> CampCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"map_select", [](GameShell& a) { over(a, PageKind::LOADOUT, WindowKind::MAP_SELECT); }});
    kinds.push_back({"slime_select", [](GameShell& a) { over(a, PageKind::LOBBY, WindowKind::SLIME_SELECT); }});
    kinds.push_back({"slime_preview", [](GameShell& a) {
        over(a, PageKind::LOBBY, WindowKind::SLIME_SELECT);
        // The card's name is built from the selected player's id, so this picture follows the
        // profile, unlike the three fixed ids below.
        const auto player = a.session() ? a.session()->selected_player() : nullptr;
        if (player) CaptureSteps::press(a, "SlimeCard_" + player->id());
    }});
    // Capturing id by value matters: the loop variable is gone when the function runs, while the
    // literal it points to lives on.
    for (const char* id : {"riftwind", "leiming", "liaoxing"}) {
        kinds.push_back({std::string("slime_preview_") + id, [id](GameShell& a) {
            over(a, PageKind::LOBBY, WindowKind::SLIME_SELECT);
            CaptureSteps::press(a, std::string("SlimeCard_player_") + id);
        }});
    }
    kinds.push_back({"picker_weapon", [](GameShell& a) {
        a.show_page(PageKind::LOADOUT, true);
        a.open_picker(PickerMode::EQUIP, "weapon");
    }});
    kinds.push_back({"picker_armor", [](GameShell& a) {
        a.show_page(PageKind::LOADOUT, true);
        a.open_picker(PickerMode::EQUIP, "armor");
    }});
    kinds.push_back({"picker_loadout", [](GameShell& a) {
        a.show_page(PageKind::LOADOUT, true);
        a.open_picker(PickerMode::LOADOUT, "");
    }});
    kinds.push_back({"quantity", [](GameShell& a) {
        a.show_page(PageKind::LOADOUT, true);
        a.edit_loadout(CARRIED);
    }});
    kinds.push_back({"confirm", [](GameShell& a) {
        a.show_page(PageKind::LOADOUT, true);
        a.request_departure();
    }});
    kinds.push_back({"tower_next", [](GameShell& a) {
        a.show_page(PageKind::LOBBY, true);
        a.confirm_action(std::string(GameShell::TOWER_NEXT_TITLE), std::string(GameShell::TOWER_NEXT_MESSAGE), {});
    }});
    kinds.push_back({"not_available", [](GameShell& a) { over(a, PageKind::LOBBY, WindowKind::EXCHANGE); }});
    // The raid start and the opening of the window are separate functions, handed over in the
    // order they have to happen.
    kinds.push_back({"settings_raid", raid_on_test_map, [](GameShell& a) { a.open_window(WindowKind::SETTINGS); }});
    kinds.push_back({"abandon", raid_on_test_map, [](GameShell& a) {
        a.open_window(WindowKind::SETTINGS);
        CaptureSteps::press(a, "AbandonRaid");
    }});
    // Results of their own, so the profile is not touched.
    kinds.push_back({"result_death", [](GameShell& a) {
        // A death on floor 7 with 6 floors cleared. Items and lost_items are both filled, so the
        // result holds three kinds kept and two lost.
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
    }});
    kinds.push_back({"result_lost", [](GameShell& a) {
        // Here items stays unset and six kinds are lost; the tower and death fields keep their
        // defaults.
        RaidResult r;
        r.reason = "对局超时";
        r.map_id = "map_forest";
        r.lost_items = {{"item_sword_wood", 1}, {"item_armor_cloth", 1}, {"item_heal_small", 2},
                        {"item_moss_fiber", 4}, {"item_gel", 7}, {"item_trophy_moss", 1}};
        r.kills = 9;
        r.elapsed = 720.0;
        show_result(a, std::move(r));
    }});
    return kinds;
}

}  // namespace game
