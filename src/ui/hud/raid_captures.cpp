#include "ui/hud/raid_captures.h"

#include <string>

#include "app/game_app.h"
#include "engine/core/scene_tree.h"
#include "features/raid/raid_world.h"
#include "ui/hud/ground_skill_input.h"
#include "ui/hud/raid_hud.h"

namespace game {

namespace {

constexpr const char* CARRIED = "item_heal_small";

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
    app.register_capture("quick_potion", [](GameApp& a) { raid_on(a, "map_forest"); },
                         [](GameApp& a) { a.open_window("quick_potion"); });
    app.register_capture(
        "raid_ground_skill",
        [](GameApp& a) {
            if (GameSession* session = a.session()) session->select_player("player_liaoxing");
            raid_on(a, "map_forest");
        },
        [](GameApp& a) {
            // Holds the skill key as a player aiming with the mouse would.
            if (engine::SceneTree* tree = a.get_tree()) {
                tree->push_input(engine::InputEvent::make_mouse_motion({600.0, 200.0}, {}));
                tree->push_input(engine::InputEvent::make_key(engine::Key::Q, true));
            }
        });
}

}  // namespace game
