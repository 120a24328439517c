/*
 * Each kind shows the stash page first and then presses one named button on it, so the order of
 * the two steps matters.
 */
#include "ui/captures/stash_captures.h"

#include "shell/game_shell.h"
#include "ui/captures/capture_steps.h"

namespace game {

std::vector<CaptureKind> StashCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"stash_page2", [](GameShell& a) {
        a.show_page(PageKind::STASH, true);
        CaptureSteps::press(a, "StashNext");
    }});
    kinds.push_back({"bulk_sell", [](GameShell& a) {
        a.show_page(PageKind::STASH, true);
        CaptureSteps::press(a, "BulkSell");
    }});
    return kinds;
}

}  // namespace game
