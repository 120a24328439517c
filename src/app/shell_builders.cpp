#include "app/shell_builders.h"

#include "app/game_app.h"
#include "ui/camp_captures.h"
#include "ui/hud/raid_captures.h"
#include "ui/hud/raid_hud.h"
#include "ui/pages/meta_pages.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/rift_captures.h"
#include "ui/windows/rift_choice_panel.h"
#include "ui/windows/rift_deck_panel.h"

namespace game {

void ShellBuilders::install(GameApp& app) {
    // Every window kind and camp page first: a kind whose builder is not written yet shows a
    // "not available" notice. A builder registered below replaces the one of its kind.
    GameWindows::install(app);
    MetaPages::install(app);
    CampCaptures::install(app);
    app.register_window("rift_choice", &RiftChoicePanel::build);
    app.register_window("rift_deck", &RiftDeckPanel::build);
    RiftCaptures::install(app);
    app.set_hud_builder(&RaidHud::make);
    RaidCaptures::install(app);
}

}  // namespace game
