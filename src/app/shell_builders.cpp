#include "app/shell_builders.h"

#include "app/game_app.h"
#include "ui/camp_captures.h"
#include "ui/hud/raid_captures.h"
#include "ui/hud/raid_hud.h"
#include "ui/pages/meta_pages.h"
#include "ui/windows/game_windows.h"

namespace game {

void ShellBuilders::install(GameApp& app) {
    // Every window kind and camp page first: a kind whose builder is not written yet shows a
    // "not available" notice. A builder registered below replaces the one of its kind.
    GameWindows::install(app);
    MetaPages::install(app);
    CampCaptures::install(app);
    app.set_hud_builder(&RaidHud::make);
    RaidCaptures::install(app);
}

}  // namespace game
