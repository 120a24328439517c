/*
 * Turns surfaces, SVG text and video planes into textures on a device's renderer and picks the one
 * to draw at a given scale. Plain pictures and videos hold a single raster, while an SVG gathers
 * several, one per scale bucket, and drops the least recently used when full. Mirrored versions
 * are made on demand and stored beside their raster, so they live and die with it. Each set of
 * still pixels gets its own serial from CopyCache, by which caches can recognise it.
 */
#include "engine/sdl/sdl_texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/copy_cache.h"
#include "engine/sdl/sdl_image_decoder.h"

namespace engine {

namespace {

// The surface stays the caller's to free, whether or not the upload works.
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
    // On success the surface still belongs to the caller; only its size and a texture made from it
    // are kept.
    if (!device || !surface) {
        error = "no device or surface";
        return nullptr;
    }
    SDL_Texture* texture = upload(device->renderer(), surface, error);
    if (!texture) return nullptr;
    std::shared_ptr<SdlTexture> out(new SdlTexture());
    out->device_ = device;
    out->size_ = {static_cast<double>(surface->w), static_cast<double>(surface->h)};
    out->rasters_.push_back({0, texture, out->size_, 0, {}, CopyCache::next_serial()});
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
    // Non-empty svg_ is what marks a picture as scalable for raster(), so the text is kept for
    // rasterising again at other sizes.
    out->svg_ = std::move(svg);
    out->rasters_.push_back({0, texture, out->size_, 0, {}, CopyCache::next_serial()});
    return out;
}

// Has neither device nor rasters, so raster() and mirrored() give null and serial() gives zero.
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
    // A video's pixels change in place with every frame: left unnamed (serial zero), so nothing
    // keeps a copy of them.
    out->rasters_.push_back({0, texture, out->size_, 0, {}, 0});
    // Must be set before the first update_yuv, which refuses any texture without it.
    out->yuv_ = true;
    // Black (Y 16, chroma neutral) until a frame arrives.
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    // Chroma planes have half the size, rounded up: a 5 by 3 picture takes 15 luma bytes and 3 by
    // 2 chroma bytes. One grey buffer serves both chroma planes.
    const std::vector<std::uint8_t> luma(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 16);
    const std::vector<std::uint8_t> chroma(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 128);
    // On failure `out` goes out of scope and its destructor frees the texture.
    if (!out->update_yuv(luma.data(), width, chroma.data(), cw, chroma.data(), cw, error)) return nullptr;
    return out;
}

bool SdlTexture::update_yuv(const std::uint8_t* y, int y_pitch, const std::uint8_t* u, int u_pitch,
                            const std::uint8_t* v, int v_pitch, std::string& error) {
    // Only the pointers are checked. The caller must supply planes covering the whole picture at
    // the given pitches, with chroma sized as in create_yuv.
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
    // Runs before the members are destroyed, so device_ is still held while its textures go.
    for (Raster& r : rasters_) _destroy(r);
}

// Pointers are nulled as they are freed, so a second call on the same raster does nothing.
void SdlTexture::_destroy(Raster& raster) {
    for (SDL_Texture*& mirror : raster.mirrors) {
        if (mirror) SDL_DestroyTexture(mirror);
        mirror = nullptr;
    }
    if (raster.texture) SDL_DestroyTexture(raster.texture);
    raster.texture = nullptr;
}

SDL_Texture* SdlTexture::mirrored(SDL_Texture* raster, bool flip_h, bool flip_v) {
    // Null tells the caller there is no mirrored raster to use: no flip asked for, a video whose
    // pixels keep changing, or a failure further down.
    if (!raster || yuv_ || !device_ || (!flip_h && !flip_v)) return nullptr;
    const auto found =
        std::find_if(rasters_.begin(), rasters_.end(), [&](const Raster& r) { return r.texture == raster; });
    if (found == rasters_.end()) return nullptr;
    // Slots are 0 for horizontal, 1 for vertical and 2 for both (1 + 2 - 1). The reference stays
    // valid to the end because nothing here adds or removes rasters.
    SDL_Texture*& mirror = found->mirrors[(flip_h ? 1 : 0) + (flip_v ? 2 : 0) - 1];
    if (mirror) return mirror;
    int w = 0, h = 0;
    if (SDL_QueryTexture(raster, nullptr, nullptr, &w, &h) != 0) return nullptr;
    SDL_Renderer* renderer = device_->renderer();
    SDL_Texture* canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Copied once, unblended, into a texture, read back, mirrored and made a plain texture; the
    // screen's target and colour return.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(raster, &mode);
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(raster, &scale);
    // The target is switched only once both buffers exist.
    bool drawn = canvas && pixels && SDL_SetRenderTarget(renderer, canvas) == 0;
    if (drawn) {
        // Untinted: a tint the renderer left on the raster from its last copy must not stay in.
        Uint8 mod_r = 255, mod_g = 255, mod_b = 255, mod_a = 255;
        SDL_GetTextureColorMod(raster, &mod_r, &mod_g, &mod_b);
        SDL_GetTextureAlphaMod(raster, &mod_a);
        SDL_SetTextureColorMod(raster, 255, 255, 255);
        SDL_SetTextureAlphaMod(raster, 255);
        // Blending would multiply colour by alpha: a texel of 200 at alpha 128 would land on the
        // clear target as about 100. Unblended, colour and alpha arrive as they are.
        SDL_SetTextureBlendMode(raster, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        // Reads from the current target, so it has to happen before the old target returns.
        drawn = SDL_RenderCopy(renderer, raster, nullptr, nullptr) == 0 &&
                SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0;
        // Put back even when the copy failed, since the raster itself goes on being drawn.
        SDL_SetTextureBlendMode(raster, mode);
        SDL_SetTextureColorMod(raster, mod_r, mod_g, mod_b);
        SDL_SetTextureAlphaMod(raster, mod_a);
    }
    if (drawn) {
        // Mirrored here rather than by the renderer, whose mirrored copy does not keep the alpha.
        for (int y = 0; y < (flip_v ? h / 2 : h); ++y) {
            // A vertical flip walks only the top half and swaps each row with its counterpart;
            // going over all rows would swap them back. With h = 5, rows 0 and 1 trade with 4 and
            // 3.
            auto* top = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
            auto* bottom = flip_v ? reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) +
                                                              (h - 1 - y) * pixels->pitch)
                                  : top;
            if (flip_v) std::swap_ranges(top, top + w, bottom);
            if (flip_h) {
                std::reverse(top, top + w);
                // Without a vertical flip both pointers name the same row, and a second reversal
                // would undo the first.
                if (bottom != top) std::reverse(bottom, bottom + w);
            }
        }
        // The halved loop never reaches the middle row of an odd height (row 2 of 5), which stays
        // in place but still needs its horizontal flip.
        if (flip_v && flip_h && h % 2 == 1) {
            auto* middle = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + (h / 2) * pixels->pitch);
            std::reverse(middle, middle + w);
        }
    }
    // Done on success and failure alike, and before the temporary target texture is destroyed.
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    if (canvas) SDL_DestroyTexture(canvas);
    SDL_Texture* made = drawn ? SDL_CreateTextureFromSurface(renderer, pixels) : nullptr;
    if (pixels) SDL_FreeSurface(pixels);
    // The slot stays null, so the next request tries again.
    if (!made) return nullptr;
    SDL_SetTextureBlendMode(made, mode);
    SDL_SetTextureScaleMode(made, scale);
    mirror = made;
    // The mirrored pixels differ from the raster's, so they need a serial of their own.
    found->mirror_serials[(flip_h ? 1 : 0) + (flip_v ? 2 : 0) - 1] = CopyCache::next_serial();
    return mirror;
}

