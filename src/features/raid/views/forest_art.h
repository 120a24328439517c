#pragma once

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

    // Props the last drawing drew (for the views' tests).
    int drawn_props() const { return drawn_props_; }

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    engine::TextureSource& textures_;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> pictures_;
    std::shared_ptr<engine::Texture> ground_;
    int drawn_props_ = 0;
    engine::Rect2 shown_;
};

}  // namespace game
