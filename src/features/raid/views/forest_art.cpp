#include "features/raid/views/forest_art.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"
#include "engine/core/rect2.h"
#include "features/raid/views/forest_scatter.h"
#include "features/raid/views/raid_chest_view.h"
#include "features/raid/views/world_sprite.h"

namespace game {

ForestArt::ForestArt(engine::TextureSource& textures) : engine::Node2D(std::string(NODE_NAME)), textures_(textures) {}

bool ForestArt::setup(std::shared_ptr<const MapLayout> shared_layout, const std::vector<Cell>& boundary_cells,
                      std::string_view manifest_text) {
    layout = std::move(shared_layout);
    props.clear();
    reserved.clear();
    assets.clear();
    pictures_.clear();
    last_error.clear();
    if (!layout || layout->cell_size <= 0) {
        last_error = "forest art without a layout";
        return false;
    }
    cell_size = static_cast<double>(layout->cell_size);
    ground_ = textures_.get(GROUND_TEXTURE);
    if (ground_ && ground_->is_empty()) ground_.reset();

    ForestPropManifest manifest;
    const bool manifest_ok = manifest.parse(manifest_text);
    std::string problems = manifest.last_error;
    assets = manifest.entries;

    std::map<std::string, ForestScatter::Picture, std::less<>> sizes;
    std::string missing;
    for (const auto& [key, entry] : assets) {
        std::shared_ptr<engine::Texture> picture = textures_.get(entry.path);
        // A picture of zero width or height is as good as none: its props would divide by zero.
        if (!picture || picture->is_empty()) {
            missing += missing.empty() ? "" : ", ";
            missing += entry.path;
            continue;
        }
        sizes.emplace(key, ForestScatter::Picture{picture->size(), entry.anchor});
        pictures_.emplace(key, std::move(picture));
    }
    if (!missing.empty()) {
        problems += problems.empty() ? "" : "; ";
        problems += "forest prop pictures missing (no props placed for them): " + missing;
    }
    reserved = ForestScatter::reserved_points(*layout);
    props = ForestScatter::place(*layout, boundary_cells, sizes);
    last_error = std::move(problems);
    queue_redraw();
    return manifest_ok && missing.empty();
}

void ForestArt::update_view(Cell cell, engine::Vector2 page) {
    const auto half = [this](double extent, int least) {
        if (!(cell_size > 0.0) || !std::isfinite(extent) || extent <= 0.0) return least;
        return std::max(least, static_cast<int>(std::min(std::ceil(extent / cell_size), 1000.0)));
    };
    const int half_width = half(page.x, VIEW_HALF_WIDTH);
    const int half_height = half(page.y, VIEW_HALF_HEIGHT);
    view_origin = {cell.x - half_width, cell.y - half_height};
    view_size = {2 * half_width + 1, 2 * half_height + 1};
    queue_redraw();
}

void ForestArt::set_shown_rect(const engine::Rect2& shown) {
    if (shown.position == shown_.position && shown.size == shown_.size) return;
    shown_ = shown;
    queue_redraw();
}

void ForestArt::dress_container(RaidChestView& view, Cell cell) const {
    if (!layout) return;
    view.set_scale({CONTAINER_SCALE, CONTAINER_SCALE});
    if (view.lid()) view.lid()->set_modulate(CONTAINER_TINT);
    if (view.body()) view.body()->set_modulate(CONTAINER_TINT);
    if (view.find_child(FOLIAGE_NAME)) return;
    const std::uint32_t n = ForestScatter::variation(layout->seed, cell);
    const double side = n % 2 == 0 ? -1.0 : 1.0;
    const std::string_view key = n % 3 != 0 ? "shrub" : "fern";
    const auto asset = assets.find(key);
    const auto picture = pictures_.find(key);
    if (asset == assets.end() || picture == pictures_.end()) return;
    auto foliage = std::make_unique<WorldSprite>(std::string(FOLIAGE_NAME));
    const engine::Vector2 size = picture->second->size();
    foliage->texture = picture->second;
    foliage->centered = false;
    foliage->offset = {-size.x * asset->second.anchor.x, -size.y * asset->second.anchor.y};
    // In the view's own units, so that the foliage keeps its size and place in the world.
    const double scale = FOLIAGE_HEIGHT / size.y / CONTAINER_SCALE;
    foliage->set_scale({scale, scale});
    foliage->set_position(engine::Vector2{32.0 * side, 12.0} * (1.0 / CONTAINER_SCALE));
    view.add_child(std::move(foliage));
}

void ForestArt::_draw(engine::Canvas& canvas) {
    drawn_props_ = 0;
    if (!layout || cell_size <= 0.0) return;
    engine::Rect2 window(view_origin.x * cell_size, view_origin.y * cell_size, view_size.x * cell_size,
                         view_size.y * cell_size);
    Cell first = view_origin;
    Cell end{view_origin.x + view_size.x, view_origin.y + view_size.y};
    if (shown_.size.x > 0.0 && shown_.size.y > 0.0) {
        // The page and a cell round it, so no edge of what is drawn shows on it.
        const engine::Rect2 page = shown_.grow(cell_size);
        if (!page.intersects(window)) return;
        const engine::Vector2 from{std::max(window.position.x, page.position.x),
                                   std::max(window.position.y, page.position.y)};
        const engine::Vector2 to{std::min(window.end().x, page.end().x), std::min(window.end().y, page.end().y)};
        window = engine::Rect2(from, to - from);
        first = {static_cast<int>(std::floor(window.position.x / cell_size)),
                 static_cast<int>(std::floor(window.position.y / cell_size))};
        end = {static_cast<int>(std::ceil(window.end().x / cell_size)),
               static_cast<int>(std::ceil(window.end().y / cell_size))};
    }
    // Under the tiles too: a camera at a fractional position may open hairline seams between them.
    canvas.draw_rect(window, GROUND_FALLBACK);
    if (ground_) {
        for (int y = first.y; y < end.y; ++y) {
            const ForestScatter::Tile row = ForestScatter::ground_tile(y);
            for (int x = first.x; x < end.x; ++x) {
                const ForestScatter::Tile column = ForestScatter::ground_tile(x);
                const engine::Rect2 region(column.index * GROUND_TILE_PIXELS, row.index * GROUND_TILE_PIXELS,
                                           GROUND_TILE_PIXELS, GROUND_TILE_PIXELS);
                const engine::Rect2 cell(x * cell_size - TILE_OVERLAP, y * cell_size - TILE_OVERLAP,
                                         cell_size + 2.0 * TILE_OVERLAP, cell_size + 2.0 * TILE_OVERLAP);
                canvas.draw_texture(ground_, cell, region,
                                    engine::Color(), column.mirrored, row.mirrored);
            }
        }
    }
    for (const ForestProp& prop : props) {
        if (!prop.rect.intersects(window)) continue;
        const auto picture = pictures_.find(prop.key);
        if (picture == pictures_.end()) continue;
        canvas.draw_texture(picture->second, prop.rect, engine::Rect2(), prop.tint);
        ++drawn_props_;
    }
}

}  // namespace game
