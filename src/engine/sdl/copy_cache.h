#pragma once

#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/sdl/render_device.h"
#include "engine/sdl/texture_pixels.h"

namespace engine {

// Resized and turned copies as textures of their own, for the software renderer. Its copy of a
// picture at its own size is its quickest draw; a copy that resizes goes through a generic
// per-pixel blitter or its filter, and a turned picture through its triangle rasteriser, several
// times slower. A copy seen the second time (the same pixels, texels, size and turn) gets a
// texture holding it as the renderer would draw it untinted, copied from then on at its own size
// with the copy's tint: the renderer tints a resized copy after taking its texels, so the pixels
// are the same, and a picture fading out keeps one texture. Turns are kept to whole degrees.
// Pixels are named by a serial from `next_serial`, never reused, so a texture let go and another
// made at its address cannot be mistaken for it. Copies larger than MAX_AREA are not kept, at
// most MAX_MADE_PER_FRAME textures are made in a frame, none beyond MAX_BYTES; textures unused
// for MAX_IDLE_FRAMES frames are let go at the start of a frame (looked for every SWEEP_FRAMES),
// and the longest unused beyond three quarters of MAX_BYTES at the start of any frame.
class CopyCache {
public:
    static constexpr int MAX_AREA = 384 * 384;
    static constexpr int MAX_MADE_PER_FRAME = 32;
    static constexpr std::uint64_t MAX_IDLE_FRAMES = 60;
    // Idle textures are looked for every SWEEP_FRAMES frames (see ShapeCache).
    static constexpr std::uint64_t SWEEP_FRAMES = 8;
    static constexpr std::size_t MAX_BYTES = std::size_t{48} << 20;
    static constexpr int TURNS = 360;  // steps of a whole turn

    // A name for a texture's pixels, unique in the process.
    static std::uint64_t next_serial();
    // The step of a turn by `radians`, in 0..TURNS-1.
    static int turn_step(double radians);
    // The texture size of a copy `width` by `height` turned by `turn` steps: its bounding box with
    // a pixel to spare on every side (the copy's own size when unturned).
    static void turned_box(int width, int height, int turn, int& box_width, int& box_height);

    // With `pixels`, turned copies are made from the pictures' pixels in memory by our own
    // filling, which gives what the renderer's would at a fraction of its cost.
    explicit CopyCache(std::shared_ptr<RenderDevice> device, TexturePixels* pixels = nullptr);
    ~CopyCache();
    CopyCache(const CopyCache&) = delete;
    CopyCache& operator=(const CopyCache&) = delete;

    // `source` of `texture` (its pixels named `serial`) at `width` by `height` pixels, turned
    // clockwise on the screen by `turn` steps about its centre: the texture to copy at its own
    // size (`turned_box`), centred where the copy's centre is, with the copy's tint. Null the
    // first time a copy is seen, for serial zero, a copy that neither resizes nor turns, one too
    // large, or when SDL refuses; the copy is then drawn as it comes.
    // `kept_serial`, when given, receives the name of the kept texture's pixels.
    SDL_Texture* get(std::uint64_t serial, SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                     int turn = 0, std::uint64_t* kept_serial = nullptr);
    // Counts a frame and lets go of what the last frames did not use.
    void next_frame();

private:
    struct Key {
        std::uint64_t serial = 0;
        int x = 0, y = 0, w = 0, h = 0;  // the texels
        int width = 0, height = 0;       // the copy's size
        int turn = 0;                    // in steps
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t last_frame = 0;
        std::uint64_t serial = 0;
    };

    SDL_Texture* _make(std::uint64_t serial, std::uint64_t made_serial, SDL_Texture* texture, const SDL_Rect& source,
                       int width, int height, int turn);
    // An upright copy made in memory (its pixels kept under `made_serial`), resized as the
    // picture's scale mode resizes it; null where the picture's pixels are not to be had.
    SDL_Texture* _copy_in_memory(std::uint64_t serial, std::uint64_t made_serial, SDL_Texture* texture,
                                 const SDL_Rect& source, int width, int height);
    // A texture of `paper` (given up to the pixels kept under `made_serial`); null when SDL refuses.
    SDL_Texture* _upload(SDL_Surface* paper, std::uint64_t made_serial);
    // A turned copy filled in memory (its pixels kept under `made_serial`); null where the
    // picture's pixels are not to be had.
    SDL_Texture* _fill_turned(std::uint64_t serial, std::uint64_t made_serial, SDL_Texture* texture,
                              const SDL_Vertex (&corners)[4], int box_width, int box_height);
    void _drop(std::unordered_map<Key, Entry, KeyHash>::iterator it);

    std::shared_ptr<RenderDevice> device_;
    TexturePixels* pixels_ = nullptr;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<Key, std::uint64_t, KeyHash> seen_;  // copies seen once, and when
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    int made_this_frame_ = 0;
};

}  // namespace engine
