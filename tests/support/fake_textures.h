#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/texture.h"
#include "engine/core/texture_source.h"

namespace game::fixture {

// A picture of a given size that draws nothing.
class FakeTexture : public engine::Texture {
public:
    explicit FakeTexture(engine::Vector2 size) : size_(size) {}
    engine::Vector2 size() const override { return size_; }

private:
    engine::Vector2 size_;
};

// Pictures that exist only where a test says so; every other path is missing. Remembers every
// path asked for.
class FakeTextures : public engine::TextureSource {
public:
    void add(std::string path, engine::Vector2 size) { pictures_[std::move(path)] = std::make_shared<FakeTexture>(size); }
    std::shared_ptr<engine::Texture> get(std::string_view path) override {
        requests.emplace_back(path);
        const auto it = pictures_.find(path);
        return it == pictures_.end() ? empty_ : it->second;
    }
    std::vector<std::string> requests;

private:
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> pictures_;
    std::shared_ptr<engine::Texture> empty_ = std::make_shared<FakeTexture>(engine::Vector2{});
};

}  // namespace game::fixture
