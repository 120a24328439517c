#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/rect2.h"
#include "engine/core/texture.h"
#include "engine/core/texture_source.h"
#include "features/raid/layout/cell.h"
#include "features/raid/tower/tower_floor.h"

namespace game {

// The picture of a tower room: the room picture covering the whole room, and each obstacle's
// picture scaled to the obstacle's width, standing on its bottom edge and stacked upwards when
// one picture is shorter than the obstacle. Drawn far behind the actors.
class TowerArt : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "TowerArt";
    static constexpr std::string_view ROOM_TEXTURE = "assets/environment/tower/room.png";
    static constexpr engine::Vector2 ROOM_CENTER{800.0, 500.0};
    static constexpr engine::Vector2 ROOM_EXTENT{1600.0, 1000.0};
    static constexpr int Z_INDEX = -5;
    // A stack stops once no more than this height is left above it.
    static constexpr double STACK_TOLERANCE = 1.0;

    // One picture of the art, in drawing order.
    struct Piece {
        std::shared_ptr<engine::Texture> texture;
        engine::Rect2 rect;
        // The obstacle's row id; empty for the room picture.
        std::string obstacle_id;
    };

    // `textures` must outlive the node.
    explicit TowerArt(engine::TextureSource& textures);

    std::string_view get_class_name() const override { return "TowerArt"; }

    // Lays out the pictures of the floor. The boundary cells are not used by the tower.
    void setup(const TowerFloor& data, const std::vector<Cell>& boundaries = {});
    // The art does not change as the player moves.
    void update_view(Cell cell);

    // Back to front: the room, then the stacked copies (the latest first), then the obstacles'
    // bottom pictures in list order.
    const std::vector<Piece>& pieces() const { return pieces_; }

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    engine::TextureSource& textures_;
    std::vector<Piece> pieces_;
};

}  // namespace game
