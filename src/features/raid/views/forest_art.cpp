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
    drop_chunks();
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

void ForestArt::drop_chunks() {
    chunks_.clear();
    chunk_scale_ = 0.0;
    chunk_cells_ = 0;
}

void ForestArt::_draw(engine::Canvas& canvas) {
    drawn_props_ = 0;
    ++draws_;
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
    if (!_draw_chunks(canvas, window)) {
        // Under the tiles too: a camera at a fractional position may open hairline seams between them.
        canvas.draw_rect(window, GROUND_FALLBACK);
        _draw_pieces(canvas, window, first, end, 0.0);
    }
    for (const ForestProp& prop : props) drawn_props_ += prop.rect.intersects(window) && pictures_.count(prop.key);
}

void ForestArt::_draw_pieces(engine::Canvas& canvas, const engine::Rect2& area, Cell first, Cell end,
                             double pixel_scale) const {
    // In a chunk every piece lands on whole pixels of the world at that scale, as the renderer
    // puts a copy on the screen (its corner and size each cut down to a pixel), so a piece
    // crossing into a chunk from the left or above is cut the same way on both sides.
    const auto place = [pixel_scale](const engine::Rect2& rect) {
        if (!(pixel_scale > 0.0)) return rect;
        const engine::Vector2 at{std::floor(rect.position.x * pixel_scale), std::floor(rect.position.y * pixel_scale)};
        return engine::Rect2(at, {std::floor(rect.size.x * pixel_scale), std::floor(rect.size.y * pixel_scale)});
    };
    if (ground_) {
        for (int y = first.y; y < end.y; ++y) {
            const ForestScatter::Tile row = ForestScatter::ground_tile(y);
            for (int x = first.x; x < end.x; ++x) {
                const ForestScatter::Tile column = ForestScatter::ground_tile(x);
                const engine::Rect2 region(column.index * GROUND_TILE_PIXELS, row.index * GROUND_TILE_PIXELS,
                                           GROUND_TILE_PIXELS, GROUND_TILE_PIXELS);
                const engine::Rect2 cell(x * cell_size - TILE_OVERLAP, y * cell_size - TILE_OVERLAP,
                                         cell_size + 2.0 * TILE_OVERLAP, cell_size + 2.0 * TILE_OVERLAP);
                canvas.draw_texture(ground_, place(cell), region, engine::Color(), column.mirrored, row.mirrored);
            }
        }
    }
    for (const ForestProp& prop : props) {
        if (!prop.rect.intersects(area)) continue;
        const auto picture = pictures_.find(prop.key);
        if (picture == pictures_.end()) continue;
        canvas.draw_texture(picture->second, place(prop.rect), engine::Rect2(), prop.tint);
    }
}

bool ForestArt::_draw_chunks(engine::Canvas& canvas, const engine::Rect2& area) {
    const engine::Transform2D to_pixels = canvas.pixel_transform();
    const double scale = to_pixels.x.x;
    const bool plain = to_pixels.x.y == 0.0 && to_pixels.y.x == 0.0 && scale > 0.0 && std::isfinite(scale) &&
                       std::abs(to_pixels.y.y - scale) <= 1e-9 * scale && to_pixels.origin.is_finite();
    if (!plain) return false;
    if (scale != chunk_scale_) {
        drop_chunks();
        chunk_scale_ = scale;
        const double cells = std::round(CHUNK_PIXELS / (cell_size * scale));
        chunk_cells_ = static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(MAX_CHUNK_CELLS)));
    }
    const double side = chunk_cells_ * cell_size;
    if (side * scale > MAX_CHUNK_PIXELS) return false;
    const double first_x = std::floor(area.position.x / side), first_y = std::floor(area.position.y / side);
    const double end_x = std::ceil(area.end().x / side), end_y = std::ceil(area.end().y / side);
    // A page of a few dozen chunks at most; anything larger (a scale far below one) is drawn as it is.
    if (!(end_x - first_x <= 16.0 && end_y - first_y <= 16.0) || std::abs(first_x) > 1e6 || std::abs(first_y) > 1e6) {
        return false;
    }
    const Cell first{static_cast<int>(first_x), static_cast<int>(first_y)};
    const Cell end{static_cast<int>(end_x), static_cast<int>(end_y)};

    // A chunk covers the whole pixels [round(start * scale), round(end * scale)) of the world at
    // this scale, so neighbours meet edge to edge whatever the scale; the camera's offset is taken
    // to the nearest pixel for all of them alike, so their copies are never resampled.
    const auto pixel = [scale](double world) { return std::round(world * scale); };
    const auto pixels_of = [&](Cell key) {
        const engine::Vector2 from{pixel(key.x * side), pixel(key.y * side)};
        const engine::Vector2 to{pixel((key.x + 1) * side), pixel((key.y + 1) * side)};
        return engine::Rect2(from, to - from);
    };
    std::vector<std::size_t> shown;
    for (int y = first.y; y < end.y; ++y) {
        for (int x = first.x; x < end.x; ++x) {
            const Cell key{x, y};
            const auto found =
                std::find_if(chunks_.begin(), chunks_.end(), [&](const Chunk& c) { return c.key == key; });
            if (found != chunks_.end()) {
                shown.push_back(static_cast<std::size_t>(found - chunks_.begin()));
                continue;
            }
            const engine::Rect2 pixels = pixels_of(key);
            const Cell cells{key.x * chunk_cells_, key.y * chunk_cells_};
            const auto paint = [&](engine::Canvas& painter) {
                // Drawn in the world's pixels at this scale, moved to the chunk's corner. On
                // whole pixels, tiles a pixel or more larger than a cell leave no gap, so the
                // fallback colour (past the picture's edges, so that every pixel is opaque) is
                // needed only without the ground picture or below one pixel to a unit.
                painter.set_transform(engine::Transform2D::translation(-pixels.position));
                if (!ground_ || scale < 1.0) painter.draw_rect(pixels.grow(4.0), GROUND_FALLBACK);
                const engine::Rect2 world(pixels.position / scale, pixels.size / scale);
                // A cell more on each side: their overlapping edges reach into the chunk.
                _draw_pieces(painter, world.grow(1.0 / scale), {cells.x - 1, cells.y - 1},
                             {cells.x + chunk_cells_ + 1, cells.y + chunk_cells_ + 1}, scale);
            };
            auto picture =
                canvas.compose(static_cast<int>(pixels.size.x), static_cast<int>(pixels.size.y), paint, true);
            if (!picture) return false;
            ++composed_chunks_;
            chunks_.push_back({key, std::move(picture), 0});
            shown.push_back(chunks_.size() - 1);
        }
    }
    const engine::Vector2 offset{std::round(to_pixels.origin.x), std::round(to_pixels.origin.y)};
    for (const std::size_t index : shown) {
        Chunk& chunk = chunks_[index];
        chunk.last_drawn = draws_;
        const engine::Rect2 pixels = pixels_of(chunk.key);
        const engine::Rect2 dest((pixels.position + offset - to_pixels.origin) / scale, pixels.size / scale);
        canvas.draw_texture(chunk.picture, dest, engine::Rect2(), engine::Color());
    }
    // Kept: what a step of one chunk in any direction would show, the least recently drawn let go.
    const std::size_t keep = static_cast<std::size_t>((end.x - first.x + 1) * (end.y - first.y + 1));
    if (chunks_.size() > keep) {
        std::sort(chunks_.begin(), chunks_.end(),
                  [](const Chunk& a, const Chunk& b) { return a.last_drawn > b.last_drawn; });
        chunks_.resize(keep);
    }
    return true;
}

}  // namespace game
