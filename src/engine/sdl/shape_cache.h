#pragma once

#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/texture_pixels.h"

namespace engine {

// Feathered shapes as textures, for the software renderer: its rasteriser pays for every
// triangle of a fringe, while a small texture is one plain copy. A shape is the white mesh
// GeometryBuilder makes for it (alpha carries the coverage) in screen pixels; the same mesh moved
// by whole pixels (and eighth-pixel steps within one) finds the same texture, drawn tinted by
// the shape's colour. A mesh
// gets its texture the second time it is seen, so a shape that changes every frame (a growing
// ring) is drawn as it comes instead of paying for a texture each frame. Shapes larger than
// MAX_SIDE on a side are not kept. Textures unused for MAX_IDLE_FRAMES frames are let go at the
// start of a frame (looked for every SWEEP_FRAMES).
class ShapeCache {
public:
    struct Placed {
        SDL_Texture* texture = nullptr;
        SDL_Rect rect{};  // where it goes on the screen, one texel to a pixel
        std::uint64_t serial = 0;  // the name of its pixels (see CopyCache)
    };

    static constexpr int MAX_SIDE = 256;
    static constexpr std::uint64_t MAX_IDLE_FRAMES = 90;
    // Idle textures are looked for every SWEEP_FRAMES frames: walking every one each frame
    // cost more than keeping them a few frames longer.
    static constexpr std::uint64_t SWEEP_FRAMES = 8;
    // Positions are told apart to a sixteenth of a pixel; a shape's place within its pixel to an
    // eighth.
    static constexpr double SUBPIXELS = 16.0;
    static constexpr double PHASES = 8.0;

    // With `pixels`, each shape's pixels are kept there as it is made, for copying it ourselves.
    explicit ShapeCache(std::shared_ptr<RenderDevice> device, TexturePixels* pixels = nullptr);
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The texture of the white mesh, made when it is seen the second time; no texture the first
    // time, or when the mesh is empty, too large, or SDL refuses.
    Placed get(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    // The same for a polygon given by its corners in pixels, whose white mesh `build` makes
    // (into the vectors it is given) only when the polygon is not known: the same polygon (its
    // corners to a sixteenth of a pixel, its place within a pixel to an eighth, as a mesh's) with
    // the same feather finds the texture its mesh found before without building the mesh again.
    Placed get_polygon(const std::vector<Vector2>& corners, double feather,
                       const std::function<void(std::vector<SDL_Vertex>&, std::vector<int>&)>& build);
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

    // A polygon known by its corners: the entry its mesh found, and where that lands from the
    // pixel of the polygon's corner.
    struct Polygon {
        Entry* entry = nullptr;
        int dx = 0, dy = 0, width = 0, height = 0;
    };

    SDL_Texture* _rasterise(const std::vector<SDL_Vertex>& local, const std::vector<int>& indices, int width,
                            int height, std::uint64_t serial);

    std::shared_ptr<RenderDevice> device_;
    TexturePixels* pixels_ = nullptr;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::size_t, std::uint64_t> seen_;  // hashes of meshes seen once, and when
    std::unordered_map<std::string, Polygon> polygons_;
    std::string polygon_key_;
    std::vector<SDL_Vertex> mesh_vertices_;
    std::vector<int> mesh_indices_;
    // One surface where every shape is painted.
    SDL_Surface* paper_ = nullptr;
    std::vector<SDL_Vertex> local_;
    std::string key_;
    std::uint64_t frame_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace engine
