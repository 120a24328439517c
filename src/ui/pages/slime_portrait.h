#pragma once

#include <memory>
#include <string>

#include "engine/core/control.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"

namespace engine {
class AudioPlayer;
class Node2D;
}  // namespace engine

namespace game {

class GameShell;

// The selected slime on a camp page, breathing gently. An interactive portrait (the lobby's)
// wobbles and squeaks when tapped and shows its change button, which hides again 15 s after the
// last press anywhere, or when a lobby button is used; a decorative one (the loadout page's)
// ignores the pointer, so presses reach what lies beneath. Reduced motion keeps it still but for
// a short light-yellow flash per tap.
class SlimePortrait : public engine::Control {
public:
    static constexpr double CHANGE_IDLE_SECONDS = 15.0;
    static constexpr double CHANGE_FADE_SECONDS = 0.6;
    static constexpr double REACTION_SECONDS = 0.8;
    static constexpr double FLASH_UNTIL = 0.55;  // reaction time left while the flash shows
    static constexpr double BREATH_SECONDS = 2.6;
    static constexpr double BREATH_DEPTH = 0.025;
    static constexpr double PIVOT_HEIGHT = 0.84;
    static constexpr std::string_view DEFAULT_PORTRAIT = "assets/art/slime.png";
    static constexpr std::string_view TAP_SOUND = "assets/audio/slime_tap.wav";

    SlimePortrait();
    ~SlimePortrait() override;

    std::string_view get_class_name() const override { return "SlimePortrait"; }

    // Set before the portrait enters the page; `change_button` may be set afterwards.
    GameShell* app = nullptr;
    std::string portrait_path{DEFAULT_PORTRAIT};
    bool interactive = false;
    engine::NodeRef<engine::Control> change_button;

    double elapsed() const { return elapsed_; }
    double reaction() const { return reaction_; }
    int taps() const { return taps_; }
    double idle_remaining() const { return idle_remaining_; }
    // The node that carries the picture, pivoting near the slime's base.
    engine::Node2D* art() const { return art_.get(); }

    // A tap on the portrait.
    void react();
    // Starts hiding the change button.
    void dismiss_change_button();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(const engine::InputEvent& event) override;
    void _gui_input(const engine::InputEvent& event) override;
    void _resized() override;

private:
    bool _reduced_motion() const;
    void _advance_change_button(double delta);
    void _place_art();

    engine::NodeRef<engine::Node2D> art_;
    std::unique_ptr<engine::AudioPlayer> tap_sound_;
    double elapsed_ = 0.0;
    double reaction_ = 0.0;
    int taps_ = 0;
    double idle_remaining_ = 0.0;
};

}  // namespace game
