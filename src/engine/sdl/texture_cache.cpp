#include "engine/sdl/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

TextureCache::TextureCache(std::shared_ptr<RenderDevice> device, PackageFiles files)
    : device_(std::move(device)), files_(std::move(files)), empty_(SdlTexture::make_empty()) {}

std::shared_ptr<Texture> TextureCache::get(std::string_view path) {
    auto found = entries_.find(path);
    if (found != entries_.end()) return found->second;
    std::string key(path);
    std::shared_ptr<SdlTexture> texture = _load(key);
    if (!texture) texture = empty_;
    entries_.emplace(std::move(key), texture);
    return texture;
}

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
    if (ends_with(path, ".svg")) {
        texture = SdlTexture::from_svg(device_, std::move(bytes), error);
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) {
            error = std::string("image unreadable: ") + IMG_GetError();
        } else {
            texture = SdlTexture::from_surface(device_, surface, error);
            SDL_FreeSurface(surface);
        }
    }
    if (!texture) {
        last_error_ = path + ": " + error;
        return nullptr;
    }
    return texture;
}

}  // namespace engine
