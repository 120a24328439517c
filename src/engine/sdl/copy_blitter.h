#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstdint>

#include "engine/sdl/triangle_filler.h"

namespace engine {

// Copies texels onto 32-bit pixels, blended over them with straight alpha as the
// software renderer blends a copy, four pixels at a time where the CPU has the vector
// instructions (its own copy blends them one by one).
class CopyBlitter {
public:
    // `from` of `source` with its corner at (`x`, `y`) of `target`, within `clip`.
    static void blend(const TriangleFiller::Target& target, const SDL_Rect& clip, const TriangleFiller::Source& source,
                      const SDL_Rect& from, int x, int y);
    // `from` of `source` resized onto `to` and tinted, as the renderer's resizing copy takes its
    // texels (nearest, from the middle of each pixel) and blends them (straight alpha made
    // premultiplied, divided by 255), or written unblended. Only where `to` lies wholly within
    // `clip` and the target (false otherwise, drawing nothing): the renderer's own clipping of a
    // resized copy moves its texels.
    static bool resize(const TriangleFiller::Target& target, const SDL_Rect& clip, const TriangleFiller::Source& source,
                       const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint, bool blended);
    // `from` of `source` resized to `to`'s size with the renderer's smoothing filter, then tinted
    // and copied one to one onto `to` within `clip`, as the renderer draws a resized copy of a
    // smoothed picture: its linear stretch (the texel pairs of each row and column weighed in
    // 128ths, nothing rounded between the two), then blended as `blend` (untinted) or `resize`
    // does. False, drawing nothing, for a region under two texels a side or beyond the source.
    // (Where the clip cuts a copy lying wholly on the target, the renderer clips before it
    // resizes, moving the texels: that copy is not one of these.)
    static bool resize_smooth(const TriangleFiller::Target& target, const SDL_Rect& clip,
                              const TriangleFiller::Source& source, const SDL_Rect& from, const SDL_Rect& to,
                              SDL_Color tint, bool blended);

    // A row of `count` texels over as many pixels, as `over` blends each.
    static void blend_row(std::uint32_t* pixels, const std::uint32_t* texels, int count);
    // A texel over a pixel as the renderer blends an untinted copy one to one: per channel
    // d + (s - d) * a / 256 (rounded down), alpha a + d * (255 - a) / 256; an opaque texel is
    // copied, a clear one leaves the pixel.
    static std::uint32_t over(std::uint32_t texel, std::uint32_t pixel) {
        const std::uint32_t a = texel >> 24;
        if (a == 0) return pixel;
        if (a == 255) return texel;
        std::uint32_t rb = pixel & 0xff00ffu;
        rb = (rb + ((((texel & 0xff00ffu) - rb) * a) >> 8)) & 0xff00ffu;
        std::uint32_t g = pixel & 0xff00u;
        g = (g + ((((texel & 0xff00u) - g) * a) >> 8)) & 0xff00u;
        return rb | g | ((a + (((pixel >> 24) * (a ^ 0xffu)) >> 8)) << 24);
    }
    // A texel tinted, then over a pixel in the renderer's generic arithmetic (straight alpha made
    // premultiplied, divided by 255), or written when unblended: as `resize` and the filler's
    // textured triangles draw it.
    static std::uint32_t tint_over(std::uint32_t texel, std::uint32_t pixel, SDL_Color tint, bool blended) {
        const std::uint32_t b = by_255((texel & 255u) * tint.b), g = by_255(((texel >> 8) & 255u) * tint.g);
        const std::uint32_t r = by_255(((texel >> 16) & 255u) * tint.r), a = by_255((texel >> 24) * tint.a);
        if (!blended) return (a << 24) | (r << 16) | (g << 8) | b;
        const std::uint32_t keep = 255 - a;
        return ((a + by_255(keep * (pixel >> 24))) << 24) |
               ((by_255(r * a) + by_255(keep * ((pixel >> 16) & 255u))) << 16) |
               ((by_255(g * a) + by_255(keep * ((pixel >> 8) & 255u))) << 8) |
               (by_255(b * a) + by_255(keep * (pixel & 255u)));
    }
    // A row of texels tinted over as many pixels, or written, each as `tint_over` gives it (four
    // at a time where the CPU has the vector instructions).
    static void tint_row(std::uint32_t* pixels, const std::uint32_t* texels, int count, SDL_Color tint, bool blended);

private:
    // x / 255 for 0 <= x <= 65535, as integer division gives it.
    static std::uint32_t by_255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }
};

}  // namespace engine
