#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/node2d.h"
#include "engine/core/vector2.h"
#include "features/raid/records/rift_picture_kind.h"

namespace game {

struct RiftPicture;

// The picture of one rift auto-skill attack, drawn in code by its `kind` around the node's
// position: a dart, circling blades, a chain, a falling meteor and its impact, an acid pool, a
// frost burst, the shield and the healing pulse. Pools and bursts cut by a wall draw their
// `boundary` instead of the full disc.
class EffectView : public engine::Node2D {
public:
    static constexpr engine::Color INK{0x17 / 255.0f, 0x16 / 255.0f, 0x29 / 255.0f, 1.0f};
    static constexpr engine::Color PAPER{1.0f, 0xf2 / 255.0f, 0xd5 / 255.0f, 1.0f};
    static constexpr engine::Color CYAN{0x3d / 255.0f, 0xdd / 255.0f, 0xd7 / 255.0f, 1.0f};
    static constexpr engine::Color GREEN{0xb5 / 255.0f, 0xf0 / 255.0f, 0x44 / 255.0f, 1.0f};
    static constexpr engine::Color YELLOW{1.0f, 0xd3 / 255.0f, 0x4e / 255.0f, 1.0f};
    static constexpr engine::Color RED{1.0f, 0x5c / 255.0f, 0x68 / 255.0f, 1.0f};
    // Blades turn at this rate of their age, unless motion is reduced.
    static constexpr double BLADE_TURN = 3.5;
    // With reduced motion the falling rock shows only near its impact.
    static constexpr double REDUCED_ROCK_FROM = 0.85;

    explicit EffectView(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "EffectView"; }

    // Takes the picture's look, place and visibility.
    void sync(const RiftPicture& picture);

    RiftPictureKind kind = RiftPictureKind::bolt;
    double radius = 24.0;
    double age = 0.0;
    double duration = 1.0;
    bool reduced = false;
    std::vector<engine::Vector2> points;
    std::vector<engine::Vector2> boundary;

    // The point lies inside the boundary, or within `radius` when there is none.
    bool inside(engine::Vector2 point) const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    // The boundary (or the disc) filled at `opacity` with a 2 px outline at 0.8.
    void _ring(engine::Canvas& canvas, engine::Color color, float opacity) const;
    void _draw_bolt(engine::Canvas& canvas) const;
    void _draw_blade(engine::Canvas& canvas) const;
    void _draw_chain(engine::Canvas& canvas) const;
    void _draw_meteor(engine::Canvas& canvas) const;
    void _draw_impact(engine::Canvas& canvas) const;
    void _draw_acid(engine::Canvas& canvas) const;
    void _draw_frost(engine::Canvas& canvas) const;
    void _draw_shield(engine::Canvas& canvas) const;
    void _draw_pulse(engine::Canvas& canvas) const;
};

}  // namespace game
