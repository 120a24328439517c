#pragma once

#include <memory>
#include <string_view>

#include "engine/core/texture.h"
#include "engine/core/texture_source.h"

namespace game {

// A picture source where every picture is missing, for a shell run without a platform: the
// raid world's views then draw nothing and still run.
class NoTextures : public engine::TextureSource {
public:
    std::shared_ptr<engine::Texture> get(std::string_view /*path*/) override { return empty_; }
    bool has(std::string_view /*path*/) override { return false; }

private:
    class Empty : public engine::Texture {
    public:
        engine::Vector2 size() const override { return {}; }
    };

    std::shared_ptr<engine::Texture> empty_ = std::make_shared<Empty>();
};

}  // namespace game
