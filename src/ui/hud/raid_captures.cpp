/*
 * Registers named scenes with the app, most of them a raid on a fixed map. Where a scene also
 * shows a window, opening it is given as a second callback, apart from the one that starts the
 * raid.
 */
#include "ui/hud/raid_captures.h"

#include <string>

#include "app/game_app.h"

namespace game {

namespace {

constexpr const char* CARRIED = "item_heal_small";

// A refused loadout is reported as a toast and the raid starts regardless. Without a session the
// loadout step is skipped.
void raid_on(GameApp& app, const std::string& map_id) {
    if (GameSession* session = app.session()) {
        if (!session->set_loadout(CARRIED, 2)) app.toast(session->last_error());
    }
    app.start_raid(map_id);
}

}  // namespace

void RaidCaptures::install(GameApp& app) {
    app.register_capture("raid_static", [](GameApp& a) { raid_on(a, "map_test"); });
    app.register_capture("raid_tower", [](GameApp& a) { raid_on(a, "map_tower"); });
    app.register_capture("raid_rift", [](GameApp& a) { raid_on(a, "map_rift"); });
    app.register_capture("map_tower", [](GameApp& a) { raid_on(a, "map_tower"); },
                         [](GameApp& a) { a.open_window("map"); });
    app.register_capture("map_static", [](GameApp& a) { raid_on(a, "map_test"); },
                         [](GameApp& a) { a.open_window("map"); });
    app.register_capture("raid_statuses", [](GameApp& a) {
        raid_on(a, "map_test");
        GameSession* session = a.session();
        if (!session) return;
        // Low on health, a speed potion taking effect and a regeneration course queued behind it.
        session->damage_player(100);
        // The potions go into the loot before use_item is called, so that the speed potion is
        // there to be used.
        session->add_loot("item_speed_plus", 1);
        session->add_loot("item_regen_basic", 1);
        if (!session->use_item("item_speed_plus")) a.toast(session->last_error());
    });
    // Same pattern as the map scenes, on the forest map.
    app.register_capture("quick_potion", [](GameApp& a) { raid_on(a, "map_forest"); },
                         [](GameApp& a) { a.open_window("quick_potion"); });
}

}  // namespace game
