#include "engine/sdl/shape_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <iterator>

#include "engine/sdl/copy_cache.h"
#include "engine/sdl/triangle_filler.h"

namespace engine {

ShapeCache::ShapeCache(std::shared_ptr<RenderDevice> device, TexturePixels* pixels)
    : device_(std::move(device)), pixels_(pixels) {}

ShapeCache::~ShapeCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture);
    if (paper_) SDL_FreeSurface(paper_);
}

ShapeCache::Placed ShapeCache::get(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty() || !device_ || !device_->renderer()) return {};
    float min_x = vertices[0].position.x, min_y = vertices[0].position.y;
    float max_x = min_x, max_y = min_y;
    for (const SDL_Vertex& v : vertices) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return {};
        min_x = std::min(min_x, v.position.x);
        min_y = std::min(min_y, v.position.y);
        max_x = std::max(max_x, v.position.x);
        max_y = std::max(max_y, v.position.y);
    }
    // A pixel of margin on every side, so nothing the mesh touches is cut off. The texture lands
    // on whole pixels; the mesh keeps its place within a pixel to an eighth, so a shape shows
    // where it would be drawn (to a sixteenth of a pixel) and takes one of a few textures.
    const double span_x = static_cast<double>(max_x) - min_x, span_y = static_cast<double>(max_y) - min_y;
    if (span_x > MAX_SIDE - 3 || span_y > MAX_SIDE - 3) return {};
    const double corner_x = std::floor(static_cast<double>(min_x)), corner_y = std::floor(static_cast<double>(min_y));
    const std::int32_t phase_x = static_cast<std::int32_t>(std::lround((min_x - corner_x) * PHASES));
    const std::int32_t phase_y = static_cast<std::int32_t>(std::lround((min_y - corner_y) * PHASES));
    const double shift_x = phase_x / PHASES + 1.0, shift_y = phase_y / PHASES + 1.0;
    const int width = static_cast<int>(std::ceil(span_x + shift_x)) + 1;
    const int height = static_cast<int>(std::ceil(span_y + shift_y)) + 1;

    // The mesh relative to its corner, on the sixteenth-pixel grid: the key, and what is drawn.
    local_.resize(vertices.size());
    // Written in place into a key of its final length (appending piece by piece cost more than
    // the lookup); positions are not negative, so adding a half and cutting rounds them.
    key_.resize(2 * sizeof(std::int32_t) + vertices.size() * 9 + indices.size() * sizeof(int));
    char* out = key_.data();
    const auto put = [&out](const void* data, std::size_t bytes) {
        std::memcpy(out, data, bytes);
        out += bytes;
    };
    put(&phase_x, sizeof phase_x);
    put(&phase_y, sizeof phase_y);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const std::int32_t qx = static_cast<std::int32_t>((vertices[i].position.x - min_x) * SUBPIXELS + 0.5);
        const std::int32_t qy = static_cast<std::int32_t>((vertices[i].position.y - min_y) * SUBPIXELS + 0.5);
        put(&qx, sizeof qx);
        put(&qy, sizeof qy);
        put(&vertices[i].color.a, 1);
        local_[i] = vertices[i];
        local_[i].position = {static_cast<float>(qx / SUBPIXELS + shift_x),
                              static_cast<float>(qy / SUBPIXELS + shift_y)};
    }
    put(indices.data(), indices.size() * sizeof(int));

    const SDL_Rect rect{static_cast<int>(corner_x) - 1, static_cast<int>(corner_y) - 1, width, height};
    const auto found = entries_.find(key_);
    if (found != entries_.end()) {
        found->second.last_frame = frame_;
        ++hits_;
        return {found->second.texture, rect, found->second.serial};
    }
    const std::size_t hash = std::hash<std::string>{}(key_);
    const auto seen = seen_.find(hash);
    if (seen == seen_.end()) {
        seen_.emplace(hash, frame_);
        return {};
    }
    seen_.erase(seen);
    const std::uint64_t serial = CopyCache::next_serial();
    SDL_Texture* texture = _rasterise(local_, indices, width, height, serial);
    if (!texture) return {};
    ++misses_;
    entries_.emplace(key_, Entry{texture, frame_, serial});
    return {texture, rect, serial};
}