std::uint64_t SdlTexture::serial(const SDL_Texture* texture) const {
    // Unmade mirrors are null too, so a null argument would otherwise match an empty slot.
    if (!texture) return 0;
    for (const Raster& r : rasters_) {
        if (r.texture == texture) return r.serial;
        for (int i = 0; i < 3; ++i) {
            if (r.mirrors[i] == texture) return r.mirror_serials[i];
        }
    }
    return 0;
}

SDL_Texture* SdlTexture::raster(double pixels_per_texel, Vector2& raster_size) {
    if (rasters_.empty()) return nullptr;
    // Serves as the clock for last_use: a higher value means a more recent request.
    ++uses_;
    // Fixed pictures and videos have one raster, returned whatever the scale.
    if (svg_.empty()) {
        raster_size = rasters_.front().size;
        return rasters_.front().texture;
    }
    // Half-octave buckets, rounded up so a picture is never magnified from a smaller raster by
    // more than about 1.4.
    if (!(pixels_per_texel > 0.0) || !std::isfinite(pixels_per_texel)) pixels_per_texel = 1.0;
    const double side = std::max(size_.x, size_.y);
    const double max_scale = side > 0.0 ? MAX_RASTER_SIDE / side : 1.0;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow.
    const double wanted = std::clamp(pixels_per_texel, 1.0 / 64.0, std::max(max_scale, 1.0 / 64.0));
    // A scale of 1.5 gives 1.17, hence bucket 2, drawn at 2.0. The small subtraction keeps an
    // exact 2.0 in bucket 2 despite rounding error. Rounding up can pass the size limit: with a
    // limit of 3, a wanted 3 gives bucket 4 (scale 4), and the loop below steps down to bucket 3
    // (about 2.83).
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
        // There is still a first raster, because _rasterise fails only before it evicts anything.
        // The size returned is that raster's, not the wanted one.
        return rasters_.front().texture;
    }
    return made;
}

SDL_Texture* SdlTexture::_rasterise(int bucket, Vector2& raster_size) {
    const double scale = std::pow(2.0, bucket / 2.0);
    // Bucket 3 turns 100 by 40 into 283 by 113. At least one pixel is kept, as a thin picture at a
    // tiny scale would round to zero.
    const int w = std::max(1, static_cast<int>(std::lround(size_.x * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size_.y * scale)));
    // Reads svg_ in place, without a copy. The cast fits because from_svg went through the
    // decoder, which refuses anything longer than INT_MAX.
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) return nullptr;
    std::string error;
    SDL_Texture* texture = upload(device_->renderer(), surface, error);
    // Taken from the surface, since fitting the picture's proportions may give a size other than
    // the one asked for.
    const Vector2 made_size{static_cast<double>(surface->w), static_cast<double>(surface->h)};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    // Evicts only after the new texture exists, so a failure costs no raster. The victim's mirrors
    // go with it, and texture pointers handed out for it are dead from here on.
    if (rasters_.size() >= MAX_VECTOR_RASTERS) {
        auto oldest = std::min_element(rasters_.begin(), rasters_.end(),
                                       [](const Raster& a, const Raster& b) { return a.last_use < b.last_use; });
        _destroy(*oldest);
        rasters_.erase(oldest);
    }
    // Stamped with the current count, which makes it the most recently used.
    rasters_.push_back({bucket, texture, made_size, uses_, {}, CopyCache::next_serial()});
    raster_size = made_size;
    return texture;
}

}  // namespace engine
