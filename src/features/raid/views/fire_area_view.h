#pragma once

#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/composed_drawing.h"
#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "features/raid/records/fire_area.h"

namespace game {

// One ring picture of the fire mage, drawn at its area's centre: in preview style the cast-range
// ring about the caster, the dashed landing circle with its inner ring and centre cross, yellow
// when the point is valid and red with a large cross when not; in outline style the burning
// ground's fill picture and its dashed outline, cut by walls as the area says.
class FireAreaView : public engine::Node2D {
public:
    static constexpr engine::Color VALID_COLOR{1.0f, 0xd3 / 255.0f, 0x4e / 255.0f, 1.0f};
    static constexpr engine::Color INVALID_COLOR{1.0f, 0x5c / 255.0f, 0x68 / 255.0f, 1.0f};
    static constexpr engine::Color RANGE_COLOR{1.0f, 0xf2 / 255.0f, 0xd5 / 255.0f, 0.28f};
    static constexpr engine::Color OUTLINE_COLOR{1.0f, 0xb8 / 255.0f, 0x3d / 255.0f, 0.7f};
    static constexpr int DASHES = 24;
    static constexpr double INNER_RING_INSET = 5.0;
    static constexpr double CROSS = 9.0;
    static constexpr double INVALID_CROSS = 22.0;

    explicit FireAreaView(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "FireAreaView"; }

    // Takes the area's fields and redraws when they changed.
    void sync(const FireArea& area);
    const FireArea& area() const { return area_; }
    // The colour of the landing circle, its inner ring and its crosses.
    engine::Color ring_color() const { return area_.valid ? VALID_COLOR : INVALID_COLOR; }

    // The fill picture of a burning-ground area; without it the outline shows alone.
    std::shared_ptr<engine::Texture> fill;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    void _draw_preview(engine::Canvas& canvas);
    void _draw_outline(engine::Canvas& canvas);
    void _draw_ground(engine::Canvas& canvas) const;

    FireArea area_;
    // The burning ground as a picture, and the fill it was composed with.
    engine::ComposedDrawing ground_;
    std::shared_ptr<engine::Texture> ground_fill_;
};

}  // namespace game
