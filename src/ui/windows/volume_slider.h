#pragma once

#include <string>

#include <sigc++/sigc++.h>

#include "engine/core/control.h"
#include "engine/core/node_ref.h"
#include "shell/shell_ref.h"
#include "ui/kit/kit_picture.h"

namespace game {

class GameShell;
class Label;

// A horizontal slider from 0 to 100 in steps of 1 for one audio channel of the settings. It plays
// every new value on its channel at once and saves it through the session when the gesture ends
// (a tap on the track saves at once, a drag when it is released); a value equal to the saved one
// is not saved again. A drag cut off by focus loss, and a slider that leaves the screen with a
// preview never saved, go back to the saved settings. The mouse wheel does not move it.
class VolumeSlider : public engine::Control {
public:
    static constexpr double MIN_HEIGHT = 48.0;
    static constexpr double TRACK_HEIGHT = 12.0;
    static constexpr double CORNER_RADIUS = 6.0;
    static constexpr double BORDER_WIDTH = 2.0;
    static constexpr double GRABBER_SIZE = 28.0;
    static constexpr double SAME_VALUE = 0.00001;
    static constexpr std::string_view GRABBER = "assets/ui/controls/volume_grabber.svg";

    VolumeSlider() = default;
    explicit VolumeSlider(std::string name) : engine::Control(std::move(name)) {}

    std::string_view get_class_name() const override { return "VolumeSlider"; }

    // `key` is "music_volume" or "sfx_volume"; `readout` shows the percentage. Restores the
    // saved value.
    void setup(GameShell& owner_app, std::string key, Label* readout);

    const std::string& setting_key() const { return setting_key_; }
    bool dragging() const { return dragging_; }
    // 0 to 100.
    int value() const { return value_; }
    // The value a press or drag at this local x gives.
    int value_at(double local_x) const;
    engine::Vector2 get_minimum_size() const override { return {0.0, MIN_HEIGHT}; }

    // The profile's setting for the key, or its default.
    double _saved_value() const;
    // The saved value on the slider and the readout, raising no change.
    void _restore();
    // A new value: the readout and the channel at once, and a save unless a drag runs.
    void _preview(int value);
    // Saves value / 100 unless it equals the saved value; a refusal is a notice and a restore.
    // Then the saved settings are applied.
    void _commit();

protected:
    void _gui_input(const engine::InputEvent& event) override;
    void _enter_tree() override;
    void _exit_tree() override;
    void _draw(engine::Canvas& canvas) override;

private:
    double _track_left() const;
    double _track_width() const;
    void _show(int value);
    void _end_drag_unsaved();
    bool _app_alive() const;

    ShellRef app_;
    std::string setting_key_;
    engine::NodeRef<Label> percentage_;
    int value_ = 0;
    bool dragging_ = false;
    int pointer_ = -2;
    // Where the grabber was caught, so a press on it does not move it.
    double grab_offset_ = 0.0;
    KitPicture grabber_{std::string(GRABBER)};
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game
