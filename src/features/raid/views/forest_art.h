#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/node2d.h"
#include "engine/core/rect2.h"
#include "engine/core/texture.h"
#include "engine/core/texture_source.h"
#include "features/raid/layout/cell.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/views/forest_prop.h"
#include "features/raid/views/forest_prop_manifest.h"

namespace game {

class RaidChestView;

// The forest drawn under the raid: the mirrored ground tiling under the cells around the player
// and the scattered props (ForestScatter) that meet that window. Decoration only: collision and
// paths come from the cells. Set up once; the window follows the player's cell.
// None of it moves and all of it lies under everything that does, so where the canvas composes
// (the software renderer) it is painted once per chunk of cells into a picture at the size it is
// shown, and each chunk meeting the page is then one plain copy; the chunks near the camera are
// kept, the least recently drawn let go first, and all of them when the scale on screen changes.
class ForestArt : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "ForestArt";
    static constexpr std::string_view GROUND_TEXTURE = "assets/environment/forest/ground.png";
    static constexpr double GROUND_TILE_PIXELS = 64.0;
    // Each tile is drawn this much larger on every side, so neighbours overlap by a hair.
    static constexpr double TILE_OVERLAP = 0.5;
    // The window: at least 15 cells to each side of the player's cell and 10 above and below, and
    // as many more as a whole page spans, so that the page is covered edge to edge even where the
    // camera is held at the map's edge and the player stands off its centre.
    static constexpr int VIEW_HALF_WIDTH = 15;
    static constexpr int VIEW_HALF_HEIGHT = 10;
    static constexpr double CONTAINER_SCALE = 0.86;
    static constexpr engine::Color CONTAINER_TINT{0.73f, 0.78f, 0.86f, 1.0f};
    static constexpr std::string_view FOLIAGE_NAME = "LowFoliage";
    static constexpr double FOLIAGE_HEIGHT = 38.0;
    // Drawn where the ground picture is missing.
    static constexpr engine::Color GROUND_FALLBACK{0.16f, 0.24f, 0.17f, 1.0f};
    // A chunk is as many whole cells as come nearest this many pixels on screen (large enough
    // that a page is a handful of copies, small enough that one more row of them is quick to
    // paint), from one to MAX_CHUNK_CELLS.
    static constexpr double CHUNK_PIXELS = 512.0;
    static constexpr int MAX_CHUNK_CELLS = 16;
    // Magnified so far that a single cell is larger than this on screen, the pieces are drawn as
    // they come rather than kept in pictures of that size.
    static constexpr double MAX_CHUNK_PIXELS = 2048.0;

    explicit ForestArt(engine::TextureSource& textures);

    std::string_view get_class_name() const override { return "ForestArt"; }

    // Reads the manifest text and places every prop. False with last_error when the manifest or
    // some of its entries or pictures are faulty; what is sound is still placed and drawn.
    bool setup(std::shared_ptr<const MapLayout> layout, const std::vector<Cell>& boundary_cells,
               std::string_view manifest_text);
    // The window around the player's cell, for a page of `page` world units (the camera's view);
    // none gives the smallest window.
    void update_view(Cell cell, engine::Vector2 page = {});
    // The part of the world on the page (the camera's view): only the cells and props meeting it
    // are drawn, the rest of the window being off the page. None draws the whole window.
    void set_shown_rect(const engine::Rect2& shown);
    // Dresses one container view standing on `cell`: smaller, tinted, with low foliage beside it.
    void dress_container(RaidChestView& view, Cell cell) const;

    std::shared_ptr<const MapLayout> layout;
    double cell_size = 0.0;
    std::map<std::string, ForestPropManifest::Entry, std::less<>> assets;
    std::vector<ForestProp> props;
    std::vector<engine::Vector2> reserved;
    // The drawn window of cells: its first cell and its size.
    Cell view_origin;
    Cell view_size{2 * VIEW_HALF_WIDTH + 1, 2 * VIEW_HALF_HEIGHT + 1};
    std::string last_error;

    // Props the last drawing drew (for the views' tests): those meeting the part it drew,
    // directly or from the chunks.
    int drawn_props() const { return drawn_props_; }
    // The chunks held now, their side in cells, and how many were painted since set-up.
    std::size_t cached_chunks() const { return chunks_.size(); }
    int chunk_cells() const { return chunk_cells_; }
    int composed_chunks() const { return composed_chunks_; }
    // Lets go of every chunk (they are painted again when next drawn).
    void drop_chunks();

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    struct Chunk {
        Cell key;  // its first cell over chunk_cells_
        std::shared_ptr<engine::Texture> picture;
        std::uint64_t last_drawn = 0;
    };

    // Draws the part of the ground in `area` from chunks; false, having drawn nothing, where the
    // canvas does not compose or the transform is not a plain scale and move.
    bool _draw_chunks(engine::Canvas& canvas, const engine::Rect2& area);
    // The ground tiles of cells [first, end) and the props meeting `area`: where they are, or
    // with a pixel scale, on the whole pixels of the world at that scale.
    void _draw_pieces(engine::Canvas& canvas, const engine::Rect2& area, Cell first, Cell end,
                      double pixel_scale) const;

    engine::TextureSource& textures_;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> pictures_;
    std::shared_ptr<engine::Texture> ground_;
    int drawn_props_ = 0;
    engine::Rect2 shown_;
    std::vector<Chunk> chunks_;
    double chunk_scale_ = 0.0;  // screen pixels per world unit the chunks were painted at
    int chunk_cells_ = 0;
    int composed_chunks_ = 0;
    std::uint64_t draws_ = 0;
};

}  // namespace game
