#include "engine/sdl/sdl_texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/sdl_image_decoder.h"

namespace engine {

namespace {

SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* surface, std::string& error) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) {
        error = std::string("texture upload failed: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

std::shared_ptr<SdlTexture> SdlTexture::from_surface(const std::shared_ptr<RenderDevice>& device,
                                                     SDL_Surface* surface, std::string& error) {
    if (!device || !surface) {
        error = "no device or surface";
        return nullptr;
    }
    SDL_Texture* texture = upload(device->renderer(), surface, error);
    if (!texture) return nullptr;
    std::shared_ptr<SdlTexture> out(new SdlTexture());
    out->device_ = device;
    out->size_ = {static_cast<double>(surface->w), static_cast<double>(surface->h)};
    out->rasters_.push_back({0, texture, out->size_, 0});
    return out;
}

std::shared_ptr<SdlTexture> SdlTexture::from_svg(const std::shared_ptr<RenderDevice>& device, std::string svg,
                                                 std::string& error) {
    if (!device) {
        error = "no device";
        return nullptr;
    }
    // Within the picture bound, like every decode, at the size the header gives.
    SDL_Surface* natural = SdlImageDecoder::load_svg(svg, error);
    if (!natural) return nullptr;
    std::shared_ptr<SdlTexture> out(new SdlTexture());
    out->device_ = device;
    out->size_ = {static_cast<double>(natural->w), static_cast<double>(natural->h)};
    // The natural-size raster serves bucket 0 at once.
    SDL_Texture* texture = upload(device->renderer(), natural, error);
    SDL_FreeSurface(natural);
    if (!texture) return nullptr;
    out->svg_ = std::move(svg);
    out->rasters_.push_back({0, texture, out->size_, 0});
    return out;
}

std::shared_ptr<SdlTexture> SdlTexture::make_empty() { return std::shared_ptr<SdlTexture>(new SdlTexture()); }

std::shared_ptr<SdlTexture> SdlTexture::create_yuv(const std::shared_ptr<RenderDevice>& device, int width, int height,
                                                   std::string& error) {
    if (!device || width <= 0 || height <= 0) {
        error = "no device or no picture size";
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(device->renderer(), SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) {
        error = std::string("video texture refused: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    std::shared_ptr<SdlTexture> out(new SdlTexture());
    out->device_ = device;
    out->size_ = {static_cast<double>(width), static_cast<double>(height)};
    out->rasters_.push_back({0, texture, out->size_, 0});
    out->yuv_ = true;
    // Black (Y 16, chroma neutral) until a frame arrives.
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    const std::vector<std::uint8_t> luma(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 16);
    const std::vector<std::uint8_t> chroma(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 128);
    if (!out->update_yuv(luma.data(), width, chroma.data(), cw, chroma.data(), cw, error)) return nullptr;
    return out;
}

bool SdlTexture::update_yuv(const std::uint8_t* y, int y_pitch, const std::uint8_t* u, int u_pitch,
                            const std::uint8_t* v, int v_pitch, std::string& error) {
    if (!yuv_ || rasters_.empty() || !y || !u || !v) {
        error = "not a video texture";
        return false;
    }
    if (SDL_UpdateYUVTexture(rasters_.front().texture, nullptr, y, y_pitch, u, u_pitch, v, v_pitch) != 0) {
        error = std::string("video frame upload failed: ") + SDL_GetError();
        return false;
    }
    return true;
}

SdlTexture::~SdlTexture() {
    for (Raster& r : rasters_) {
        if (r.texture) SDL_DestroyTexture(r.texture);
    }
}

SDL_Texture* SdlTexture::raster(double pixels_per_texel, Vector2& raster_size) {
    if (rasters_.empty()) return nullptr;
    ++uses_;
    if (svg_.empty()) {
        raster_size = rasters_.front().size;
        return rasters_.front().texture;
    }
    // Half-octave buckets, rounded up so a picture is never magnified from a smaller raster by
    // more than about 1.4.
    if (!(pixels_per_texel > 0.0) || !std::isfinite(pixels_per_texel)) pixels_per_texel = 1.0;
    const double side = std::max(size_.x, size_.y);
    const double max_scale = side > 0.0 ? MAX_RASTER_SIDE / side : 1.0;
    const double wanted = std::clamp(pixels_per_texel, 1.0 / 64.0, std::max(max_scale, 1.0 / 64.0));
    int bucket = static_cast<int>(std::ceil(std::log2(wanted) * 2.0 - 1e-9));
    while (bucket > 0 && std::pow(2.0, bucket / 2.0) > max_scale) --bucket;
    for (Raster& r : rasters_) {
        if (r.bucket == bucket) {
            r.last_use = uses_;
            raster_size = r.size;
            return r.texture;
        }
    }
    SDL_Texture* made = _rasterise(bucket, raster_size);
    if (!made) {
        // Fall back to any raster rather than drawing nothing.
        raster_size = rasters_.front().size;
        return rasters_.front().texture;
    }
    return made;
}

SDL_Texture* SdlTexture::_rasterise(int bucket, Vector2& raster_size) {
    const double scale = std::pow(2.0, bucket / 2.0);
    const int w = std::max(1, static_cast<int>(std::lround(size_.x * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size_.y * scale)));
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) return nullptr;
    std::string error;
    SDL_Texture* texture = upload(device_->renderer(), surface, error);
    const Vector2 made_size{static_cast<double>(surface->w), static_cast<double>(surface->h)};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    if (rasters_.size() >= MAX_VECTOR_RASTERS) {
        auto oldest = std::min_element(rasters_.begin(), rasters_.end(),
                                       [](const Raster& a, const Raster& b) { return a.last_use < b.last_use; });
        SDL_DestroyTexture(oldest->texture);
        rasters_.erase(oldest);
    }
    rasters_.push_back({bucket, texture, made_size, uses_});
    raster_size = made_size;
    return texture;
}

}  // namespace engine
