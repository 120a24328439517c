#include "app/shell_builders.h"

#include "app/game_app.h"

namespace game {

void ShellBuilders::install(GameApp& app) {
    // Camp pages:  app.register_page("lobby", &...);
    // Windows:     app.register_window("settings", &...);
    // Raid HUD:    app.set_hud_builder(&...);
    // None of them is built yet: every kind shows its empty page or window.
    (void)app;
}

}  // namespace game
