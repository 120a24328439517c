#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/texture.h"
#include "engine/sdl/render_device.h"

struct SDL_Texture;

namespace engine {

class Canvas;
class SdlCanvas;

// A picture the renderer draws into: an SDL render-target texture of a fixed size in pixels,
// transparent until painted. SdlCanvas::compose makes these, for drawing that stays the same over
// many frames (the forest ground of a chunk): painted once, then each frame one plain copy.
class TargetTexture : public Texture {
public:
    // Null with `error` when the renderer has no render targets or refuses the size.
    static std::shared_ptr<TargetTexture> create(const std::shared_ptr<RenderDevice>& device, int width, int height,
                                                 std::string& error);
    ~TargetTexture() override;
    TargetTexture(const TargetTexture&) = delete;
    TargetTexture& operator=(const TargetTexture&) = delete;

    Vector2 size() const override { return {static_cast<double>(width_), static_cast<double>(height_)}; }
    SDL_Texture* sdl() const { return texture_; }
    // Names the pixels of the last painting (see CopyCache::next_serial); zero before one.
    std::uint64_t serial() const { return serial_; }
    // Painted over every pixel with full opacity (so a copy may leave out the blending).
    bool opaque = false;

    // Clears the picture and has `paint` draw into it through `painter`, a canvas on the same
    // renderer; then the renderer draws where it drew before, with the draw colour it had. The
    // caller restores its own clip. False with `error` when SDL refuses the target.
    bool paint(SdlCanvas& painter, const std::function<void(Canvas&)>& paint, std::string& error);
    // Blending onto the clear picture leaves each pixel's colour multiplied by its alpha (what was
    // drawn over clear, as it would lie over black); a picture copied with straight alpha wants
    // its colour as it is. Divides it out where a pixel is partly clear. False with `error` when
    // SDL refuses to read or write the pixels.
    bool straighten(std::string& error);

private:
    TargetTexture() = default;

    std::shared_ptr<RenderDevice> device_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
