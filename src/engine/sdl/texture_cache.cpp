/*
 * Loads a package picture on its first request and answers later requests from a map, failures
 * included. When _load gives null, get stores the one shared empty texture in its place, so a
 * failed path is not tried again until clear.
 */
#include "engine/sdl/texture_cache.h"

#include <SDL.h>

#include "engine/sdl/sdl_image_decoder.h"

namespace engine {

TextureCache::TextureCache(std::shared_ptr<RenderDevice> device, PackageFiles files)
    : device_(std::move(device)), files_(std::move(files)), empty_(SdlTexture::make_empty()) {}

std::shared_ptr<Texture> TextureCache::get(std::string_view path) {
    // The map's std::less<> allows a search by string_view; a string is built only on a miss.
    auto found = entries_.find(path);
    if (found != entries_.end()) return found->second;
    std::string key(path);
    std::shared_ptr<SdlTexture> texture = _load(key);
    if (!texture) texture = empty_;
    entries_.emplace(std::move(key), texture);
    return texture;
}

// Asking loads the picture too, so this can decode a file and set last_error_.
bool TextureCache::has(std::string_view path) { return !get(path)->is_empty(); }

void TextureCache::clear() { entries_.clear(); }

std::shared_ptr<SdlTexture> TextureCache::_load(const std::string& path) {
    if (!PackageFiles::is_valid_path(path)) {
        last_error_ = "invalid package path: " + path;
        return nullptr;
    }
    std::string bytes;
    if (!files_.read(path, bytes)) {
        last_error_ = files_.last_error();
        return nullptr;
    }
    std::string error;
    std::shared_ptr<SdlTexture> texture;
    if (SdlImageDecoder::is_svg_path(path)) {
        texture = SdlTexture::from_svg(device_, std::move(bytes), error);
    } else {
        // The pack check decodes through the same call, bound included, so what it passes draws
        // here.
        SDL_Surface* surface = SdlImageDecoder::load_surface(path, bytes, error);
        if (surface) {
            texture = SdlTexture::from_surface(device_, surface, error);
            // The surface is still ours after the upload, so it is freed whether or not a texture
            // came of it.
            SDL_FreeSurface(surface);
        }
    }
    if (!texture) {
        // Written only on failure: after later successes it still holds the latest failure.
        last_error_ = path + ": " + error;
        return nullptr;
    }
    return texture;
}

}  // namespace engine
