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

ShapeCache::ShapeCache(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {}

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
    SDL_Texture* texture = _rasterise(local_, indices, width, height);
    if (!texture) return {};
    ++misses_;
    const std::uint64_t serial = CopyCache::next_serial();
    entries_.emplace(key_, Entry{texture, frame_, serial});
    return {texture, rect, serial};
}

SDL_Texture* ShapeCache::_rasterise(const std::vector<SDL_Vertex>& local, const std::vector<int>& indices, int width,
                                    int height) {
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
    if (piece) SDL_FreeSurface(piece);
    SDL_UnlockSurface(paper_);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void ShapeCache::next_frame() {
    ++frame_;
    for (auto it = seen_.begin(); it != seen_.end();) {
        it = frame_ - it->second > MAX_IDLE_FRAMES ? seen_.erase(it) : std::next(it);
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.last_frame > MAX_IDLE_FRAMES) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
