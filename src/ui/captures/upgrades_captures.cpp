#include "ui/captures/upgrades_captures.h"

#include <string>

#include "shell/game_shell.h"
#include "ui/captures/capture_steps.h"
#include "ui/pages/growth_tree.h"

namespace game {

namespace {

// The page as a player leaves it: paged on `pages` times, then a tap on the node.
CaptureStep paged_to(int pages, std::string upgrade_id) {
    return [pages, upgrade_id](GameShell& app) {
        app.show_page(PageKind::UPGRADES, true);
        for (int i = 0; i < pages; ++i) CaptureSteps::press(app, "GrowthForward");
        CaptureSteps::press(app, std::string(GrowthTree::NODE_PREFIX) + upgrade_id);
    };
}

}  // namespace

std::vector<CaptureKind> UpgradesCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"upgrades_mid", paged_to(1, "upgrade_courage_2")});
    kinds.push_back({"upgrades_end", paged_to(2, "upgrade_main_7")});
    return kinds;
}

}  // namespace game
