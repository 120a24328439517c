#pragma once

#include "engine/core/color.h"
#include "engine/core/control.h"

namespace game {

// The bar of a channel (searching, extracting, drinking): a dark rounded track and a fill 3 units
// inside it whose width is the value's share. It ignores pointer input and clips.
class ChannelProgress : public engine::Control {
public:
    static constexpr engine::Color TRACK = engine::Color::from_hex("171629");
    static constexpr engine::Color BORDER = engine::Color::from_hex("65758b");
    static constexpr double INSET = 3.0;

    ChannelProgress();
    std::string_view get_class_name() const override { return "ChannelProgress"; }

    // 0..1, kept to steps of 0.001.
    double get_value() const { return value_; }
    void set_value(double value);
    engine::Color fill_color = engine::Color::from_hex("ffd34e");
    // The fill's rectangle in local units; zero width when nothing is filled.
    engine::Rect2 fill_rect() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    double value_ = 0.0;
};

}  // namespace game
