/*
 * Caches the first lookup for a path, null included, so a missing picture is not searched for
 * again until the path changes.
 */
#include "ui/kit/kit_picture.h"

#include "engine/core/texture.h"
#include "ui/kit/kit.h"

namespace game {

void KitPicture::set_path(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    texture_.reset();
    resolved_ = false;
}

std::shared_ptr<engine::Texture> KitPicture::get() const {
    if (!resolved_ && !path_.empty()) {
        texture_ = Kit::art_texture(path_);
        resolved_ = true;
    }
    return texture_;
}

}  // namespace game
