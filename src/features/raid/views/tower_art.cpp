/*
 * Lays out the room picture and the obstacles' pictures as a list of pieces, painted front to back
 * of the list, so later pieces cover earlier ones. `setup` rebuilds the list, and tall obstacles
 * are filled by stacking copies of their picture upward.
 */
#include "features/raid/views/tower_art.h"

#include <algorithm>

#include "engine/core/canvas.h"

namespace game {

TowerArt::TowerArt(engine::TextureSource& textures) : engine::Node2D(std::string(NODE_NAME)), textures_(textures) {
    set_z_index(Z_INDEX);
}

void TowerArt::setup(const TowerFloor& data, const std::vector<Cell>&) {
    pieces_.clear();
    std::shared_ptr<engine::Texture> room = textures_.get(ROOM_TEXTURE);
    if (room && !room->is_empty()) {
        const engine::Vector2 size = room->size();
        // The larger ratio makes the picture cover the whole extent, overflowing on one axis when
        // the proportions differ.
        const double scale = std::max(ROOM_EXTENT.x / size.x, ROOM_EXTENT.y / size.y);
        const engine::Vector2 drawn = size * scale;
        // The empty id marks the room picture, which `after_room` looks for at the front.
        pieces_.push_back({room, engine::Rect2(ROOM_CENTER - drawn * 0.5, drawn), {}});
    }
    // Copies go right in front of the room picture, behind everything placed before them.
    const auto after_room = [this] { return pieces_.begin() + (pieces_.empty() || !pieces_.front().obstacle_id.empty() ? 0 : 1); };
    const double cell = data.cell_size;
    for (const TowerObstacle& obstacle : data.obstacles) {
        std::shared_ptr<engine::Texture> texture = textures_.get(obstacle.asset_path);
        if (!texture || texture->is_empty() || obstacle.rect.width <= 0 || obstacle.rect.height <= 0) continue;
        const double left = obstacle.rect.left * cell;
        const double top = obstacle.rect.top * cell;
        const double width = obstacle.rect.width * cell;
        const double bottom = top + obstacle.rect.height * cell;
        const double height = texture->size().y * (width / texture->size().x);
        // A height of zero would keep the stacking loop below from ever moving up.
        if (!(height > 0.0)) continue;
        double sprite_top = bottom - height;
        pieces_.push_back({texture, engine::Rect2({left, sprite_top}, {width, height}), obstacle.id});
        while (sprite_top - top > STACK_TOLERANCE) {
            // With top 0, bottom 200 and height 80, the tops are 120, 40 and then 0 rather than
            // -40 (for a tolerance under 40): the last copy overlaps instead of rising past the
            // obstacle.
            sprite_top = std::max(top, sprite_top - height);
            pieces_.insert(after_room(), {texture, engine::Rect2({left, sprite_top}, {width, height}), obstacle.id});
        }
    }
}

void TowerArt::update_view(Cell) {}

void TowerArt::_draw(engine::Canvas& canvas) {
    for (const Piece& piece : pieces_) canvas.draw_texture(piece.texture, piece.rect, engine::Rect2(), engine::Color());
}

}  // namespace game
