/*
 * Builds the list of raid pictures as pairs of callbacks: the first starts a raid on a named map,
 * and the optional second opens a window over it. Raids are started through raid_on, which sets
 * the loadout before the start. The kinds differ in the map id, the window and, for one of them,
 * in changes made to the session after the raid is started.
 */
#include "ui/captures/raid_captures.h"

#include <string>

#include "shell/game_shell.h"

namespace game {

namespace {

constexpr const char* CARRIED = "item_heal_small";

void raid_on(GameShell& app, const std::string& map_id) {
    if (GameSession* session = app.session()) {
        // A refused loadout raises a toast with the session's error, and the raid still starts.
        if (!session->set_loadout(CARRIED, 2)) app.toast(session->last_error());
    }
    app.start_raid(map_id);
}

}  // namespace

std::vector<CaptureKind> RaidCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"raid_static", [](GameShell& a) { raid_on(a, "map_test"); }});
    kinds.push_back({"raid_tower", [](GameShell& a) { raid_on(a, "map_tower"); }});
    kinds.push_back({"raid_rift", [](GameShell& a) { raid_on(a, "map_rift"); }});
    kinds.push_back({"map_tower", [](GameShell& a) { raid_on(a, "map_tower"); },
                         [](GameShell& a) { a.open_window(WindowKind::MAP); }});
    kinds.push_back({"map_static", [](GameShell& a) { raid_on(a, "map_test"); },
                         [](GameShell& a) { a.open_window(WindowKind::MAP); }});
    kinds.push_back({"raid_statuses", [](GameShell& a) {
        raid_on(a, "map_test");
        GameSession* session = a.session();
        // With no session there is no player to damage, so the kind ends at what raid_on left.
        if (!session) return;
        // Low on health, a speed potion taking effect and a regeneration course queued behind it.
        session->damage_player(100);
        session->add_loot("item_speed_plus", 1);
        session->add_loot("item_regen_basic", 1);
        if (!session->use_item("item_speed_plus")) a.toast(session->last_error());
    }});
    kinds.push_back({"quick_potion", [](GameShell& a) { raid_on(a, "map_forest"); },
                         [](GameShell& a) { a.open_window(WindowKind::QUICK_POTION); }});
    return kinds;
}

}  // namespace game
