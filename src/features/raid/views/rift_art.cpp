/*
 * Turns a floor's data into a flat list of rectangles and polylines, then paints that list on each
 * draw. `setup` clears the list and appends through `_rect` and `_line`, so the order of its calls
 * is the painting order and later shapes cover earlier ones. Nothing but `setup` changes the list,
 * and it ends by asking for a redraw.
 */
#include "features/raid/views/rift_art.h"

#include "engine/core/canvas.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

RiftArt::RiftArt() : engine::Node2D(std::string(NODE_NAME)) { set_z_index(Z_INDEX); }

void RiftArt::_rect(const Rect2& rect, engine::Color color, bool filled, double width) {
    shapes_.push_back({false, rect, {}, color, filled, width});
}

void RiftArt::_line(std::vector<Vector2> points, engine::Color color, double width) {
    shapes_.push_back({true, {}, std::move(points), color, false, width});
}

void RiftArt::setup(const TowerFloor& data, const std::vector<Cell>&) {
    shapes_.clear();
    const double margin = 2.0 * CELL;
    // The margin is 80, so the floor spans x 80 to 1520 and y 80 to 920.
    const Rect2 floor({margin, margin}, {ROOM_SIZE.x - 2.0 * margin, ROOM_SIZE.y - 2.0 * margin});
    _rect(Rect2({}, ROOM_SIZE), INK);
    _rect(Rect2(floor.position + Vector2{0.0, 14.0}, floor.size), INDIGO);
    _rect(floor, INDIGO.lerp(engine::Color(1.0f, 1.0f, 1.0f), 0.08f));
    _rect(floor, STONE, false, 4.0);

    const double bottom = floor.position.y + floor.size.y;
    const double right = floor.position.x + floor.size.x;
    // Lines run from x 120 to 1440; the next step, 39 * 40 = 1560, would fall beyond the floor's
    // right edge.
    for (int cell = 3; cell <= 36; cell += 3) {
        _line({{cell * CELL, floor.position.y}, {cell * CELL, bottom}}, INDIGO, 2.0);
    }
    for (int cell = 3; cell <= 21; cell += 3) {
        _line({{floor.position.x, cell * CELL}, {right, cell * CELL}}, INDIGO, 2.0);
    }

    // Six cracks, starting at x 140 and ending with the one at 1340.
    for (double x = 140.0; x < ROOM_SIZE.x - 100.0; x += 240.0) {
        const std::vector<Vector2> crack{{x, 80.0}, {x + 22.0, 112.0}, {x + 8.0, 138.0}, {x + 36.0, 164.0}};
        _line(crack, INK, 9.0);
        _line(crack, CYAN, 3.0);
    }

    // A floor without a positive cell size falls back to `CELL`; only obstacles scale with this,
    // while the grid above keeps 40.
    const double cell = data.cell_size > 0 ? data.cell_size : CELL;
    for (const TowerObstacle& obstacle : data.obstacles) {
        if (obstacle.rect.width <= 0 || obstacle.rect.height <= 0) continue;
        const Rect2 block({obstacle.rect.left * cell, obstacle.rect.top * cell},
                          {obstacle.rect.width * cell, obstacle.rect.height * cell});
        const double inner = block.size.x - 6.0;
        _rect(Rect2(block.position + Vector2{6.0, 10.0}, block.size), INK);
        _rect(block, STONE);
        _rect(Rect2(block.position + Vector2{3.0, 3.0}, {inner, 8.0}), PAPER);
        _rect(Rect2({block.position.x + 3.0, block.position.y + block.size.y - 3.0 - 13.0}, {inner, 13.0}), INDIGO);
        // The outline comes last so that the strips cannot cover it.
        _rect(block, INK, false, 4.0);
    }
    queue_redraw();
}

void RiftArt::update_view(Cell) {}

void RiftArt::_draw(engine::Canvas& canvas) {
    for (const Shape& shape : shapes_) {
        if (shape.polyline) {
            canvas.draw_polyline(shape.points, shape.color, shape.width);
        } else {
            canvas.draw_rect(shape.rect, shape.color, shape.filled, shape.width);
        }
    }
}

}  // namespace game
