#pragma once

#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/node2d.h"
#include "engine/core/rect2.h"
#include "features/raid/layout/cell.h"
#include "features/raid/tower/tower_floor.h"

namespace game {

// The room of a rift floor, drawn in code with no picture: the dark room, the raised floor with
// its grid lines, the glowing cracks of the top wall and every obstacle as a stone block. The
// shapes are laid out once at set-up and only replayed afterwards.
class RiftArt : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "RiftArt";
    static constexpr engine::Color INK = engine::Color::from_hex("171629");
    static constexpr engine::Color INDIGO = engine::Color::from_hex("303452");
    static constexpr engine::Color STONE = engine::Color::from_hex("65758b");
    static constexpr engine::Color PAPER = engine::Color::from_hex("fff2d5");
    static constexpr engine::Color CYAN = engine::Color::from_hex("3dddd7");
    static constexpr engine::Vector2 ROOM_SIZE{1600.0, 1000.0};
    static constexpr double CELL = 40.0;
    static constexpr int Z_INDEX = -5;

    // One drawing call: a rectangle (filled or outlined) or a polyline.
    struct Shape {
        bool polyline = false;
        engine::Rect2 rect;
        std::vector<engine::Vector2> points;
        engine::Color color;
        bool filled = true;
        double width = 1.0;
    };

    RiftArt();

    std::string_view get_class_name() const override { return "RiftArt"; }

    void setup(const TowerFloor& data, const std::vector<Cell>& boundaries = {});
    // The art does not change as the player moves.
    void update_view(Cell cell);

    // In drawing order.
    const std::vector<Shape>& shapes() const { return shapes_; }

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    void _rect(const engine::Rect2& rect, engine::Color color, bool filled = true, double width = 1.0);
    void _line(std::vector<engine::Vector2> points, engine::Color color, double width);

    std::vector<Shape> shapes_;
};

}  // namespace game
