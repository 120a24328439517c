#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/texture.h"
#include "engine/core/texture_source.h"

namespace game::raid_test {

// A picture of a fixed size that draws nothing by itself.
class FakeTexture : public engine::Texture {
public:
    explicit FakeTexture(engine::Vector2 size) : size_(size) {}
    engine::Vector2 size() const override { return size_; }

private:
    engine::Vector2 size_;
};

// Pictures by package path, of the sizes the test gives; every other path is missing.
class FakeTextureSource : public engine::TextureSource {
public:
    void add(const std::string& path, engine::Vector2 size) { textures_[path] = std::make_shared<FakeTexture>(size); }

    std::shared_ptr<engine::Texture> get(std::string_view path) override {
        const auto found = textures_.find(path);
        return found == textures_.end() ? empty_ : found->second;
    }

private:
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> textures_;
    std::shared_ptr<engine::Texture> empty_ = std::make_shared<FakeTexture>(engine::Vector2{});
};

}  // namespace game::raid_test
