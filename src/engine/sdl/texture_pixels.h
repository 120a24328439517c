#pragma once

#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/sdl/render_device.h"

namespace engine {

// Textures' pixels in memory, for drawing of our own on the software renderer (which gives no
// access to a texture's pixels): a texture is read back once, copied unblended into a target and
// read, and known by the serial of its pixels (see CopyCache), so a texture let go and another
// made at its address are never confused. Textures made in memory (kept copies and shapes) hand
// their pixels over as they are made, and take them back when let go. Textures larger than
// MAX_SIDE on a side are not read; none beyond MAX_BYTES are kept (room for the kept copies'
// whole budget beside the pictures read), and those unused for MAX_IDLE_FRAMES frames are let go
// at the start of a frame (looked for every SWEEP_FRAMES).
class TexturePixels {
public:
    static constexpr int MAX_SIDE = 2048;
    static constexpr std::size_t MAX_BYTES = std::size_t{96} << 20;
    static constexpr std::uint64_t MAX_IDLE_FRAMES = 120;
    // Idle pixels are looked for every SWEEP_FRAMES frames (see ShapeCache).
    static constexpr std::uint64_t SWEEP_FRAMES = 8;

    explicit TexturePixels(std::shared_ptr<RenderDevice> device);
    ~TexturePixels();
    TexturePixels(const TexturePixels&) = delete;
    TexturePixels& operator=(const TexturePixels&) = delete;

    // The pixels of `texture`, named `serial`, as ARGB8888; null for serial zero, a texture too
    // large or beyond the budget, or when SDL refuses. The renderer's target, clip and draw
    // colour, and the texture's own settings, are as they were after a read.
    const SDL_Surface* get(std::uint64_t serial, SDL_Texture* texture);
    // Takes `pixels` (ARGB8888) as those of the texture named `serial`, made in memory by their
    // maker; let go at once beyond the budget.
    void adopt(std::uint64_t serial, SDL_Surface* pixels);
    // Lets go of the pixels named `serial`, whose texture its maker let go.
    void drop(std::uint64_t serial);
    // Counts a frame and lets go of what the last frames did not use.
    void next_frame();

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        SDL_Surface* pixels = nullptr;
        std::uint64_t last_frame = 0;
    };

    SDL_Surface* _read(SDL_Texture* texture, int width, int height);
    using Entries = std::unordered_map<std::uint64_t, Entry>;

    // Frees the pixels of `it`; the entry after it.
    Entries::iterator _erase(Entries::iterator it);

    std::shared_ptr<RenderDevice> device_;
    Entries entries_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
