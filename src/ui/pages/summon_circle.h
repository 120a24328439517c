#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/control.h"
#include "engine/core/vector2.h"
#include "ui/kit/kit_picture.h"

namespace engine {
class Tween;
}

namespace game {

// The summon tab's magic circle, drawn by itself: a flattened plinth with a scale and rings, a
// five-pointed star turning ever faster with a crystal on each tip, bolts gathering at the core,
// and a burst ring at the end, around an exchange stone. It holds one number, `phase`, 0 at rest
// to 1, and draws the picture of that phase. It lets pointer input through.
class SummonCircle : public engine::Control {
public:
    static constexpr double WIDTH = 522.0;
    static constexpr double HEIGHT = 270.0;
    static constexpr engine::Vector2 CENTER{261.0, 183.0};
    static constexpr double DURATION = 1.15;
    static constexpr engine::Color INDIGO = engine::Color::from_hex("303452");
    static constexpr engine::Color STEEL = engine::Color::from_hex("65758b");
    // How much the circle's plane is tilted: the ellipse's height over its width.
    static constexpr double FLATTEN = 0.34;

    SummonCircle();
    explicit SummonCircle(std::string name);

    std::string_view get_class_name() const override { return "SummonCircle"; }

    double phase() const { return phase_; }
    // Clamped to 0..1; redraws.
    void set_phase(double phase);
    // Moves the phase from 0 to 1 over DURATION on the tree's clock, then calls `done` (never when
    // the circle is freed first). The animation stops with the circle.
    std::shared_ptr<engine::Tween> play(std::function<void()> done);

    // The point of the tilted plane at angle `angle` (radians) and radius `radius`.
    static engine::Vector2 point(double angle, double radius);
    // The star's five tips at a phase.
    static std::vector<engine::Vector2> tips(double phase);

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    double phase_ = 0.0;
    KitPicture stone_;
};

}  // namespace game
