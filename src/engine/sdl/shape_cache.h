#pragma once

#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/render_device.h"

namespace engine {

// Feathered shapes as textures, for the software renderer: its rasteriser pays for every
// triangle of a fringe, while a small texture is one plain copy. A shape is the white mesh
// GeometryBuilder makes for it (alpha carries the coverage) in screen pixels; the same mesh moved
// by whole pixels (and eighth-pixel steps within one) finds the same texture, drawn tinted by
// the shape's colour. A mesh
// gets its texture the second time it is seen, so a shape that changes every frame (a growing
// ring) is drawn as it comes instead of paying for a texture each frame. Shapes larger than
// MAX_SIDE on a side are not kept. Textures unused for MAX_IDLE_FRAMES frames are let go at the
// start of a frame.
class ShapeCache {
public:
    struct Placed {
        SDL_Texture* texture = nullptr;
        SDL_Rect rect{};  // where it goes on the screen, one texel to a pixel
        std::uint64_t serial = 0;  // the name of its pixels (see CopyCache)
    };

    static constexpr int MAX_SIDE = 256;
    static constexpr std::uint64_t MAX_IDLE_FRAMES = 90;
    // Positions are told apart to a sixteenth of a pixel; a shape's place within its pixel to an
    // eighth.
    static constexpr double SUBPIXELS = 16.0;
    static constexpr double PHASES = 8.0;

    explicit ShapeCache(std::shared_ptr<RenderDevice> device);
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The texture of the white mesh, made when it is seen the second time; no texture the first
    // time, or when the mesh is empty, too large, or SDL refuses.
    Placed get(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    // Counts a frame and lets go of the textures the last frames did not use.
    void next_frame();

    std::size_t size() const { return entries_.size(); }
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t last_frame = 0;
        std::uint64_t serial = 0;
    };

    SDL_Texture* _rasterise(const std::vector<SDL_Vertex>& local, const std::vector<int>& indices, int width,
                            int height);

    std::shared_ptr<RenderDevice> device_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::size_t, std::uint64_t> seen_;  // hashes of meshes seen once, and when
    // One surface where every shape is painted.
    SDL_Surface* paper_ = nullptr;
    std::vector<SDL_Vertex> local_;
    std::string key_;
    std::uint64_t frame_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace engine
