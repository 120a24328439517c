#pragma once

#include <SDL_render.h>

#include <cstdint>

namespace engine {

// Fills triangles with vertex colours (and texels), blended, straight into 32-bit pixels
// (ARGB8888 or XRGB8888). SDL's software renderer fills each blended triangle through a
// temporary surface the size of its bounding box and a blit set up for it; on the many small
// triangles of feathered shapes that setup is most of the cost. The coverage is the software
// renderer's own (corners cut to whole pixels toward zero, pixel centres sampled, ties kept on
// top and left edges), so pictures stay as they were; colours agree within a step or two.
class TriangleFiller {
public:
    struct Target {
        std::uint32_t* pixels = nullptr;
        int pitch = 0;  // pixels from one row to the next
        int width = 0;
        int height = 0;
    };

    // ARGB8888 texels a textured triangle takes its colours from.
    struct Source {
        const std::uint32_t* pixels = nullptr;
        int pitch = 0;  // pixels from one row to the next
        int width = 0;
        int height = 0;
    };

    // The pixels of a 32-bit surface, to draw on or to take texels from.
    static Target target_of(SDL_Surface& surface) {
        return {static_cast<std::uint32_t*>(surface.pixels), surface.pitch / 4, surface.w, surface.h};
    }
    static Source source_of(const SDL_Surface& surface) {
        return {static_cast<const std::uint32_t*>(surface.pixels), surface.pitch / 4, surface.w, surface.h};
    }

    // `clip` bounds what is drawn (within the target). Indices name `vertices`, three per triangle;
    // an index outside them ends the drawing.
    static void fill(const Target& target, const SDL_Rect& clip, const SDL_Vertex* vertices, int vertex_count,
                     const int* indices, int index_count);
    // The same for triangles showing `source` (texture coordinates 0..1 across it), each texel
    // tinted by the vertex colours; the texel a pixel shows is the one the software renderer picks
    // (nearest, from corners cut to whole texels), and blending is its own (or none: copied).
    static void fill_textured(const Target& target, const SDL_Rect& clip, const Source& source, bool blended,
                              const SDL_Vertex* vertices, int vertex_count, const int* indices, int index_count);
};

}  // namespace engine
