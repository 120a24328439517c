#pragma once

#include <memory>
#include <string_view>

#include "engine/core/texture.h"

namespace engine {

// Where views and widgets get their pictures by package path, so they build and test without a
// display: the SDL backend serves real textures, tests a fake of their own.
class TextureSource {
public:
    virtual ~TextureSource() = default;

    // The picture at the package path; an empty texture (never null) when it is missing or does
    // not decode.
    virtual std::shared_ptr<Texture> get(std::string_view path) = 0;
    // A loaded, non-empty picture exists at the path.
    virtual bool has(std::string_view path) { return !get(path)->is_empty(); }
};

}  // namespace engine
