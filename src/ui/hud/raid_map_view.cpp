/*
 * Turns the shell's current world into a flat list of simple shapes in view coordinates, which
 * `_draw` then replays without looking at the world. The list is rebuilt on entering the tree and
 * then at intervals from `_process`. Shapes are painted in the order they were added, so the
 * background goes in first, then the forest or tower floor, and the hero last. World positions all
 * pass through `project`, which keeps the layers aligned.
 */
#include "ui/hud/raid_map_view.h"

#include <cmath>

#include "shell/game_shell.h"
#include "engine/core/canvas.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/world/raid_world.h"
#include "ui/kit/kit.h"

namespace game {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

namespace {

// A zero or negative divisor gives 0, so a world without a size never puts infinities into the
// shapes.
double ratio(double value, double over) { return over > 0.0 ? value / over : 0.0; }

}  // namespace

RaidMapView::RaidMapView() : engine::Control("RaidMapView") { set_mouse_filter(engine::MouseFilter::IGNORE); }

// Scales each axis on its own into the area inside the margins: a point at half the world's width
// lands at MARGIN + 0.5 * (width - 2 * MARGIN), the middle of the view. Nothing is clamped, so a
// point outside the world falls outside that area.
Vector2 RaidMapView::project(Vector2 point, Vector2 world_size) const {
    const Vector2 area = get_size() - Vector2{2 * MARGIN, 2 * MARGIN};
    return Vector2{MARGIN, MARGIN} + Vector2{ratio(point.x, world_size.x) * area.x, ratio(point.y, world_size.y) * area.y};
}

// Counts only for a forest map that has its view; no world, a tower or another kind of map gives
// 0.
int RaidMapView::visited() const {
    const RaidWorld* w = app ? app->world() : nullptr;
    const auto* forest = w && !w->is_tower() ? dynamic_cast<const RaidMap*>(w->random_map()) : nullptr;
    return forest && forest->view ? static_cast<int>(forest->view->visited.size()) : 0;
}

void RaidMapView::_enter_tree() { rebuild(); }

void RaidMapView::_process(double delta) {
    if (std::isfinite(delta) && delta > 0.0) age_ += delta;
    // The small tolerance lets frame times whose sum falls just short through rounding still count
    // as a full interval. The age then restarts at zero, so one long frame causes a single
    // rebuild, not several.
    if (age_ + 1e-9 < REDRAW_SECONDS) return;
    age_ = 0.0;
    rebuild();
}

void RaidMapView::rebuild() {
    // Clearing and queueing the redraw come before the early return, so losing the world blanks
    // the map instead of leaving the old one on screen. Sizes and labels are settled here too: a
    // change of `expanded` shows only once this runs again.
    shapes_.clear();
    queue_redraw();
    const RaidWorld* w = app ? app->world() : nullptr;
    if (!w || !w->random_map()) return;
    _rect({{}, get_size()}, Kit::INK);
    if (w->is_tower()) {
        _floor(*w);
    } else {
        _forest(*w);
    }
    _hero(*w);
}

void RaidMapView::_forest(const RaidWorld& w) {
    const auto* forest = dynamic_cast<const RaidMap*>(w.random_map());
    if (!forest || !forest->layout || !forest->view) return;
    const MapLayout& layout = *forest->layout;
    const MapWorld& grid = *forest->view;
    const Vector2 size = w.world_size();
    // An index out of range counts as unexplored, whereas `room_point` below does no check and
    // needs a valid room.
    const auto explored = [&](int room) {
        return room >= 0 && room < static_cast<int>(layout.rooms.size()) &&
               layout.rooms[static_cast<std::size_t>(room)].explored;
    };
    const auto room_point = [&](int room) {
        return project(grid.world_at(layout.rooms[static_cast<std::size_t>(room)].center), size);
    };
    const double line = expanded ? 3.0 : 1.0;
    for (const RoomLink& edge : layout.edges) {
        // One explored end is enough to draw the link, in the dark colour, so the player sees a
        // way on into an unexplored room. The range check that follows is still needed, because
        // the other end may be invalid.
        if (!explored(edge.a) && !explored(edge.b)) continue;
        if (edge.a < 0 || edge.b < 0 || edge.a >= static_cast<int>(layout.rooms.size()) ||
            edge.b >= static_cast<int>(layout.rooms.size())) {
            continue;
        }
        const Cell a = layout.rooms[static_cast<std::size_t>(edge.a)].center;
        const Cell b = layout.rooms[static_cast<std::size_t>(edge.b)].center;
        // Links bend once, along x and then along y: cell centres (2, 3) and (8, 5) meet at the
        // corner (8, 3).
        const Vector2 corner = project(grid.world_at({b.x, a.y}), size);
        const Color color = explored(edge.a) && explored(edge.b) ? Kit::CYAN : DARK;
        _line(room_point(edge.a), corner, line, color);
        _line(corner, room_point(edge.b), line, color);
    }
    const Vector2 area = get_size() - Vector2{2 * MARGIN, 2 * MARGIN};
    for (const MapRoom& room : layout.rooms) {
        if (!room.explored) continue;
        const Vector2 center = project(grid.world_at(room.center), size);
        // Room size goes from cells to world units to a share of the view: 10 cells of 32 units in
        // a world 3200 wide cover a tenth of the inner width.
        const Vector2 extent{ratio(room.size.x * layout.cell_size, size.x) * area.x,
                             ratio(room.size.y * layout.cell_size, size.y) * area.y};
        _rect({center - extent * 0.5, extent}, ROOM);
        if (!room.landmark.empty()) {
            _disc(center, expanded ? 4.0 : 2.0, Kit::YELLOW);
            if (expanded) _text(center + Vector2{-28.0, -12.0}, room.landmark, 16.0, Kit::PAPER);
        }
    }
    const double half = expanded ? 7.0 : 4.0;
    // Exits are drawn whether or not their surroundings are explored. The index is matched with
    // `selected`, and the label shows it plus one.
    for (std::size_t i = 0; i < forest->exits.size(); ++i) {
        const RaidExit& exit = forest->exits[i];
        const Vector2 center = project(exit.position, size);
        _rect({center - Vector2{half, half}, {2 * half, 2 * half}}, exit.locked ? DARK : Kit::CYAN);
        if (static_cast<int>(i) == forest->selected) _ring(center, half + 4.0, Kit::PAPER);
        if (expanded) _text(center + Vector2{10.0, 6.0}, std::to_string(i + 1), 18.0, Kit::PAPER);
    }
    if (!forest->unlocked && explored(layout.switch_room)) {
        _disc(project(forest->switch_position, size), expanded ? 5.0 : 3.0, Kit::YELLOW);
    }
}

void RaidMapView::_floor(const RaidWorld& w) {
    const RaidMapController& floor = *w.random_map();
    const MapLayout* layout = floor.map_layout();
    const Vector2 size = w.world_size();
    if (layout && layout->cell_size > 0) {
        const double cell = layout->cell_size;
        const Vector2 area = get_size() - Vector2{2 * MARGIN, 2 * MARGIN};
        // A little over one cell, so that neighbouring cells join without seams.
        const Vector2 extent{ratio(cell, size.x) * area.x + 1.0, ratio(cell, size.y) * area.y + 1.0};
        for (const Cell& c : layout->walkable) {
            // Adding 0.5 aims at the middle of the cell: cell (3, 0) with a size of 32 gives (112,
            // 16).
            const Vector2 center = project({(c.x + 0.5) * cell, (c.y + 0.5) * cell}, size);
            _rect({center - extent * 0.5, extent}, DARK);
        }
    }
    for (const EnemyRecord& enemy : w.enemies()) {
        if (enemy.alive) _disc(project(enemy.position, size), expanded ? 3.0 : 1.5, Kit::RED);
    }
    // Open portals, when the floor's controller keeps them as exits of the forest kind.
    if (floor.state() != FloorState::cleared) return;
    if (const auto* exits = dynamic_cast<const RaidMap*>(&floor)) {
        for (std::size_t i = 0; i < exits->exits.size(); ++i) {
            const RaidExit& exit = exits->exits[i];
            if (exit.locked) continue;
            const Vector2 center = project(exit.position, size);
            // Colour follows the place in the list, not the order drawn, so if the first exit is
            // locked the open ones are all yellow.
            _disc(center, expanded ? 7.0 : 4.0, i == 0 ? Kit::CYAN : Kit::YELLOW);
            if (expanded) _text(center + Vector2{-24.0, 24.0}, exit.name, 16.0, Kit::PAPER);
        }
    }
}

void RaidMapView::_hero(const RaidWorld& w) {
    const Vector2 at = project(w.player_position(), w.world_size());
    // The larger dark disc beneath leaves a rim around the green one, 2 wide when expanded and 1
    // otherwise.
    _disc(at, expanded ? 7.0 : 4.0, Kit::INK);
    _disc(at, expanded ? 5.0 : 3.0, Kit::GREEN);
}

// Fill in the returned shape before adding another, as growing the list may move its elements.
// `size` holds a radius, a line width or a text size, depending on the kind.
RaidMapView::Shape& RaidMapView::_shape(Shape::Kind kind, Color color) {
    Shape& s = shapes_.emplace_back();
    s.kind = kind;
    s.color = color;
    return s;
}

void RaidMapView::_rect(Rect2 rect, Color color) { _shape(Shape::Kind::RECT, color).rect = rect; }

void RaidMapView::_disc(Vector2 center, double radius, Color color) {
    Shape& s = _shape(Shape::Kind::DISC, color);
    s.a = center;
    s.size = radius;
}

void RaidMapView::_line(Vector2 from, Vector2 to, double width, Color color) {
    Shape& s = _shape(Shape::Kind::LINE, color);
    s.a = from;
    s.b = to;
    s.size = width;
}

void RaidMapView::_ring(Vector2 center, double radius, Color color) {
    Shape& s = _shape(Shape::Kind::RING, color);
    s.a = center;
    s.size = radius;
}

void RaidMapView::_text(Vector2 at, const std::string& text, double size, Color color) {
    Shape& s = _shape(Shape::Kind::TEXT, color);
    s.a = at;
    s.size = size;
    s.text = text;
}

void RaidMapView::_draw(engine::Canvas& canvas) {
    for (const Shape& s : shapes_) {
        switch (s.kind) {
            case Shape::Kind::RECT: canvas.draw_rect(s.rect, s.color); break;
            case Shape::Kind::DISC: canvas.draw_circle(s.a, s.size, s.color); break;
            case Shape::Kind::LINE: canvas.draw_line(s.a, s.b, s.color, s.size); break;
            case Shape::Kind::RING: canvas.draw_arc(s.a, s.size, 0.0, 6.283185307179586, s.color, 2.0); break;
            case Shape::Kind::TEXT: canvas.draw_text(s.text, s.a, Kit::text_style(s.size, s.color)); break;
        }
    }
}

}  // namespace game