ShapeCache::Placed ShapeCache::get_polygon(
    const std::vector<Vector2>& corners, double feather,
    const std::function<void(std::vector<SDL_Vertex>&, std::vector<int>&)>& build) {
    if (corners.empty() || !device_ || !device_->renderer()) return {};
    double min_x = corners[0].x, min_y = corners[0].y, max_x = min_x, max_y = min_y;
    bool keyed = true;
    for (const Vector2& p : corners) {
        keyed = keyed && p.is_finite();
        min_x = std::min(min_x, p.x);
        min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x);
        max_y = std::max(max_y, p.y);
    }
    constexpr double FAR = 1 << 24;
    keyed = keyed && max_x - min_x <= MAX_SIDE && max_y - min_y <= MAX_SIDE && std::abs(min_x) < FAR &&
            std::abs(min_y) < FAR;
    const double corner_x = keyed ? std::floor(min_x) : 0.0, corner_y = keyed ? std::floor(min_y) : 0.0;
    if (keyed) {
        // The feather, the polygon's place within its pixel in eighths (as a mesh's), and its
        // corners from their least x and y in sixteenths, written in place.
        polygon_key_.resize(sizeof(std::int32_t) * (3 + 2 * corners.size()));
        char* out = polygon_key_.data();
        const auto put = [&out](std::int32_t v) {
            std::memcpy(out, &v, sizeof v);
            out += sizeof v;
        };
        put(static_cast<std::int32_t>(std::lround(feather * SUBPIXELS)));
        put(static_cast<std::int32_t>((min_x - corner_x) * PHASES + 0.5));
        put(static_cast<std::int32_t>((min_y - corner_y) * PHASES + 0.5));
        for (const Vector2& p : corners) {
            put(static_cast<std::int32_t>((p.x - min_x) * SUBPIXELS + 0.5));
            put(static_cast<std::int32_t>((p.y - min_y) * SUBPIXELS + 0.5));
        }
        const auto found = polygons_.find(polygon_key_);
        if (found != polygons_.end()) {
            const Polygon& known = found->second;
            known.entry->last_frame = frame_;
            ++hits_;
            return {known.entry->texture,
                    {static_cast<int>(corner_x) + known.dx, static_cast<int>(corner_y) + known.dy, known.width,
                     known.height},
                    known.entry->serial};
        }
    }
    mesh_vertices_.clear();
    mesh_indices_.clear();
    build(mesh_vertices_, mesh_indices_);
    const Placed placed = get(mesh_vertices_, mesh_indices_);
    if (placed.texture && keyed) {
        // The mesh's own key is the one `get` found or made it under.
        const auto entry = entries_.find(key_);
        if (entry != entries_.end()) {
            polygons_.emplace(polygon_key_, Polygon{&entry->second, placed.rect.x - static_cast<int>(corner_x),
                                                    placed.rect.y - static_cast<int>(corner_y), placed.rect.w,
                                                    placed.rect.h});
        }
    }
    return placed;
}

SDL_Texture* ShapeCache::_rasterise(const std::vector<SDL_Vertex>& local, const std::vector<int>& indices, int width,
                                    int height, std::uint64_t serial) {
    if (!paper_) paper_ = SDL_CreateRGBSurfaceWithFormat(0, MAX_SIDE, MAX_SIDE, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!paper_) return nullptr;
    // The whole shape's area is cleared of the last one, then painted with the coverage the
    // screen's own filling gives the shape.
    const SDL_Rect area{0, 0, width, height};
    SDL_FillRect(paper_, &area, 0);
    TriangleFiller::fill(TriangleFiller::target_of(*paper_), area, local.data(), static_cast<int>(local.size()),
                         indices.data(), static_cast<int>(indices.size()));
    // Blending white onto clear darkens the fringe by its own alpha; the tint needs pure white.
    SDL_LockSurface(paper_);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(paper_->pixels) + y * paper_->pitch);
        for (int x = 0; x < width; ++x) row[x] = (row[x] & 0xFF000000u) != 0 ? (row[x] | 0x00FFFFFFu) : 0u;
    }
    SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormatFrom(paper_->pixels, width, height, 32, paper_->pitch,
                                                            SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = piece ? SDL_CreateTextureFromSurface(device_->renderer(), piece) : nullptr;
    // Its pixels stay at hand for copying it, rather than read back from the texture.
    if (texture && pixels_) pixels_->adopt(serial, SDL_DuplicateSurface(piece));
    if (piece) SDL_FreeSurface(piece);
    SDL_UnlockSurface(paper_);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void ShapeCache::next_frame() {
    ++frame_;
    if (frame_ % SWEEP_FRAMES != 0) return;
    for (auto it = seen_.begin(); it != seen_.end();) {
        it = frame_ - it->second > MAX_IDLE_FRAMES ? seen_.erase(it) : std::next(it);
    }
    bool dropped = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.last_frame > MAX_IDLE_FRAMES) {
            SDL_DestroyTexture(it->second.texture);
            if (pixels_) pixels_->drop(it->second.serial);
            // Marked for the polygons that lead to it, which go with it.
            it->second.texture = nullptr;
            dropped = true;
            ++it;
        } else {
            ++it;
        }
    }
    if (!dropped) return;
    for (auto it = polygons_.begin(); it != polygons_.end();) {
        it = it->second.entry->texture ? std::next(it) : polygons_.erase(it);
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = it->second.texture ? std::next(it) : entries_.erase(it);
    }
}

}  // namespace engine
