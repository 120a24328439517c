#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/control.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace game {

class GameShell;
class RaidWorld;

// The map of a generated raid, as the HUD's minimap (140 x 124) or, `expanded`, the large map of
// the map window: on the forest the explored rooms, their corridors, the exits, the landmarks and
// the beacon switch; on tower and rift floors the walkable cells, the living enemies and, once
// cleared, the open portals; the hero in every case. It redraws at most every 0.15 s from the
// shell's current world (never kept), and draws nothing without one or on a static map.
class RaidMapView : public engine::Control {
public:
    static constexpr double REDRAW_SECONDS = 0.15;
    static constexpr double MARGIN = 6.0;
    static constexpr engine::Color DARK = engine::Color::from_hex("303452");
    static constexpr engine::Color ROOM = engine::Color::from_hex("65758b");

    // One shape of the last redraw, in the view's units.
    struct Shape {
        enum class Kind { RECT, DISC, LINE, RING, TEXT };
        Kind kind = Kind::RECT;
        engine::Rect2 rect;  // RECT
        engine::Vector2 a;   // DISC, RING centre; LINE start; TEXT top-left
        engine::Vector2 b;   // LINE end
        double size = 0.0;   // DISC, RING radius; LINE width; TEXT font size
        engine::Color color;
        std::string text;
    };

    RaidMapView();
    std::string_view get_class_name() const override { return "RaidMapView"; }

    GameShell* app = nullptr;
    bool expanded = false;

    // A world point in view units.
    engine::Vector2 project(engine::Vector2 point, engine::Vector2 world_size) const;
    // Rooms the hero has entered on the forest map (0 elsewhere).
    int visited() const;
    // Builds the shapes from the world now (the throttle's redraw).
    void rebuild();
    const std::vector<Shape>& shapes() const { return shapes_; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw(engine::Canvas& canvas) override;

private:
    void _forest(const RaidWorld& world);
    void _floor(const RaidWorld& world);
    // A new shape of `kind` in `color` at the end of the list, to fill in.
    Shape& _shape(Shape::Kind kind, engine::Color color);
    void _rect(engine::Rect2 rect, engine::Color color);
    void _disc(engine::Vector2 center, double radius, engine::Color color);
    void _line(engine::Vector2 from, engine::Vector2 to, double width, engine::Color color);
    void _ring(engine::Vector2 center, double radius, engine::Color color);
    void _text(engine::Vector2 at, const std::string& text, double size, engine::Color color);
    void _hero(const RaidWorld& world);

    double age_ = 0.0;
    std::vector<Shape> shapes_;
};

}  // namespace game
