#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/texture.h"
#include "engine/sdl/render_device.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// A texture on the SDL renderer. A raster picture (PNG, a rendered surface) is one SDL texture;
// a vector picture (SVG) keeps its source and is rasterised at the size it is drawn, in half-octave
// size buckets, keeping the few buckets used last. An empty texture has size zero and no raster.
class SdlTexture : public Texture {
public:
    // Takes a copy of the surface's pixels; null with `error` when SDL refuses.
    static std::shared_ptr<SdlTexture> from_surface(const std::shared_ptr<RenderDevice>& device, SDL_Surface* surface,
                                                    std::string& error);
    // Parses the SVG once to learn its own size; null with `error` when it is not a picture or is
    // beyond the picture bound.
    static std::shared_ptr<SdlTexture> from_svg(const std::shared_ptr<RenderDevice>& device, std::string svg,
                                                std::string& error);
    static std::shared_ptr<SdlTexture> make_empty();
    // A streaming picture in planar YUV 4:2:0 (IYUV) for video frames, black until the first
    // `update_yuv`; null with `error` when the renderer refuses the size.
    static std::shared_ptr<SdlTexture> create_yuv(const std::shared_ptr<RenderDevice>& device, int width, int height,
                                                  std::string& error);

    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    Vector2 size() const override { return size_; }
    bool is_vector() const { return !svg_.empty(); }
    bool is_yuv() const { return yuv_; }

    // Replaces the whole picture of a YUV texture from its luma plane and its half-width,
    // half-height chroma planes, each with its row pitch in bytes. False with SDL's reason.
    bool update_yuv(const std::uint8_t* y, int y_pitch, const std::uint8_t* u, int u_pitch, const std::uint8_t* v,
                    int v_pitch, std::string& error);

    // The SDL texture to draw when one texture pixel covers `pixels_per_texel` screen pixels, and
    // the pixel size of that raster (for texture coordinates). Null for an empty texture.
    SDL_Texture* raster(double pixels_per_texel, Vector2& raster_size);
    // The raster (one `raster` gave) mirrored across its vertical axis, its horizontal axis or
    // both, made on first use and kept with the raster: a plain copy of it costs less than a
    // mirrored copy on the software renderer. Null when the raster is not this texture's or SDL
    // cannot draw into a texture.
    SDL_Texture* mirrored(SDL_Texture* raster, bool flip_h, bool flip_v);
    // The name of the pixels of one of this texture's rasters or mirrored rasters (see
    // CopyCache); zero for a texture that is not one of them, and for a video, whose pixels change
    // in place.
    std::uint64_t serial(const SDL_Texture* texture) const;
    // How many rasters a vector texture holds now (one for a raster texture).
    std::size_t raster_count() const { return rasters_.size(); }

    static constexpr std::size_t MAX_VECTOR_RASTERS = 4;
    static constexpr int MAX_RASTER_SIDE = 4096;

private:
    struct Raster {
        int bucket = 0;
        SDL_Texture* texture = nullptr;
        Vector2 size;
        std::uint64_t last_use = 0;
        SDL_Texture* mirrors[3] = {nullptr, nullptr, nullptr};  // across x, across y, both
        std::uint64_t serial = 0;
        std::uint64_t mirror_serials[3] = {0, 0, 0};
    };

    SdlTexture() = default;
    SDL_Texture* _rasterise(int bucket, Vector2& raster_size);
    static void _destroy(Raster& raster);

    std::shared_ptr<RenderDevice> device_;
    Vector2 size_;
    std::string svg_;
    std::vector<Raster> rasters_;
    std::uint64_t uses_ = 0;
    bool yuv_ = false;
};

}  // namespace engine
