/*
 * Builds the rift card pictures by starting a raid on the rift map and then pressing the choice
 * and confirm buttons by name, as a player would. The kinds differ in how far they go: a press on
 * a card, its confirmation, or the deck window after that.
 */
#include "ui/captures/rift_captures.h"

#include <string>

#include "shell/game_shell.h"
#include "features/raid/rift/rift_cards.h"
#include "ui/captures/capture_steps.h"

namespace game {

namespace {

void enter_rift(GameShell& app) { app.start_raid("map_rift"); }

}  // namespace

std::vector<CaptureKind> RiftCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"rift_choice", enter_rift, [](GameShell& a) { CaptureSteps::press(a, "RiftChoice_1"); }});
    kinds.push_back({"rift_room", enter_rift, [](GameShell& a) {
        CaptureSteps::press(a, "RiftChoice_0");
        CaptureSteps::press(a, "ConfirmRiftCard");
    }});
    kinds.push_back({"rift_deck", enter_rift, [](GameShell& a) {
        // The id is copied out before the presses, so the payload does not depend on what the list
        // holds once the card is confirmed. No deck or an empty list gives an empty id.
        const RiftCards* deck = RiftCards::of(a.session());
        const std::string taken = deck && !deck->pending_choices().empty() ? deck->pending_choices().front() : "";
        CaptureSteps::press(a, "RiftChoice_0");
        CaptureSteps::press(a, "ConfirmRiftCard");
        WindowPayload payload;
        payload.card_id = taken;
        a.open_window(WindowKind::RIFT_DECK, std::move(payload));
    }});
    return kinds;
}

}  // namespace game
