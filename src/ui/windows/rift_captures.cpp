/*
 * Registers three capture scenes that enter the rift map and then drive its windows by pressing
 * buttons found by node name, so renaming those buttons breaks the scenes.
 */
#include "ui/windows/rift_captures.h"

#include <string>

#include "app/game_app.h"
#include "features/raid/rift/rift_cards.h"
#include "ui/kit/base_button.h"

namespace game {

namespace {

// Emits the signal directly, without pointer input. A missing root or button is skipped silently.
void press(GameApp& app, const std::string& name) {
    engine::Control* root = app.active_root();
    if (!root) return;
    if (auto* button = dynamic_cast<BaseButton*>(root->find_child(name, true))) button->pressed.emit();
}

void enter_rift(GameApp& app) { app.start_raid("map_rift"); }

}  // namespace

void RiftCaptures::install(GameApp& app) {
    app.register_capture("rift_choice", enter_rift, [](GameApp& a) { press(a, "RiftChoice_1"); });
    app.register_capture("rift_room", enter_rift, [](GameApp& a) {
        press(a, "RiftChoice_0");
        press(a, "ConfirmRiftCard");
    });
    app.register_capture("rift_deck", enter_rift, [](GameApp& a) {
        const RiftCards* deck = RiftCards::of(a.session());
        // Read before the confirmation, which can change the pending choices; front() is the card
        // behind RiftChoice_0.
        const std::string taken = deck && !deck->pending_choices().empty() ? deck->pending_choices().front() : "";
        press(a, "RiftChoice_0");
        press(a, "ConfirmRiftCard");
        WindowPayload payload;
        payload.card_id = taken;
        a.open_window("rift_deck", std::move(payload));
    });
}

}  // namespace game
